// CWindowWnd binds one native window to one object: it registers the class, creates the window
// with the object as creation parameter and routes the window's messages to HandleMessage.
//
// The object is owned by whoever created it, never by the native window, and must outlive it. The
// link is cut at WM_NCDESTROY, just before OnFinalMessage, where a derived object may delete itself.
#pragma once

#include "port/win32.h"

namespace Lattice {

class CWindowWnd {
 public:
  CWindowWnd();

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  bool RegisterWindowClass();
  bool RegisterSuperclass();

  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
              HMENU hMenu = NULL);
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT, HMENU hMenu = NULL);
  HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0,
                       DWORD dwExStyle = 0);
  HWND Subclass(HWND hWnd);
  void Unsubclass();
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  UINT ShowModal();
  void Close(UINT nRet = IDOK);
  void CenterWindow();
  void SetIcon(UINT nRes);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
  void ResizeClient(int cx = -1, int cy = -1);

  virtual LPCTSTR GetWindowClassName() const = 0;
  virtual LPCTSTR GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

 protected:
  // NOTE: no virtual destructor here by design; WindowImplBase adds one.
  ~CWindowWnd() = default;

  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd;
  WNDPROC m_OldWndProc;
  bool m_bSubclassed;
};

}  // namespace Lattice
