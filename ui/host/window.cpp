/*
 * Ties a native window to a CWindowWnd object and routes its messages to that object. Create
 * registers either a plain class served by __WndProc or a superclass of an existing class served
 * by __ControlProc, then passes this as the creation parameter. At WM_NCCREATE the procedure
 * stores the pointer, in GWLP_USERDATA or in a window property, and every later message goes to
 * HandleMessage, which by default forwards to m_OldWndProc. At WM_NCDESTROY the link is cut and
 * OnFinalMessage runs last. The other members wrap common window calls: a modal loop, centring,
 * icons and client resizing.
 */
#include "ui/host/window.h"

#include "ui/host/paint_manager.h"

namespace Lattice {

namespace {

// The window property that carries the object of a superclassed window.
constexpr LPCTSTR kObjectProperty = L"WndX";

}  // namespace

// m_OldWndProc starts as DefWindowProcW so the default HandleMessage has a procedure to forward to
// when the class is neither superclassed nor subclassed.
CWindowWnd::CWindowWnd() : m_hWnd(NULL), m_OldWndProc(::DefWindowProcW), m_bSubclassed(false) {}

// Returning null makes Create use RegisterWindowClass. A derived class that returns a class name
// gets a superclass instead.
LPCTSTR CWindowWnd::GetSuperClassName() const { return NULL; }

UINT CWindowWnd::GetClassStyle() const { return 0; }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

// Registering under a name that already exists counts as success, so every window of the same
// class after the first passes. The first registration's style and procedure stay in force.
bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hIcon = NULL;
  wc.lpfnWndProc = CWindowWnd::__WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
  wc.hbrBackground = NULL;
  wc.lpszMenuName = NULL;
  wc.lpszClassName = GetWindowClassName();
  const ATOM ret = ::RegisterClassW(&wc);
  return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(WNDCLASSEXW);
  // The base class is looked up first among the system classes and then in this module.
  if (!::GetClassInfoExW(NULL, GetSuperClassName(), &wc)) {
    if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) return false;
  }
  // The base class's procedure becomes m_OldWndProc, which receives whatever HandleMessage does
  // not handle. It is set on every call, even when the superclass already exists.
  m_OldWndProc = wc.lpfnWndProc;
  wc.lpfnWndProc = CWindowWnd::__ControlProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  const ATOM ret = ::RegisterClassExW(&wc);
  return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Converts the rectangle to a position and size. For example, {10, 20, 110, 70} becomes x 10, y
// 20, cx 100, cy 50.
HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT rc, HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU hMenu) {
  // The class is registered before every creation. A failed registration returns null without
  // creating a window.
  if (GetSuperClassName() != NULL && !RegisterSuperclass()) return NULL;
  if (GetSuperClassName() == NULL && !RegisterWindowClass()) return NULL;
  // WM_NCCREATE stores the handle already; the assignment covers a failed creation (null).
  m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                             hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
  return m_hWnd;
}

// Creates the window at (0, 0) with zero size, so position and size must be set after creation.
HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle,
                                 DWORD dwExStyle) {
  return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, NULL);
}

// SetWindowLongPtrW returns the previous procedure, and a null result is taken as failure, leaving
// the object unbound. On success the object pointer goes into GWLP_USERDATA, where __WndProc finds
// it for every following message. The window's earlier procedure receives whatever HandleMessage
// does not handle.
HWND CWindowWnd::Subclass(HWND hWnd) {
  const auto oldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CWindowWnd::__WndProc)));
  if (oldProc == NULL) return NULL;
  m_OldWndProc = oldProc;
  m_bSubclassed = true;
  m_hWnd = hWnd;
  ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return m_hWnd;
}

// Does nothing for a window that no longer exists or was never subclassed. Afterwards
// HandleMessage falls back to DefWindowProcW.
void CWindowWnd::Unsubclass() {
  if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
  ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
  m_OldWndProc = ::DefWindowProcW;
  m_bSubclassed = false;
}

// With bTakeFocus false the window is shown without being activated; with bShow false it is
// hidden.
void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  // The object may delete itself in OnFinalMessage while the loop runs (a self-deleting dialog),
  // so the loop works on copies and never touches `this` after dispatching.
  const HWND hWnd = m_hWnd;
  // The owner is disabled while the loop runs so that only this window takes input. It is enabled
  // again on WM_CLOSE and once more after the loop.
  const HWND hWndOwner = ::GetWindow(hWnd, GW_OWNER);
  ::ShowWindow(hWnd, SW_SHOWNORMAL);
  if (hWndOwner != NULL) ::EnableWindow(hWndOwner, FALSE);
  UINT nRet = 0;
  MSG msg = {};
  // The loop ends when this window no longer exists, or when GetMessageW returns 0 for WM_QUIT or
  // -1 on error.
  while (::IsWindow(hWnd) && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
    // A WM_CLOSE posted to this window, as Close does, carries the result in wParam. The message
    // is still dispatched normally afterwards.
    if (msg.message == WM_CLOSE && msg.hwnd == hWnd) {
      nRet = static_cast<UINT>(msg.wParam);
      // The owner is usable again while this window closes.
      if (hWndOwner != NULL) {
        ::EnableWindow(hWndOwner, TRUE);
        ::SetFocus(hWndOwner);
      }
    }
    // The paint manager gets the first chance at every message. Only the messages it does not take
    // are translated and dispatched.
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // This also covers a window destroyed without its WM_CLOSE passing through this loop, for
  // example one that was sent instead of posted.
  if (hWndOwner != NULL) {
    ::EnableWindow(hWndOwner, TRUE);
    ::SetFocus(hWndOwner);
  }
  // The outer loop must see the quit message too.
  if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
  return nRet;
}

// Posts instead of sending, so the window closes after this call returns and ShowModal reads nRet
// from the queued message. A window that no longer exists is left alone.
void CWindowWnd::Close(UINT nRet) {
  if (!::IsWindow(m_hWnd)) return;
  PostMessage(WM_CLOSE, static_cast<WPARAM>(nRet), 0L);
}

// Centres the window on its owner's window rectangle, or on the work area of the nearest monitor
// when there is no owner, then clamps it into that work area. For example, an owner spanning x 100
// to 500 and a 200-wide dialog give xLeft = 300 - 100 = 200. If that would put the dialog past the
// work area's right edge, it is moved back to end exactly there.
void CWindowWnd::CenterWindow() {
  RECT rcDlg = {};
  ::GetWindowRect(m_hWnd, &rcDlg);
  const HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
  const HWND hWndReference = hWndOwner != NULL ? hWndOwner : m_hWnd;

  MONITORINFO oMonitor = {};
  oMonitor.cbSize = sizeof(oMonitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hWndReference, MONITOR_DEFAULTTONEAREST), &oMonitor);
  const RECT rcArea = oMonitor.rcWork;
  RECT rcCenter = rcArea;
  if (hWndOwner != NULL) ::GetWindowRect(hWndOwner, &rcCenter);

  const int DlgWidth = rcDlg.right - rcDlg.left;
  const int DlgHeight = rcDlg.bottom - rcDlg.top;
  int xLeft = (rcCenter.left + rcCenter.right) / 2 - DlgWidth / 2;
  int yTop = (rcCenter.top + rcCenter.bottom) / 2 - DlgHeight / 2;
  if (xLeft < rcArea.left) {
    xLeft = rcArea.left;
  } else if (xLeft + DlgWidth > rcArea.right) {
    xLeft = rcArea.right - DlgWidth;
  }
  if (yTop < rcArea.top) {
    yTop = rcArea.top;
  } else if (yTop + DlgHeight > rcArea.bottom) {
    yTop = rcArea.bottom - DlgHeight;
  }
  ::SetWindowPos(m_hWnd, NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  // Both icons at the large-icon size, rounded up to a multiple of 16.
  const int cx = (::GetSystemMetrics(SM_CXICON) + 15) & ~15;
  const int cy = (::GetSystemMetrics(SM_CYICON) + 15) & ~15;
  HICON hIcon = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(),
                                                MAKEINTRESOURCEW(nRes), IMAGE_ICON, cx, cy,
                                                LR_DEFAULTCOLOR));
  ::SendMessageW(m_hWnd, WM_SETICON, static_cast<WPARAM>(TRUE), reinterpret_cast<LPARAM>(hIcon));
  // A second load gives the small icon a handle of its own instead of sharing the large icon's
  // handle.
  hIcon = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(nRes),
                                          IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
  ::SendMessageW(m_hWnd, WM_SETICON, static_cast<WPARAM>(FALSE), reinterpret_cast<LPARAM>(hIcon));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// A value of -1 keeps the current client width or height. GetClientRect starts at (0, 0), so right
// and bottom are the client size. AdjustWindowRectEx grows that to the outer size for the window's
// style, counting a menu only for a non-child window that has one. For example, cx 400 with side
// borders of 8 each gives a window 416 wide.
void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT rc = {};
  if (!::GetClientRect(m_hWnd, &rc)) return;
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
  const BOOL bMenu = (style & WS_CHILD) == 0 && ::GetMenu(m_hWnd) != NULL;
  if (!::AdjustWindowRectEx(&rc, style, bMenu, exStyle)) return;
  ::SetWindowPos(m_hWnd, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Messages that arrive before WM_NCCREATE find no object in GWLP_USERDATA and go to
// DefWindowProcW.
LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* pThis = NULL;
  if (uMsg == WM_NCCREATE) {
    const auto* lpcs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
    // m_hWnd is set here, before CreateWindowExW returns, so the handlers of WM_NCCREATE and
    // WM_CREATE can already use it.
    pThis->m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
  } else {
    pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCDESTROY && pThis != NULL) {
      // The previous procedure sees WM_NCDESTROY before the binding is removed. OnFinalMessage
      // runs last, and nothing touches pThis after it, because it may delete the object.
      const LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0L);
      if (pThis->m_bSubclassed) pThis->Unsubclass();
      pThis->m_hWnd = NULL;
      pThis->OnFinalMessage(hWnd);  // may delete the object
      return lRes;
    }
  }
  if (pThis != NULL) return pThis->HandleMessage(uMsg, wParam, lParam);
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Follows the same protocol as __WndProc for superclassed windows, but keeps the object in the
// kObjectProperty window property instead of GWLP_USERDATA.
LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* pThis = NULL;
  if (uMsg == WM_NCCREATE) {
    const auto* lpcs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
    ::SetPropW(hWnd, kObjectProperty, static_cast<HANDLE>(pThis));
    pThis->m_hWnd = hWnd;
  } else {
    pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, kObjectProperty));
    if (uMsg == WM_NCDESTROY && pThis != NULL) {
      const LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      if (pThis->m_bSubclassed) pThis->Unsubclass();
      ::SetPropW(hWnd, kObjectProperty, NULL);
      pThis->m_hWnd = NULL;
      pThis->OnFinalMessage(hWnd);  // may delete the object
      return lRes;
    }
  }
  if (pThis != NULL) return pThis->HandleMessage(uMsg, wParam, lParam);
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace Lattice
