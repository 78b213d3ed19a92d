/*
 * Implements the frameless skinned window. WM_CREATE builds the control tree from the skin file
 * into the paint manager m_pm and registers this window with m_pm as pre-message filter and
 * notifier. Every later message passes through HandleMessage, which tries the per-message virtual
 * handlers, then HandleCustomMessage, then m_pm, then the inherited procedure. Non-client messages
 * are answered so that the whole window is client area: hit testing derives resize borders from
 * the size box and drag areas from the caption rectangle, and WM_SIZE clips the window to a
 * rounded rectangle. OnFinalMessage unregisters from m_pm and hands the root to ReapObjects.
 */
#include "ui/host/window_impl_base.h"

#include <cstdlib>
#include <cwchar>

#include "ui/controls/control.h"
#include "ui/core/dui_rect.h"

namespace Lattice {

namespace {

// Classes that take no mouse input of their own: a press on them (and on nothing but them up to
// the root) in the caption area drags the window.
constexpr LPCTSTR kStaticClasses[] = {
    L"controlui",          L"textui",           L"labelui",
    L"containerui",        L"horizontallayoutui", L"verticallayoutui",
    L"tablayoutui",        L"childlayoutui",    L"dialoglayoutui",
    L"progresscontainerui",
};

// Compares case-insensitively by lowering a copy, so LabelUI matches labelui. A null class becomes
// the empty string and matches nothing.
bool IsStaticClass(LPCTSTR pstrClass) {
  CDuiString sClass = pstrClass != NULL ? pstrClass : L"";
  sClass.MakeLower();
  for (LPCTSTR pstrStatic : kStaticClasses) {
    if (sClass == pstrStatic) return true;
  }
  return false;
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

// CS_DBLCLKS lets the window receive double-click messages.
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

// Returning 1 leaves Return and Escape on the normal path. An override that returns 0 makes
// MessageHandler swallow the key.
LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM /*wParam*/) { return 1; }

CControlUI* WindowImplBase::CreateControl(LPCTSTR /*pstrClass*/) { return nullptr; }

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR /*lpstrId*/, LPCTSTR /*lpstrType*/) {
  return NULL;
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// This method is registered with m_pm in OnCreate as a pre-message filter. It claims only
// WM_KEYDOWN for Return or Escape, and only when ResponseDefaultKeyEvent returns 0.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/,
                                       bool& bHandled) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (ResponseDefaultKeyEvent(wParam) == 0) {
      bHandled = true;
      return 0;
    }
  }
  return 1;
}

// A press drags the window only when the control and every ancestor up to the root belong to
// kStaticClasses. A label inside a vertical layout qualifies, but a label inside any class missing
// from the list does not. Null, where no control is hit, gives false.
bool WindowImplBase::IsInStaticControl(CControlUI* pControl) {
  if (pControl == nullptr) return false;
  for (CControlUI* p = pControl; p != nullptr; p = p->GetParent()) {
    if (!IsStaticClass(p->GetClass())) return false;
  }
  return true;
}

// Returns the window's current style without WS_CAPTION. OnCreate writes this back, so the window
// has no native title bar.
LONG WindowImplBase::GetStyle() {
  const auto styleValue = static_cast<LONG>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
  return styleValue & ~static_cast<LONG>(WS_CAPTION);
}

// These defaults set bHandled false, so HandleMessage passes the message on to
// HandleCustomMessage, m_pm and the inherited procedure. An override that leaves bHandled true
// stops the message there.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

// By default the message is not handled, so it goes on to m_pm.
LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

// Handled with nothing to do: the whole window is client area and nothing native is drawn.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }

// Returns 0 while bHandled stays true from DispatchWindowMessage, so the default procedure never
// draws a native frame.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

// A minimized window keeps the default non-client activation handling.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  if (::IsIconic(m_hWnd)) {
    bHandled = false;
    return 0;
  }
  // Deactivation proceeds; activation needs no native frame repaint.
  return wParam == 0 ? TRUE : FALSE;
}

// Works in client coordinates. Unless the window is maximized, the size box margins form resize
// borders. The top and bottom bands are checked first, so the corners take priority. For example,
// on an 800 x 600 client with a size box of 4, the point (2, 300) gives HTLEFT and (798, 2) gives
// HTTOPRIGHT.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT rcClient = {};
  ::GetClientRect(m_hWnd, &rcClient);

  if (!::IsZoomed(m_hWnd)) {
    const RECT rcSizeBox = m_pm.GetSizeBox();
    if (pt.y < rcClient.top + rcSizeBox.top) {
      if (pt.x < rcClient.left + rcSizeBox.left) return HTTOPLEFT;
      if (pt.x > rcClient.right - rcSizeBox.right) return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > rcClient.bottom - rcSizeBox.bottom) {
      if (pt.x < rcClient.left + rcSizeBox.left) return HTBOTTOMLEFT;
      if (pt.x > rcClient.right - rcSizeBox.right) return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (pt.x < rcClient.left + rcSizeBox.left) return HTLEFT;
    if (pt.x > rcClient.right - rcSizeBox.right) return HTRIGHT;
  }

  // NOTE: the "down to the client bottom" marker is read before scaling; a scaled -1 would no
  // longer be -1 above 100 %.
  const RECT rcCaptionRaw = m_pm.GetCaptionRect();
  RECT rcCaption = rcCaptionRaw;
  m_pm.GetDPIObj()->Scale(&rcCaption);
  const LONG captionBottom = rcCaptionRaw.bottom == -1 ? rcClient.bottom : rcCaption.bottom;
  // The caption's left and right are insets from the client edges, while its top and bottom are
  // client coordinates. A press inside counts as caption only when it lands on static controls, so
  // buttons in the title bar keep receiving clicks.
  if (pt.x >= rcClient.left + rcCaption.left && pt.x < rcClient.right - rcCaption.right &&
      pt.y >= rcCaption.top && pt.y < captionBottom) {
    if (IsInStaticControl(m_pm.FindControl(pt))) return HTCAPTION;
  }
  return HTCLIENT;
}

// Maximizing fills the work area of the window's monitor, or of the primary monitor when there is
// none. ptMaxPosition is relative to the monitor, so a secondary monitor's work area is moved to
// the origin: (1920, 0)-(3840, 1040) becomes (0, 0)-(1920, 1040). A zero component of the
// manager's max info means the work area size. The min info is used as it is.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool&) {
  auto* lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
  MONITORINFO oMonitor = {};
  oMonitor.cbSize = sizeof(oMonitor);
  ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &oMonitor);
  CDuiRect rcWork = oMonitor.rcWork;
  if ((oMonitor.dwFlags & MONITORINFOF_PRIMARY) == 0) rcWork.Offset(-rcWork.left, -rcWork.top);

  lpMMI->ptMaxPosition.x = rcWork.left;
  lpMMI->ptMaxPosition.y = rcWork.top;
  lpMMI->ptMaxSize.x = rcWork.GetWidth();
  lpMMI->ptMaxSize.y = rcWork.GetHeight();
  const SIZE szMax = m_pm.GetMaxInfo();
  lpMMI->ptMaxTrackSize.x = szMax.cx != 0 ? szMax.cx : rcWork.GetWidth();
  lpMMI->ptMaxTrackSize.y = szMax.cy != 0 ? szMax.cy : rcWork.GetHeight();
  const SIZE szMin = m_pm.GetMinInfo();
  lpMMI->ptMinTrackSize.x = szMin.cx;
  lpMMI->ptMinTrackSize.y = szMin.cy;
  return 0;
}

// Clips the window to a rounded rectangle one pixel wider and taller than the window, using the
// manager's round corner size. For example, an 800 x 600 window gets a region from (0, 0) to (801,
// 601). A minimized window keeps its region. Setting bHandled false lets m_pm see WM_SIZE as well.
LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  if (!::IsIconic(m_hWnd)) {
    CDuiRect rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    rcWnd.Offset(-rcWnd.left, -rcWnd.top);
    rcWnd.right++;
    rcWnd.bottom++;
    const SIZE szRoundCorner = m_pm.GetRoundCorner();
    HRGN hRgn = ::CreateRoundRectRgn(rcWnd.left, rcWnd.top, rcWnd.right, rcWnd.bottom,
                                     szRoundCorner.cx, szRoundCorner.cy);
    // An accepted region belongs to the platform; a refused one is still ours.
    if (::SetWindowRgn(m_hWnd, hRgn, TRUE) == 0 && hRgn != NULL) ::DeleteObject(hRgn);
  }
  bHandled = false;
  return 0;
}

// The low word of wParam is the new DPI, which is passed to m_pm. The window then moves to the
// rectangle the system suggests in lParam.
LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, bool&) {
  m_pm.SetDPI(LOWORD(wParam));
  if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
    ::SetWindowPos(m_hWnd, NULL, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

// Masks off the low four bits of wParam, then turns SC_CLOSE into a WM_CLOSE sent to this window,
// so it passes through OnClose. Other commands run through the inherited procedure. If the
// maximized state flipped, the named buttons are swapped: after a maximize, pstrMaxButton is
// hidden and pstrRestoreButton is shown. Buttons that are not found are skipped.
LRESULT WindowImplBase::SysCommandWithButtons(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                              bool& bHandled, LPCTSTR pstrMaxButton,
                                              LPCTSTR pstrRestoreButton) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    bHandled = true;
    SendMessage(WM_CLOSE);
    return 0;
  }
  const BOOL bZoomed = ::IsZoomed(m_hWnd);
  const LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  // The default procedure may have destroyed the window.
  if (::IsWindow(m_hWnd) && ::IsZoomed(m_hWnd) != bZoomed) {
    const bool bNowZoomed = !bZoomed;
    if (CControlUI* pMax = m_pm.FindControl(pstrMaxButton)) pMax->SetVisible(!bNowZoomed);
    if (CControlUI* pRestore = m_pm.FindControl(pstrRestoreButton)) {
      pRestore->SetVisible(bNowZoomed);
    }
  }
  return lRes;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  return SysCommandWithButtons(uMsg, wParam, lParam, bHandled, L"maxbtn", L"restorebtn");
}

// The order matters. The manager is initialised on this window before the tree is built into it,
// the root is attached before this window becomes a notifier, and __InitWindow runs last, once the
// tree is in place.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&) {
  LONG styleValue = GetStyle();
  styleValue |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, styleValue);

  m_pm.Init(m_hWnd, GetManagerName());
  m_pm.AddPreMessageFilter(this);

  CDialogBuilder builder;
  const CDuiString sSkinType = GetSkinType();
  const CDuiString sSkinFile = GetSkinFile();
  CControlUI* pRoot = nullptr;
  if (sSkinType.IsEmpty()) {
    pRoot = builder.Create(STRINGorID(sSkinFile.GetData()), NULL, this, &m_pm);
  } else {
    // When a skin type is set, the skin file text is read as a decimal resource id, so "101" gives
    // 101. Text that is not a number gives 0.
    const auto nResId = static_cast<UINT>(std::wcstoul(sSkinFile.GetData(), nullptr, 10));
    pRoot = builder.Create(STRINGorID(nResId), sSkinType.GetData(), this, &m_pm);
  }

  if (pRoot == nullptr) {
    CDuiString sError = L"Loading resource failed :";
    sError += sSkinFile;
    ::MessageBoxW(NULL, sError, L"Lattice", MB_OK | MB_ICONERROR);
    // A window without its markup is of no use to anybody: the process ends here.
    std::exit(1);
  }

  m_pm.AttachDialog(pRoot);
  m_pm.AddNotifier(this);
  __InitWindow();
  return 0;
}

// Removes this window as filter and notifier from m_pm before the root is handed to ReapObjects.
void WindowImplBase::OnFinalMessage(HWND /*hWnd*/) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.ReapObjects(m_pm.GetRoot());
}

// bHandled starts true, so a handler that leaves it alone counts as handled. Unlisted messages
// return false with bHandled set false.
bool WindowImplBase::DispatchWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lRes, bool& bHandled) {
  bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_DPICHANGED: lRes = OnDpiChanged(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
    default:
      bHandled = false;
      return false;
  }
  return true;
}

// Each stage runs only when the earlier ones left the message unhandled. The last stage falls back
// to m_OldWndProc through CWindowWnd.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  bool bHandled = true;
  if (DispatchWindowMessage(uMsg, wParam, lParam, lRes, bHandled) && bHandled) return lRes;
  bHandled = false;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace Lattice
