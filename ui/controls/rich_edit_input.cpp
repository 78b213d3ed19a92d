// CRichEditUI: which window messages reach the text services (the control is a message filter of
// its paint manager), the events the paint manager still delivers, the context menu, and the
// notifications that come back from the services.
#include <memory>
#include <type_traits>

#include "ui/controls/control_host.h"
#include "ui/controls/rich_edit.h"

namespace Lattice {

namespace {

// The mouse messages the control routes: move to horizontal wheel.
constexpr UINT kMouseFirst = 0x200;
constexpr UINT kMouseLast = 0x20D;

// Both ends of the range are inclusive, so every message from kMouseFirst through kMouseLast
// counts as a mouse message.
bool IsMouseMessage(UINT uMsg) { return uMsg >= kMouseFirst && uMsg <= kMouseLast; }
bool IsKeyMessage(UINT uMsg) { return uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST; }

// Context menu commands.
enum : UINT {
  // These ids come back as the WPARAM of WM_COMMAND to the paint window, where MessageHandler maps
  // them onto edit calls.
  kCmdUndo = 101,
  kCmdCut = 102,
  kCmdCopy = 103,
  kCmdPaste = 104,
  kCmdClear = 105,
  kCmdSelectAll = 106,
  kCmdRedo = 107,
};

// Used as the unique_ptr deleter, so the popup menu is destroyed on every return path of
// ShowContextMenu.
struct MenuDestroy {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};

}  // namespace

// Every message the control sends passes through here. Without a host it returns S_FALSE and
// leaves *plresult alone. Enter may be turned into a DUI_MSGTYPE_RETURN notice instead of being
// sent. For example, with m_bWantReturn true and m_bWantCtrlReturn false, plain Enter reaches the
// services but Ctrl+Enter becomes the notice. With m_bWantReturn false, every Enter becomes the
// notice.
HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam,
                                   LRESULT* plresult) const {
  if (m_pTwh == nullptr) return S_FALSE;
  if (msg == WM_KEYDOWN && LOWORD(wparam) == VK_RETURN) {
    // Enter is a line break only where the box wants it; elsewhere it is the "return" notice.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (!m_bWantReturn || (ctrl && !m_bWantCtrlReturn)) {
      if (m_pManager != nullptr) {
        m_pManager->SendNotify(const_cast<CRichEditUI*>(this), DUI_MSGTYPE_RETURN);
      }
      // S_OK is returned even though nothing was sent, so MessageHandler marks the key as handled.
      return S_OK;
    }
  }
  return m_pTwh->GetTextServices()->TxSendMessage(msg, wparam, lparam, plresult);
}

// Always true, so each TxViewChange from the services repaints the control.
bool CRichEditUI::OnTxViewChanged() { return true; }

// EN_CHANGE becomes a DUI_MSGTYPE_TEXTCHANGED notice and, when the size is computed from content,
// a parent relayout. The listed codes are passed to the owner as WM_NOTIFY. Any other code is
// dropped.
void CRichEditUI::OnTxNotify(DWORD iNotify, void* pv) {
  switch (iNotify) {
    case EN_CHANGE:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
      if (IsAutoCalcWidth() || IsAutoCalcHeight()) NeedParentUpdate();
      return;
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_LINK:
    case EN_DRAGDROPDONE: {
      // pv is treated as a structure that begins with an NMHDR, so a null pv is never forwarded.
      if (pv == nullptr || m_pManager == nullptr) return;
      HWND hwnd = m_pManager->GetPaintWindow();
      // The header names the paint window and its control id, so the owner sees the notification
      // as coming from that window.
      const LONG_PTR id = ::GetWindowLongPtrW(hwnd, GWL_ID);
      auto* header = static_cast<NMHDR*>(pv);
      header->hwndFrom = hwnd;
      header->idFrom = static_cast<UINT_PTR>(id);
      header->code = iNotify;
      ::SendMessageW(hwnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(pv));
      return;
    }
    default:
      return;
  }
}

// Builds a popup menu and greys each entry the current state rules out: Undo and Redo by their
// availability, Cut when read-only or with an empty selection, Copy with an empty selection, and
// Paste and Clear when read-only. ptScreen is in screen coordinates.
void CRichEditUI::ShowContextMenu(POINT ptScreen) {
  std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroy> menu(::CreatePopupMenu());
  if (menu == nullptr) return;
  const bool readOnly = IsReadOnly();
  const bool emptySel = GetSelectionType() == SEL_EMPTY;
  struct Entry {
    UINT id;
    LPCWSTR text;
    bool grey;
  };
  const Entry entries[] = {
      {kCmdUndo, L"撤销(&U)", !CanUndo()},
      {kCmdRedo, L"重做(&R)", !CanRedo()},
      {0, nullptr, false},
      {kCmdCut, L"剪切(&X)", readOnly || emptySel},
      {kCmdCopy, L"复制(&C)", emptySel},
      {kCmdPaste, L"粘帖(&V)", readOnly},
      {kCmdClear, L"清空(&L)", readOnly},
      {0, nullptr, false},
      {kCmdSelectAll, L"全选(&A)", false},
  };
  for (const Entry& e : entries) {
    // An entry with null text stands for a separator.
    if (e.text == nullptr) {
      ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    ::AppendMenuW(menu.get(), MF_STRING, e.id, e.text);
    if (e.grey) ::EnableMenuItem(menu.get(), e.id, MF_BYCOMMAND | MF_GRAYED);
  }
  // The chosen entry comes back later as WM_COMMAND to the paint window.
  ::TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0,
                   m_pManager->GetPaintWindow(), nullptr);
}

// This is the paint manager's message filter. When a message is ignored, it returns 0 and leaves
// bHandled untouched. A message the control takes is checked by kind, then sent to the services at
// the end. Whether bHandled is set depends on the services' answer.
LRESULT CRichEditUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Without a manager or host the control takes nothing, so all input falls through to the rest of
  // the tree.
  if (!IsVisible() || !IsEnabled() || m_pManager == nullptr || m_pTwh == nullptr) return 0;
  if (!IsMouseEnabled() && IsMouseMessage(uMsg)) return 0;
  // The wheel scrolls the tree unless Ctrl asks the services to zoom.
  if (uMsg == WM_MOUSEWHEEL && (LOWORD(wParam) & MK_CONTROL) == 0) return 0;
  HWND hwnd = m_pManager->GetPaintWindow();

  // Moves the IME composition window to the caret and returns without sending anything to the
  // services.
  if (uMsg == WM_IME_COMPOSITION) {
    HIMC himc = ::ImmGetContext(hwnd);
    if (himc != NULL) {
      POINT caret = {0, 0};
      ::GetCaretPos(&caret);
      COMPOSITIONFORM form = {};
      form.dwStyle = CFS_POINT;
      form.ptCurrentPos = caret;
      ::ImmSetCompositionWindow(himc, &form);
      ::ImmReleaseContext(hwnd, himc);
    }
    return 0;
  }

  bool bWasHandled = true;
  if (IsMouseMessage(uMsg) || uMsg == WM_SETCURSOR) {
    // While the services hold capture, hit-testing is skipped, so a drag that leaves the box still
    // reaches them.
    if (!m_pTwh->IsCaptured()) {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      switch (uMsg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
          // Button messages count only when this control is topmost at the point, so controls
          // drawn over the box keep their clicks.
          if (m_pManager->FindControl(pt) != this) return 0;
          break;
        case WM_SETCURSOR:
          ::GetCursorPos(&pt);
          ::ScreenToClient(hwnd, &pt);
          break;
        case WM_MOUSEWHEEL:
          ::ScreenToClient(hwnd, &pt);
          break;
        default:
          break;
      }
      const RECT client = m_pTwh->GetClientRect();
      // The point must lie in the host's client rectangle, and no other control may hold the
      // manager's capture.
      if (!::PtInRect(&client, pt) || m_pManager->IsCaptured()) return 0;
    }
    switch (uMsg) {
      case WM_SETCURSOR:
        // Cleared so the manager keeps processing the cursor message after the services have seen
        // it.
        bWasHandled = false;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
        // The paint window takes focus unless the manager is set not to activate. The control's
        // own focus is then set so keys pass the IsFocused check below.
        if (!m_pManager->IsNoActivate()) ::SetFocus(hwnd);
        SetFocus();
        break;
      case WM_LBUTTONUP:
        // The release is a click of the box before the services end their selection drag.
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        break;
      default:
        break;
    }
  } else if (IsKeyMessage(uMsg)) {
    if (!IsFocused()) return 0;
  } else if (uMsg == WM_CONTEXTMENU) {
    const POINT ptScreen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT pt = ptScreen;
    ::ScreenToClient(hwnd, &pt);
    if (m_pManager->FindControl(pt) != this) return 0;
    ShowContextMenu(ptScreen);
  } else if (uMsg == WM_COMMAND) {
    // Cleared first so the command stays unhandled unless the services answer S_OK below. The
    // command is still sent to the services after the edit call.
    bHandled = false;
    if (!IsFocused()) return 0;
    switch (wParam) {
      case kCmdUndo: Undo(); break;
      case kCmdCut: Cut(); break;
      case kCmdCopy: Copy(); break;
      case kCmdPaste: Paste(); break;
      // Clear acts on the selection, so everything is selected first to empty the whole text.
      case kCmdClear:
        SetSel(0, -1);
        Clear();
        break;
      case kCmdSelectAll: SetSelAll(); break;
      case kCmdRedo: Redo(); break;
      default: break;
    }
  } else if (uMsg == WM_HELP) {
    // Sent to the services, but bHandled never becomes true.
    bWasHandled = false;
  } else {
    return 0;
  }

  LRESULT lResult = 0;
  const HRESULT hr = TxSendMessage(uMsg, wParam, lParam, &lResult);
  // S_OK marks the message handled. Key and IME character messages are also marked handled when
  // the services decline. Mouse messages are marked handled while the services hold capture.
  if (hr == S_OK) {
    bHandled = bWasHandled;
  } else if (IsKeyMessage(uMsg) || uMsg == WM_IME_CHAR) {
    bHandled = bWasHandled;
  } else if (IsMouseMessage(uMsg) && m_pTwh->IsCaptured()) {
    bHandled = bWasHandled;
  }
  return lResult;
}

// Events the message filter already routed are dropped here. The rest fall through to
// CContainerUI::DoEvent.
void CRichEditUI::DoEvent(TEventUI& event) {
  // When the control ignores the mouse, mouse events go to the parent, or to the base control when
  // there is no parent.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (IsEnabled() && m_pTwh != nullptr && m_pTwh->HandleSetCursor(nullptr, event.ptMouse)) {
        return;
      }
      break;
    case UIEVENT_WINDOWSIZE:
      // Marks the caret as stale so the next TxSetCaretPos repaints the old caret rectangle.
      if (m_pTwh != nullptr) m_pTwh->MarkCaretStale();
      break;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS: {
      const bool gain = event.Type == UIEVENT_SETFOCUS;
      if (m_pTwh != nullptr) {
        // Activates the services in place before telling them about focus. The focus message goes
        // straight to the services, not through TxSendMessage.
        m_pTwh->ActivateInPlace();
        LRESULT lResult = 0;
        m_pTwh->GetTextServices()->TxSendMessage(gain ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0,
                                                 &lResult);
      }
      m_bFocused = gain;
      Invalidate();
      return;
    }
    case UIEVENT_TIMER:
      // The caret timer is only used for layered windows with focus, where the caret is drawn by
      // painting. Each tick flips m_bDrawCaret and invalidates the caret rectangle. Other timer
      // ids are sent on to the services as WM_TIMER.
      if (event.wParam == kCaretTimerID) {
        if (m_pTwh == nullptr || m_pManager == nullptr || !m_pManager->IsLayered() ||
            !IsFocused() || ::GetFocus() != m_pManager->GetPaintWindow()) {
          return;
        }
        m_bDrawCaret = !m_bDrawCaret;
        POINT pt = {0, 0};
        ::GetCaretPos(&pt);
        const SIZE caret = m_pTwh->GetCaretSize();
        RECT area = {pt.x, pt.y, pt.x + caret.cx, pt.y + caret.cy};
        RECT clipped = {};
        if (!::IntersectRect(&clipped, &area, &m_rcItem)) return;
        // Clips by every ancestor's rectangle in turn. If nothing is left, nothing is invalidated.
        for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
          area = clipped;
          if (!::IntersectRect(&clipped, &area, &parent->GetPos())) return;
        }
        m_pManager->Invalidate(clipped);
      } else if (m_pTwh != nullptr) {
        LRESULT lResult = 0;
        m_pTwh->GetTextServices()->TxSendMessage(WM_TIMER, event.wParam, event.lParam, &lResult);
      }
      return;
    case UIEVENT_SCROLLWHEEL:
      // Ctrl+wheel belongs to the services' zoom, which the message filter sent them, so the
      // container does not scroll as well.
      if (event.wKeyState & MK_CONTROL) return;
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
      return;  // the message filter routed these already
    default:
      if (IsKeyEvent(event.Type)) return;
      break;
  }
  CContainerUI::DoEvent(event);
}

// --- scrolling: the services follow the container's bars and steps ---

void CRichEditUI::SetScrollPos(SIZE szPos, bool bMsg) {
  // The container settles the position first. The services are then told the new thumb position,
  // only for an axis that moved. For example, if the vertical position goes from 40 to 80, one
  // WM_VSCROLL is sent with thumb position 80.
  const SIZE before = GetScrollPos();
  CContainerUI::SetScrollPos(szPos, bMsg);
  const SIZE after = GetScrollPos();
  LRESULT lResult = 0;
  if (GetVerticalScrollBar() != nullptr && after.cy != before.cy) {
    TxSendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, after.cy), 0, &lResult);
  }
  if (GetHorizontalScrollBar() != nullptr && after.cx != before.cx) {
    TxSendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, after.cx), 0, &lResult);
  }
}

// Each generated step sends one scroll message with its SB_ code and no position, and the services
// scroll their own view.
#define LATTICE_SCROLL_STEP(name, message, code)       \
  void CRichEditUI::name() {                           \
    LRESULT lResult = 0;                               \
    TxSendMessage(message, code, 0, &lResult);         \
  }
LATTICE_SCROLL_STEP(LineUp, WM_VSCROLL, SB_LINEUP)
LATTICE_SCROLL_STEP(LineDown, WM_VSCROLL, SB_LINEDOWN)
LATTICE_SCROLL_STEP(PageUp, WM_VSCROLL, SB_PAGEUP)
LATTICE_SCROLL_STEP(PageDown, WM_VSCROLL, SB_PAGEDOWN)
LATTICE_SCROLL_STEP(HomeUp, WM_VSCROLL, SB_TOP)
LATTICE_SCROLL_STEP(EndDown, WM_VSCROLL, SB_BOTTOM)
LATTICE_SCROLL_STEP(LineLeft, WM_HSCROLL, SB_LINELEFT)
LATTICE_SCROLL_STEP(LineRight, WM_HSCROLL, SB_LINERIGHT)
LATTICE_SCROLL_STEP(PageLeft, WM_HSCROLL, SB_PAGELEFT)
LATTICE_SCROLL_STEP(PageRight, WM_HSCROLL, SB_PAGERIGHT)
LATTICE_SCROLL_STEP(HomeLeft, WM_HSCROLL, SB_LEFT)
LATTICE_SCROLL_STEP(EndRight, WM_HSCROLL, SB_RIGHT)
#undef LATTICE_SCROLL_STEP

}  // namespace Lattice
