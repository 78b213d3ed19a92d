// CMsgWnd: the modal question "Are you sure to exit?" that the main window asks before quitting
// an unfinished install. One object per question, made by ShowExitConfirm; it deletes itself
// when its window is gone.
#pragma once

#include <memory>

#include "port/win32.h"
#include "ui/host/frame_window.h"

class CMsgWnd : public Lattice::CUIFrameWnd {
 public:
  CMsgWnd();
  ~CMsgWnd() override;

  LPCTSTR GetWindowClassName() const override { return L"MsgWnd"; }
  void OnFinalMessage(HWND hWnd) override;
  Lattice::CDuiString GetSkinFile() override { return L"MsgWnd.xml"; }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void InitWindow() override;
  void Notify(Lattice::TNotifyUI& msg) override;
  // Escape answers "NO"; Enter goes on to the focused button.
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

  virtual Lattice::CDuiString GetSkinFolder() { return L""; }
  virtual UINT GetResourceID() const { return 130; }
  virtual int GetResourceType() const { return 4; }

  // Non-empty texts replace those of "MessageTitle" / "MessageText" when the markup has them.
  void SetTitle(LPCTSTR pstrTitle);
  void SetMsg(LPCTSTR pstrText);

 private:
  std::unique_ptr<BYTE[]> m_pSkinBuffer;
};

// Asks the question modally over the parent; 1 when the user confirmed, 0 otherwise.
UINT ShowExitConfirm(HWND hWndParent, LPCTSTR pstrTitle, LPCTSTR pstrText);
