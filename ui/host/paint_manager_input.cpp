// CPaintManagerUI: native messages turned into control events — mouse tracking, presses, capture,
// keys, tooltips, Tab navigation, system-key shortcuts and the message filters.
#include <cwctype>
#include <optional>

#include "ui/controls/control.h"
#include "ui/controls/rich_edit.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

namespace {

// The signed macros keep negative coordinates, which occur on monitors left of or above the
// primary one.
POINT PointFromLParam(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

WORD MapKeyState() {
  WORD state = 0;
  // GetKeyState is negative while a key is down, and it reports the state as of the message being
  // handled.
  if (::GetKeyState(VK_CONTROL) < 0) state |= UIKEYSTATE_CONTROL;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= UIKEYSTATE_RBUTTON;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= UIKEYSTATE_LBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) state |= UIKEYSTATE_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= UIKEYSTATE_ALT;
  return state;
}

TEventUI MakeEvent(int type, CControlUI* pSender, POINT pt, WPARAM wParam, LPARAM lParam,
                   WORD wKeyState) {
  TEventUI event;
  event.Type = type;
  event.pSender = pSender;
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = wKeyState;
  // The timestamp comes from GetTickCount; fields not set here keep the event's defaults.
  event.dwTimestamp = ::GetTickCount();
  return event;
}

// A rich edit that wants Tab keeps it, unless it is read-only: it could not insert the tab, and
// keeping it would leave a keyboard user stuck on the box.
bool KeepsTab(CControlUI* pControl) {
  // A control without a rich edit interface also answers true. The caller checks the class first.
  auto* pEdit = static_cast<CRichEditUI*>(pControl->GetInterface(L"RichEdit"));
  return pEdit == nullptr || (pEdit->IsWantTab() && !pEdit->IsReadOnly());
}

// The search flags decide which controls are offered. This callback accepts the first one.
CControlUI* CALLBACK FindControlFromPoint(CControlUI* pThis, LPVOID /*pData*/) { return pThis; }

// Tab search state carried through the tree walk.
struct TabInfo {
  CControlUI* pFocus;
  CControlUI* pLast;
  bool bForward;
  bool bNextIsIt;
};

// Example with tab stops A, B (focused), C in walk order. Going forward, B sets bNextIsIt and C is
// returned. Going backward, B returns A, the last stop seen before it. With no focus, the first
// tab stop is returned in either direction.
CControlUI* CALLBACK FindControlFromTab(CControlUI* pThis, LPVOID pData) {
  TabInfo* info = static_cast<TabInfo*>(pData);
  if (pThis == info->pFocus) {
    if (info->bForward) {
      info->bNextIsIt = true;
      return nullptr;
    }
    return info->pLast;  // null keeps the walk going
  }
  // Controls that are not tab stops are skipped and never become pLast. The focused control itself
  // needs no tab-stop flag.
  if ((pThis->GetControlFlags() & UIFLAG_TABSTOP) == 0) return nullptr;
  info->pLast = pThis;
  if (info->bNextIsIt || info->pFocus == nullptr) return pThis;
  return nullptr;
}

struct ShortcutInfo {
  TCHAR ch;
  bool bPickNext;
};

CControlUI* CALLBACK FindControlFromShortcut(CControlUI* pThis, LPVOID pData) {
  if (!pThis->IsVisible()) return nullptr;
  ShortcutInfo* info = static_cast<ShortcutInfo*>(pData);
  // Both characters are uppercased, so matching ignores case. Every later visible control is then
  // a candidate.
  if (static_cast<TCHAR>(std::towupper(pThis->GetShortcut())) == info->ch) info->bPickNext = true;
  const CDuiString cls = pThis->GetClass();
  // A label is never returned, so its shortcut moves to the next visible non-label control in walk
  // order. A non-label that matches returns itself.
  if (cls.Find(L"LabelUI") >= 0) return nullptr;
  return info->bPickNext ? pThis : nullptr;
}

}  // namespace

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (m_pRoot == nullptr) return nullptr;
  // The search answers the topmost visible, hit-testable control under the point.
  return m_pRoot->FindControl(FindControlFromPoint, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

void CPaintManagerUI::SetCapture() {
  ::SetCapture(m_hWndPaint);
  // m_bMouseCapture mirrors the capture, and the release and focus-loss paths test it.
  m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
  ::ReleaseCapture();
  m_bMouseCapture = false;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
  // Filters run in list order, and the first one that reports a message handled stops the rest.
  return m_aPreMessageFilters.Add(pFilter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
  return m_aPreMessageFilters.Remove(static_cast<LPVOID>(pFilter));
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  return m_aMessageFilters.Add(pFilter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  return m_aMessageFilters.Remove(static_cast<LPVOID>(pFilter));
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return m_aTranslateAccelerator.Add(pTranslateAccelerator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return m_aTranslateAccelerator.Remove(static_cast<LPVOID>(pTranslateAccelerator));
}

void CPaintManagerUI::AddMouseLeaveNeeded(CControlUI* pControl) {
  // Null and duplicates are ignored. Every listed control receives each mouse-leave event sent
  // when the hovered control changes.
  if (pControl == nullptr || m_aNeedMouseLeaveNeeded.Find(pControl) >= 0) return;
  m_aNeedMouseLeaveNeeded.Add(pControl);
}

bool CPaintManagerUI::RemoveMouseLeaveNeeded(CControlUI* pControl) {
  return m_aNeedMouseLeaveNeeded.Remove(static_cast<LPVOID>(pControl));
}

CControlUI* CPaintManagerUI::FindTabStop(CControlUI* pFrom, bool bForward,
                                         CControlUI** ppLastSeen) const {
  TabInfo info{pFrom, nullptr, bForward, false};
  CControlUI* result = nullptr;
  if (m_pRoot != nullptr) {
    result = m_pRoot->FindControl(FindControlFromTab, &info,
                                  UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  }
  // After a walk that found nothing, pLast is the last tab stop of the whole tree, which the
  // backward wrap uses.
  if (ppLastSeen != nullptr) *ppLastSeen = info.pLast;
  return result;
}

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  // A pending layout may still move or hide tab stops: the paint pass asks again afterwards.
  if (m_bUpdateNeeded && bForward) {
    m_bFocusNeeded = true;
    if (m_hWndPaint != NULL) ::InvalidateRect(m_hWndPaint, NULL, FALSE);
    return true;
  }
  if (m_pRoot != nullptr) {
    CControlUI* lastSeen = nullptr;
    // For a backward walk, null means the focus was the first stop. The walk then went on to the
    // end, so lastSeen is the final stop.
    CControlUI* result = FindTabStop(m_pFocus, bForward, &lastSeen);
    if (result == nullptr) {
      // Wrap: forward to the first tab stop, backward to the last one of the whole walk.
      result = bForward ? FindTabStop(nullptr, true) : lastSeen;
    }
    if (result != nullptr) SetFocus(result);
  }
  // The request is met, so the paint pass does not ask again. The method returns true on every
  // path.
  m_bFocusNeeded = false;
  return true;
}

bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg) {
  for (int i = 0; i < m_aTranslateAccelerator.GetSize(); ++i) {
    auto* translator = static_cast<ITranslateAccelerator*>(m_aTranslateAccelerator[i]);
    // A translator answering 0 has taken the message; the later translators do not see it.
    if (translator->TranslateAccelerator(pMsg) == 0) return true;
  }
  return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  for (int i = 0; i < m_aPreMessageFilters.GetSize(); ++i) {
    bool bHandled = false;
    // Each filter's answer is written to lRes, even when it does not take the message.
    lRes = static_cast<IMessageFilterUI*>(m_aPreMessageFilters[i])
               ->MessageHandler(uMsg, wParam, lParam, bHandled);
    if (bHandled) return true;
  }
  switch (uMsg) {
    case WM_KEYDOWN: {
      // A key for a focused control other than a text box (Space or Enter on a button) is
      // keyboard use as much as Tab is.
      if (m_pFocus != nullptr && m_pFocus->GetInterface(L"RichEdit") == nullptr) ShowFocusCues();
      // Only Tab goes further here; every other key is passed on.
      if (wParam != VK_TAB) return false;
      if (m_pFocus != nullptr && m_pFocus->IsVisible() && m_pFocus->IsEnabled()) {
        const CDuiString cls = m_pFocus->GetClass();
        // Rich edits that keep Tab and web view controls get the key themselves.
        if (cls.Find(L"RichEditUI") >= 0 && KeepsTab(m_pFocus)) return false;
        if (cls.Find(L"WkeWebkitUI") >= 0) return false;
      }
      ShowFocusCues();
      // Shift held means backward. Returning true stops the window from handling the Tab.
      SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
      return true;
    }
    case WM_SYSKEYDOWN: {
      if (m_pFocus != nullptr) {
        TEventUI event = MakeEvent(UIEVENT_SYSKEY, m_pFocus, m_ptLastMousePos, wParam, lParam,
                                   MapKeyState());
        event.chKey = static_cast<TCHAR>(wParam);
        m_pFocus->Event(event);
      }
      // Returning false lets the window's default handling of system keys go on.
      return false;
    }
    case WM_SYSCHAR:
      return HandleShortcut(wParam);
    default:
      return false;
  }
}

bool CPaintManagerUI::HandleShortcut(WPARAM wParam) {
  if (m_pRoot == nullptr) return false;
  ShortcutInfo info{static_cast<TCHAR>(std::towupper(static_cast<wint_t>(wParam))), false};
  // Visibility is tested in the callback, so only enablement is a search flag.
  CControlUI* result = m_pRoot->FindControl(FindControlFromShortcut, &info,
                                            UIFIND_ENABLED | UIFIND_ME_FIRST | UIFIND_TOP_FIRST);
  if (result == nullptr) return false;
  ShowFocusCues();
  // The found control gets the focus and is activated. Returning true consumes the character.
  result->SetFocus();
  result->Activate();
  return true;
}

void CPaintManagerUI::ShowFocusCues() {
  // Once shown, the cues stay on. Only the first request invalidates the focused control to draw
  // them.
  if (m_bFocusCues) return;
  m_bFocusCues = true;
  if (m_pFocus != nullptr) m_pFocus->Invalidate();
}

// Each group handler answers std::nullopt for a message outside its group; otherwise whether
// the message counts as handled (the window then does not pass it on).
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // Without a window nothing is handled. The group handlers below run in a fixed order, and the
  // first one that recognises the message decides.
  if (m_hWndPaint == NULL) return false;
  if (OfferToMessageFilters(uMsg, wParam, lParam, lRes)) return true;
  if (m_bLayered) {
    if (auto handled = HandleLayeredFrameMessage(uMsg, wParam, lRes)) return *handled;
  }
  if (auto handled = HandleWindowMessage(uMsg, wParam, lParam, lRes)) return *handled;
  if (auto handled = HandleMouseMessage(uMsg, wParam, lParam)) return *handled;
  if (auto handled = HandleKeyboardMessage(uMsg, wParam, lParam)) return *handled;
  if (auto handled = ReflectToChildWindow(uMsg, wParam, lParam, lRes)) return *handled;
  return false;
}

bool CPaintManagerUI::OfferToMessageFilters(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lRes) {
  for (int i = 0; i < m_aMessageFilters.GetSize(); ++i) {
    bool bHandled = false;
    LRESULT answer = static_cast<IMessageFilterUI*>(m_aMessageFilters[i])
                         ->MessageHandler(uMsg, wParam, lParam, bHandled);
    if (!bHandled) continue;
    // lRes is set only from the filter that took the message.
    lRes = answer;
    // The mouse position stays current even for messages a filter took.
    switch (uMsg) {
      case WM_CONTEXTMENU:
      case WM_MOUSEWHEEL: {
        // Context menu and wheel messages carry screen coordinates, so they are converted. The
        // button and move messages are already in client coordinates.
        POINT pt = PointFromLParam(lParam);
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        break;
      }
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
        m_ptLastMousePos = PointFromLParam(lParam);
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

// A layered window draws no frame of its own.
std::optional<bool> CPaintManagerUI::HandleLayeredFrameMessage(UINT uMsg, WPARAM wParam,
                                                               LRESULT& lRes) {
  switch (uMsg) {
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      // Answering 0 to WM_NCCALCSIZE makes the whole window client area.
      lRes = 0;
      return true;
    case WM_NCACTIVATE:
      // A minimised window leaves activation to the default handling.
      if (::IsIconic(m_hWndPaint)) return false;
      lRes = wParam == 0 ? TRUE : FALSE;
      return true;
    default:
      return std::nullopt;
  }
}

std::optional<bool> CPaintManagerUI::HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                         LRESULT& lRes) {
  switch (uMsg) {
    case kMsgAsyncNotify:
      OnAsyncNotify();
      return false;
    case WM_CLOSE:
      HandleClose();
      return false;
    case WM_ERASEBKGND:
      // Reporting the background as erased stops the system from painting it, which would flicker
      // under the control drawing.
      lRes = 1;
      return true;
    case WM_PAINT:
      return OnPaint();
    case WM_PRINTCLIENT:
      PrintClient(reinterpret_cast<HDC>(wParam), lParam);
      return false;
    case WM_GETMINMAXINFO:
      ApplySizeLimits(reinterpret_cast<MINMAXINFO*>(lParam));
      return false;
    case WM_SIZE: {
      if (m_pFocus != nullptr) {
        TEventUI event = MakeEvent(UIEVENT_WINDOWSIZE, m_pFocus, {0, 0}, 0, 0, 0);
        event.dwTimestamp = 0;
        m_pFocus->Event(event);
      }
      // Layout is redone on the next paint, and the size message counts as handled.
      if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
      return true;
    }
    case WM_TIMER:
      HandleTimer(wParam, lParam);
      return false;
    default:
      return std::nullopt;
  }
}

// Before the window closes: the hovered control is left, a press is released, the focus goes
// (back to the owner when this window was active) and the tooltip window is destroyed.
void CPaintManagerUI::HandleClose() {
  TEventUI event = MakeEvent(0, nullptr, m_ptLastMousePos, 0, 0, MapKeyState());
  if (m_pEventHover != nullptr) {
    event.Type = UIEVENT_MOUSELEAVE;
    event.pSender = m_pEventHover;
    m_pEventHover->Event(event);
  }
  if (m_pEventClick != nullptr) {
    event.Type = UIEVENT_BUTTONUP;
    event.pSender = m_pEventClick;
    m_pEventClick->Event(event);
  }
  SetFocus(nullptr);
  if (::GetActiveWindow() == m_hWndPaint) {
    HWND owner = ::GetWindow(m_hWndPaint, GW_OWNER);
    if (owner != NULL) ::SetFocus(owner);
  }
  if (m_hwndTooltip != NULL) {
    ::DestroyWindow(m_hwndTooltip);
    m_hwndTooltip = NULL;
  }
}

void CPaintManagerUI::ApplySizeLimits(MINMAXINFO* info) const {
  // Zero or negative limits leave the system's values unchanged.
  if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
  if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
  if (m_szMaxWindow.cx > 0) {
    info->ptMaxTrackSize.x = m_szMaxWindow.cx;
    info->ptMaxSize.x = m_szMaxWindow.cx;
  }
  if (m_szMaxWindow.cy > 0) {
    info->ptMaxTrackSize.y = m_szMaxWindow.cy;
    info->ptMaxSize.y = m_szMaxWindow.cy;
  }
}

void CPaintManagerUI::HandleTimer(WPARAM wParam, LPARAM lParam) {
  for (const TTimerInfo& timer : m_aTimers) {
    // Only the first live timer of this window whose platform timer id matches fires. The event's
    // wParam carries the control's own timer id.
    if (timer.hWnd == m_hWndPaint && timer.uWinTimer == LOWORD(wParam) && !timer.bKilled) {
      TEventUI event = MakeEvent(UIEVENT_TIMER, timer.pSender, m_ptLastMousePos, timer.nLocalID,
                                 lParam, MapKeyState());
      timer.pSender->Event(event);
      break;
    }
  }
}

std::optional<bool> CPaintManagerUI::HandleMouseMessage(UINT uMsg, WPARAM wParam,
                                                        LPARAM lParam) {
  switch (uMsg) {
    case WM_MOUSEHOVER:
      return HandleMouseHover(wParam, lParam);
    case WM_MOUSELEAVE:
      HandleMouseLeave();
      return false;
    case WM_MOUSEMOVE:
      HandleMouseMove(wParam, lParam);
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return HandlePress(uMsg, wParam, lParam);
    case WM_LBUTTONUP:
      HandleLeftRelease(wParam, lParam);
      return false;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      HandleOtherRelease(uMsg, wParam, lParam);
      return false;
    case WM_CONTEXTMENU:
      HandleContextMenu(wParam, lParam);
      return false;
    case WM_MOUSEWHEEL:
      HandleMouseWheel(wParam, lParam);
      return false;
    case WM_SETCURSOR:
      return HandleSetCursor(wParam, lParam);
    default:
      return std::nullopt;
  }
}

// The release goes to the pressed control, wherever the mouse is now.
void CPaintManagerUI::HandleLeftRelease(WPARAM wParam, LPARAM lParam) {
  // The position is recorded even when nothing was pressed.
  m_ptLastMousePos = PointFromLParam(lParam);
  if (m_pEventClick == nullptr) return;
  ReleaseCapture();
  CControlUI* pressed = m_pEventClick;
  // The press is cleared before the event, so a handler that reacts to the release sees no press
  // pending. The key state is the button flags of wParam, not MapKeyState.
  m_pEventClick = nullptr;
  TEventUI event =
      MakeEvent(UIEVENT_BUTTONUP, pressed, m_ptLastMousePos, wParam, lParam, LOWORD(wParam));
  pressed->Event(event);
}

// Right and middle releases go to the control under the mouse.
void CPaintManagerUI::HandleOtherRelease(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (m_bMouseCapture) ReleaseCapture();
  m_ptLastMousePos = PointFromLParam(lParam);
  // m_pEventClick is left pointing at the control under the mouse.
  m_pEventClick = FindControl(m_ptLastMousePos);
  if (m_pEventClick == nullptr) return;
  const int type = uMsg == WM_RBUTTONUP ? UIEVENT_RBUTTONUP : UIEVENT_MBUTTONUP;
  TEventUI event =
      MakeEvent(type, m_pEventClick, m_ptLastMousePos, wParam, lParam, LOWORD(wParam));
  m_pEventClick->Event(event);
}

void CPaintManagerUI::HandleContextMenu(WPARAM wParam, LPARAM lParam) {
  if (m_pRoot == nullptr) return;
  POINT pt = PointFromLParam(lParam);
  ::ScreenToClient(m_hWndPaint, &pt);
  m_ptLastMousePos = pt;
  // A right-button release sets m_pEventClick, so the menu request that follows it goes to that
  // control, not to the control under the menu point. The event's lParam carries that control's
  // pointer.
  if (m_pEventClick == nullptr) return;
  ReleaseCapture();
  CControlUI* pressed = m_pEventClick;
  m_pEventClick = nullptr;
  TEventUI event = MakeEvent(UIEVENT_CONTEXTMENU, pressed, pt, wParam,
                             reinterpret_cast<LPARAM>(pressed), LOWORD(wParam));
  pressed->Event(event);
}

void CPaintManagerUI::HandleMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (m_pRoot == nullptr) return;
  POINT pt = PointFromLParam(lParam);
  ::ScreenToClient(m_hWndPaint, &pt);
  m_ptLastMousePos = pt;
  CControlUI* control = FindControl(pt);
  // Controls that belong to another manager are ignored.
  if (control == nullptr || control->GetManager() != this) return;
  const int delta = static_cast<short>(HIWORD(wParam));
  // The high word of wParam still holds the wheel delta, and the low word becomes the direction. A
  // delta of -120 (towards the user) gives 1 and a positive delta gives 0. The original key flags
  // are replaced by MapKeyState.
  const WPARAM scroll = (wParam & ~static_cast<WPARAM>(0xFFFF)) | (delta < 0 ? 1 : 0);
  TEventUI event = MakeEvent(UIEVENT_SCROLLWHEEL, control, pt, scroll, lParam, MapKeyState());
  control->Event(event);
  // Hover states follow the scrolled content.
  ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

bool CPaintManagerUI::HandleSetCursor(WPARAM wParam, LPARAM lParam) {
  // Only the client area is handled. During capture the cursor is left as it is, and true stops
  // the default handling.
  if (m_pRoot == nullptr || LOWORD(lParam) != HTCLIENT) return false;
  if (m_bMouseCapture) return true;
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWndPaint, &pt);
  CControlUI* control = FindControl(pt);
  // A control without UIFLAG_SETCURSOR leaves the cursor to the default handling.
  if (control == nullptr || (control->GetControlFlags() & UIFLAG_SETCURSOR) == 0) return false;
  TEventUI event = MakeEvent(UIEVENT_SETCURSOR, control, pt, wParam, lParam, MapKeyState());
  control->Event(event);
  return true;
}

std::optional<bool> CPaintManagerUI::HandleKeyboardMessage(UINT uMsg, WPARAM wParam,
                                                           LPARAM lParam) {
  switch (uMsg) {
    case WM_SETFOCUS:
      if (m_pFocus != nullptr) {
        TEventUI event = MakeEvent(UIEVENT_SETFOCUS, m_pFocus, {0, 0}, wParam, lParam, 0);
        m_pFocus->Event(event);
      }
      return false;
    case WM_KILLFOCUS:
      // Capture cannot outlive the keyboard focus.
      if (m_bMouseCapture) ReleaseCapture();
      return false;
    case WM_KEYDOWN:
    case WM_CHAR: {
      if (m_pRoot == nullptr || m_pFocus == nullptr) return false;
      const int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_CHAR;
      TEventUI event = MakeEvent(type, m_pFocus, m_ptLastMousePos, wParam, lParam, MapKeyState());
      event.chKey = static_cast<TCHAR>(wParam);
      m_pFocus->Event(event);
      // The key-up goes to whoever holds the focus once the key-down is handled (a control
      // deleted meanwhile has been reaped, leaving null).
      if (uMsg == WM_KEYDOWN) m_pEventKey = m_pFocus;
      return false;
    }
    case WM_KEYUP: {
      // A key-up is delivered only after a recorded key-down. It is cleared before the event, so a
      // second key-up has no target.
      if (m_pRoot == nullptr || m_pEventKey == nullptr) return false;
      CControlUI* key = m_pEventKey;
      m_pEventKey = nullptr;
      TEventUI event =
          MakeEvent(UIEVENT_KEYUP, key, m_ptLastMousePos, wParam, lParam, MapKeyState());
      event.chKey = static_cast<TCHAR>(wParam);
      key->Event(event);
      return false;
    }
    default:
      return std::nullopt;
  }
}

// Notifications and colour queries of native child windows go back to the child that sent them,
// as reflected messages (the message number plus 0x2000).
std::optional<bool> CPaintManagerUI::ReflectToChildWindow(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                          LRESULT& lRes) {
  switch (uMsg) {
    case WM_NOTIFY: {
      // A null lParam has no child to reflect to, and the message counts as unhandled.
      if (lParam == 0) return false;
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      lRes = ::SendMessageW(hdr->hwndFrom, WM_NOTIFY + 0x2000, wParam, lParam);
      return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      if (lParam == 0) return false;
      HWND child = reinterpret_cast<HWND>(lParam);
      lRes = ::SendMessageW(child, uMsg + 0x2000, wParam, lParam);
      // A command counts as handled only when the child answered nonzero. A colour query always
      // counts, with the child's answer as the result.
      return uMsg != WM_COMMAND || lRes != 0;
    }
    default:
      return std::nullopt;
  }
}

void CPaintManagerUI::HandleMouseMove(WPARAM wParam, LPARAM lParam) {
  // Hover and leave tracking is requested once and then re-armed on the next move after
  // WM_MOUSEHOVER or WM_MOUSELEAVE clears the flag. The hover delay is the tooltip's initial delay
  // once a tooltip window exists.
  if (!m_bMouseTracking) {
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWndPaint;
    tme.dwHoverTime = m_hwndTooltip == NULL
                          ? static_cast<DWORD>(m_iHoverTime)
                          : static_cast<DWORD>(::SendMessageW(m_hwndTooltip, TTM_GETDELAYTIME,
                                                              TTDT_INITIAL, 0));
    ::TrackMouseEvent(&tme);
    m_bMouseTracking = true;
  }
  const POINT pt = PointFromLParam(lParam);
  m_ptLastMousePos = pt;
  CControlUI* newHover = FindControl(pt);
  // A point over another manager's control sends no event at all.
  if (newHover != nullptr && newHover->GetManager() != this) return;
  TEventUI event = MakeEvent(0, nullptr, pt, wParam, lParam, MapKeyState());
  // While the mouse is captured the hovered control does not change, and no enter or leave events
  // are sent.
  if (!m_bMouseCapture) {
    if (newHover != m_pEventHover && m_pEventHover != nullptr) {
      event.Type = UIEVENT_MOUSELEAVE;
      event.pSender = m_pEventHover;
      // A control may leave the list while it handles the event: walk a snapshot.
      const CStdPtrArray needLeave(m_aNeedMouseLeaveNeeded);
      for (int i = 0; i < needLeave.GetSize(); ++i) {
        static_cast<CControlUI*>(needLeave[i])->Event(event);
      }
      // The hovered control receives its leave event after the listed controls do, and any shown
      // tooltip is hidden.
      m_pEventHover->Event(event);
      m_pEventHover = nullptr;
      if (m_hwndTooltip != NULL) {
        ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE,
                       reinterpret_cast<LPARAM>(&m_ToolTip));
      }
    }
    if (newHover != m_pEventHover && newHover != nullptr) {
      event.Type = UIEVENT_MOUSEENTER;
      event.pSender = newHover;
      newHover->Event(event);
      m_pEventHover = newHover;
    }
  }
  // While a button is held, moves go to the pressed control, as when dragging. Otherwise they go
  // to the hovered one.
  CControlUI* target = m_pEventClick != nullptr ? m_pEventClick : newHover;
  if (target == nullptr) return;
  event.Type = UIEVENT_MOUSEMOVE;
  event.pSender = target;
  target->Event(event);
}

bool CPaintManagerUI::HandlePress(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_LBUTTONDOWN && m_pRoot == nullptr) return false;
  // With m_bNoActivate set, a click does not take the keyboard focus to this window.
  if (!m_bNoActivate) ::SetFocus(m_hWndPaint);
  m_ptLastMousePos = PointFromLParam(lParam);
  CControlUI* control = FindControl(m_ptLastMousePos);
  // Controls of another manager are not pressed.
  if (control == nullptr || control->GetManager() != this) return false;
  TEventUI event = MakeEvent(0, control, m_ptLastMousePos, wParam, lParam, LOWORD(wParam));
  switch (uMsg) {
    case WM_LBUTTONDOWN:
      SetCapture();
      m_pEventClick = control;
      control->SetFocus();
      event.Type = UIEVENT_BUTTONDOWN;
      control->Event(event);
      break;
    // A double click does not move the focus, and its event is sent before the control is recorded
    // as pressed.
    case WM_LBUTTONDBLCLK:
      SetCapture();
      event.Type = UIEVENT_DBLCLICK;
      control->Event(event);
      m_pEventClick = control;
      break;
    default:
      control->SetFocus();
      SetCapture();
      event.Type = uMsg == WM_RBUTTONDOWN ? UIEVENT_RBUTTONDOWN : UIEVENT_MBUTTONDOWN;
      control->Event(event);
      m_pEventClick = control;
      break;
  }
  // Returning false lets the window's default handling of the press go on.
  return false;
}

bool CPaintManagerUI::HandleMouseHover(WPARAM wParam, LPARAM lParam) {
  // Clearing the flag makes the next move ask for tracking again.
  m_bMouseTracking = false;
  const POINT pt = PointFromLParam(lParam);
  CControlUI* control = FindControl(pt);
  if (control == nullptr) return false;
  if (m_pEventHover != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEHOVER, m_pEventHover, pt, wParam, lParam,
                               MapKeyState());
    m_pEventHover->Event(event);
  }
  // The tip text comes from the control under the point. The tooltip record points into this
  // string, so the member must stay unchanged while the tip shows.
  m_sToolTipText = control->GetToolTip();
  // With no text, the message is handled and nothing is shown.
  if (m_sToolTipText.IsEmpty()) return true;
  m_ToolTip = {};
  m_ToolTip.cbSize = 48;  // the record size the tooltip class expects
  m_ToolTip.uFlags = TTF_IDISHWND;
  m_ToolTip.hwnd = m_hWndPaint;
  m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
  m_ToolTip.hinst = GetInstance();
  m_ToolTip.lpszText = const_cast<LPWSTR>(m_sToolTipText.GetData());
  m_ToolTip.rect = control->GetPos();
  // The tooltip window is made once. Its maximum width is taken from the control that first shows
  // a tip and is not updated for later controls.
  if (m_hwndTooltip == NULL) {
    m_hwndTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                      NULL, GetInstance(), NULL);
    if (m_hwndTooltip == NULL) return true;
    ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
  }
  // A tip already showing is left as it is, so a new hover does not restart it.
  if (!::IsWindowVisible(m_hwndTooltip)) {
    ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
  }
  return true;
}

void CPaintManagerUI::HandleMouseLeave() {
  if (m_hwndTooltip != NULL) {
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
  }
  // The synthetic move goes to (-1, -1) unless the cursor is still over the client area of this
  // active, unminimised window, as over a child window. At (-1, -1), hover leave events are sent
  // through HandleMouseMove.
  if (m_bMouseTracking) {
    POINT pt = {-1, -1};
    POINT cursor;
    RECT rcWindow;
    ::GetCursorPos(&cursor);
    ::GetWindowRect(m_hWndPaint, &rcWindow);
    if (!::IsIconic(m_hWndPaint) && ::GetActiveWindow() == m_hWndPaint &&
        ::PtInRect(&rcWindow, cursor)) {
      const LRESULT hit =
          ::SendMessageW(m_hWndPaint, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
      if (hit == HTCLIENT) {
        pt = cursor;
        ::ScreenToClient(m_hWndPaint, &pt);
      }
    }
    ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  }
  m_bMouseTracking = false;
}

}  // namespace Lattice
