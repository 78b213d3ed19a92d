// Turning raw input into messages on the owner thread: hit testing, activation by click, cursor
// shape, double clicks, capture, hover/leave tracking, keys, and caption drags.
#include <algorithm>
#include <cstdlib>

#include "port/user/window_manager.h"

using port::backend::Event;
using port::backend::EventType;
using port::backend::MouseButton;
using port::user::MessageQueue;
using port::user::RawInput;
using port::user::Send;
using port::user::WindowManager;

namespace {

// Client button messages: down, up, double click.
struct ButtonMsgs {
  UINT down, up, dbl;
};

// Maps a backend button to its three client messages. Both X buttons share the X messages, and any
// other button is treated as left.
ButtonMsgs ClientButton(MouseButton b) {
  switch (b) {
    case MouseButton::kRight: return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case MouseButton::kMiddle: return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    case MouseButton::kX1:
    case MouseButton::kX2: return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK};
    default: return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  }
}

// The non-client message for a client mouse message.
UINT ToNonClient(UINT m) {
  if (m == WM_MOUSEMOVE) return WM_NCMOUSEMOVE;
  // Relies on the client and non-client button messages being in the same order, so WM_RBUTTONDOWN
  // maps to WM_NCRBUTTONDOWN by offset. X-button and wheel messages come back unchanged.
  if (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) return m - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  return m;
}

bool ClassHasDblClks(HWND hwnd) { return GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS; }

// Posts a leave only when leave tracking is on. It then clears all tracking, hover included, and
// returns whether anything was posted.
bool PostLeave(MessageQueue& q) {
  if (!q.track_hwnd || !(q.track_flags & TME_LEAVE)) return false;
  PostMessageW(q.track_hwnd, (q.track_flags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  q.track_flags = 0;
  q.track_hwnd = nullptr;
  q.hover_armed = false;
  return true;
}

// The drag state is cleared before WM_EXITSIZEMOVE is sent, so a handler sees no drag in progress.
// Capture is released only if the moved window still holds it.
void EndMove(MessageQueue& q) {
  HWND h = q.moving;
  q.moving = nullptr;
  q.size_edge = 0;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    if (wm.capture == h) wm.capture = nullptr;
  }
  if (IsWindow(h)) Send(h, WM_EXITSIZEMOVE, 0, 0);
}

bool CookMouse(MessageQueue& q, const RawInput& raw, MSG* msg) {
  auto& wm = WindowManager::Get();
  const Event& e = raw.event;
  // The backend reports that the pointer left every window: tracking ends, the pointer window is
  // cleared, and nothing is delivered.
  if (e.type == EventType::kMouseLeave) {
    PostLeave(q);
    std::lock_guard lock(wm.mu);
    wm.mouse_window = nullptr;
    return false;
  }
  // A caption drag moves the window until the button comes up.
  if (q.moving) {
    if (e.type == EventType::kMouseMove) {
      // Offsets are measured from the pointer at BeginMove and applied to the rectangle saved
      // then, so they do not accumulate from one move event to the next.
      LONG dx = e.pt.x - q.move_origin.x, dy = e.pt.y - q.move_origin.y;
      if (!q.size_edge) {
        SetWindowPos(q.moving, nullptr, q.move_start.left + dx, q.move_start.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        // WMSZ_LEFT 1, RIGHT 2, TOP 3, TOPLEFT 4, TOPRIGHT 5, BOTTOM 6, BOTTOMLEFT 7, BOTTOMRIGHT 8.
        int edge = q.size_edge;
        // For example, edge 7 sets left and bottom, while edge 3 sets only top.
        bool left = edge == 1 || edge == 4 || edge == 7, right = edge == 2 || edge == 5 || edge == 8;
        bool top = edge >= 3 && edge <= 5, bottom = edge >= 6;
        RECT r = q.move_start;
        // Each dragged edge is clamped so the size never goes below the minimum track size. For
        // example, with right at 300 and a minimum of 100, left cannot pass 200.
        if (left) r.left = std::min<LONG>(r.left + dx, r.right - q.min_track.x);
        if (right) r.right = std::max<LONG>(r.right + dx, r.left + q.min_track.x);
        if (top) r.top = std::min<LONG>(r.top + dy, r.bottom - q.min_track.y);
        if (bottom) r.bottom = std::max<LONG>(r.bottom + dy, r.top + q.min_track.y);
        // WM_SIZING may change r in place before it is applied.
        Send(q.moving, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
        SetWindowPos(q.moving, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
    } else if (e.type == EventType::kButtonUp) {
      EndMove(q);
    }
    // Every event during a drag is consumed here, and no window receives it.
    return false;
  }

  // Capture skips hit testing: the captured window gets every event, with hit left as HTCLIENT.
  HWND target = q.capture;
  LRESULT hit = HTCLIENT;
  if (!target) {
    {
      std::lock_guard lock(wm.mu);
      // The window under the point is looked up while wm.mu is held.
      target = wm.WindowAt(e.pt, true);
    }
    // No window under the pointer is handled like a leave.
    if (!target) {
      PostLeave(q);
      std::lock_guard lock(wm.mu);
      wm.mouse_window = nullptr;
      return false;
    }
    if (!port::user::IsWindowOnThisThread(target)) {
      // Stacking changed since routing: hand it to the right thread.
      std::shared_ptr<MessageQueue> other;
      {
        std::lock_guard lock(wm.mu);
        if (auto w = wm.Find(target)) other = w->queue;
      }
      // Re-posted as raw input tagged with the target's root, so the owning thread cooks it; this
      // thread drops it.
      if (other) other->PostInput(RawInput{e, GetAncestor(target, GA_ROOT)});
      return false;
    }
    // Disabled children pass the mouse to their parent.
    while (!IsWindowEnabled(target) && (GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD)) {
      target = GetParent(target);
    }
    // The climb stops at an enabled window or at a non-child, so a window still disabled here is
    // top-level.
    if (!IsWindowEnabled(target)) {
      // A disabled top-level window (e.g. the owner of a modal box) takes no mouse input; a
      // click brings its enabled popup forward instead.
      if (e.type == EventType::kButtonDown) {
        HWND popup = GetLastActivePopup(target);
        if (popup && popup != target) {
          SetActiveWindow(popup);
          FlashWindow(popup, TRUE);
        }
      }
      return false;
    }
    // The hit code comes from the window procedure itself, so it can override the default HitTest.
    hit = Send(target, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
    // A transparent or no-hit result drops the event; it is not passed to the window behind.
    if (hit == HTNOWHERE || hit == HTTRANSPARENT) {
      PostLeave(q);
      return false;
    }
  }
  // Key and button state is updated before MouseKeys reads it below.
  port::user::ApplyKeyState(wm.sync_keys, e);

  // Leaving the tracked window (or its client area, when tracking the client). The leave
  // message comes before the message for the new place.
  bool left = false;
  if (q.track_hwnd && (q.track_hwnd != target ||
                       ((q.track_flags & TME_NONCLIENT) ? hit == HTCLIENT : hit != HTCLIENT))) {
    // With TME_NONCLIENT, entering the client area counts as leaving. Without it, leaving the
    // client area does.
    left = PostLeave(q);
  }
  {
    std::lock_guard lock(wm.mu);
    wm.mouse_window = target;
  }

  UINT message = 0;
  WPARAM wparam = 0;
  ButtonMsgs b = ClientButton(e.button);
  switch (e.type) {
    case EventType::kMouseMove: message = WM_MOUSEMOVE; break;
    case EventType::kButtonDown: message = b.down; break;
    case EventType::kButtonUp: message = b.up; break;
    case EventType::kWheel: message = e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL; break;
    // Backend leave events returned earlier, so any other type delivers nothing.
    default: return false;
  }

  // WM_SETCURSOR is skipped for the wheel and while capture is set. The handler may destroy the
  // window, and if it does, delivery stops.
  if (e.type != EventType::kWheel && !q.capture) {
    Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
    if (!IsWindow(target)) return false;
  }

  if (e.type == EventType::kButtonDown) {
    HWND top = GetAncestor(target, GA_ROOT);
    // Click activation runs only when the top-level window is inactive and not WS_EX_NOACTIVATE.
    // The two ANDEAT answers swallow the click.
    if (top && top != GetActiveWindow() && !(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
      LRESULT ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, message));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) port::user::ActivateWindow(top, WA_CLICKACTIVE);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
    }
    // Double clicks: same button, same window, close in time and place.
    bool nc = hit != HTCLIENT;
    // Non-client clicks always take part in double-click detection. Client clicks do only for
    // classes with CS_DBLCLKS.
    if (nc || ClassHasDblClks(target)) {
      DWORD now = e.time;
      // The time test uses unsigned DWORD subtraction of event times. The allowed distance is half
      // the double-click rectangle each way, so a 4-px rectangle allows 2 px.
      bool dbl = q.last_click_msg == message && q.last_click_hwnd == target &&
                 now - q.last_click_time <= GetDoubleClickTime() &&
                 std::abs(e.pt.x - q.last_click_pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(e.pt.y - q.last_click_pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (dbl) {
        message = b.dbl;
        // Clearing the last message stops a third click from pairing with the second as another
        // double click.
        q.last_click_msg = 0;
      } else {
        q.last_click_msg = message;
        q.last_click_hwnd = target;
        q.last_click_time = now;
        q.last_click_pt = e.pt;
      }
    }
  }

  // Hover restarts whenever the pointer leaves the small rectangle around where it rested.
  if (q.track_hwnd == target && (q.track_flags & TME_HOVER)) {
    UINT w = 4, h = 4;
    SystemParametersInfoW(SPI_GETMOUSEHOVERWIDTH, 0, &w, 0);
    SystemParametersInfoW(SPI_GETMOUSEHOVERHEIGHT, 0, &h, 0);
    // The deadline restarts when the pointer moves more than half the hover rectangle from its
    // origin, or when hover is not armed. For example, with a 4x4 rectangle, a move of 3 px
    // restarts it.
    if (static_cast<UINT>(std::abs(e.pt.x - q.hover_origin.x)) > w / 2 ||
        static_cast<UINT>(std::abs(e.pt.y - q.hover_origin.y)) > h / 2 || !q.hover_armed) {
      q.hover_origin = e.pt;
      q.hover_due = port::user::Clock::now() + std::chrono::milliseconds(q.hover_time);
      q.hover_armed = true;
    }
  }

  LPARAM lparam;
  if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    // Key flags go in the low word and the signed 16-bit delta in the high word. The point stays
    // in screen coordinates.
    wparam = MAKEWPARAM(port::user::MouseKeys(), static_cast<WORD>(static_cast<short>(e.wheel_delta)));
    lparam = MAKELPARAM(e.pt.x, e.pt.y);
    // The wheel goes to the focus window when there is one in this window.
    HWND focus = GetFocus();
    // The wheel is retargeted after hit testing, WM_SETCURSOR and activation, so only the
    // destination changes.
    if (focus && GetAncestor(focus, GA_ROOT) == GetAncestor(target, GA_ROOT)) target = focus;
  } else if (hit == HTCLIENT) {
    POINT c = e.pt;
    ScreenToClient(target, &c);
    wparam = port::user::MouseKeys();
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP || message == WM_XBUTTONDBLCLK) {
      // The high word names the X button: 1 for X1, 2 for X2.
      wparam |= static_cast<WPARAM>(e.button == MouseButton::kX1 ? 1 : 2) << 16;
    }
    lparam = MAKELPARAM(c.x, c.y);
  } else {
    // Non-client messages carry the hit code in wparam and screen coordinates in lparam.
    message = ToNonClient(message);
    wparam = static_cast<WPARAM>(hit);
    lparam = MAKELPARAM(e.pt.x, e.pt.y);
  }
  *msg = MSG{};
  msg->hwnd = target;
  msg->message = message;
  msg->wParam = wparam;
  msg->lParam = lparam;
  msg->time = e.time;
  msg->pt = e.pt;
  // After a leave was posted, the message is pushed to the cooked queue instead of being returned,
  // so it arrives after the leave.
  if (left) {
    q.PushCooked(*msg);
    return false;
  }
  return true;
}

bool CookKey(MessageQueue& q, const RawInput& raw, MSG* msg) {
  auto& wm = WindowManager::Get();
  const Event& e = raw.event;
  // The state before this event is read first, because it decides the previous-state bit below.
  BYTE before = wm.sync_keys[e.vk & 0xFF].load();
  port::user::ApplyKeyState(wm.sync_keys, e);
  // Escape during a drag puts the window back at its starting rectangle and ends the drag. The key
  // itself is not delivered.
  if (q.moving && e.type == EventType::kKeyDown && e.vk == VK_ESCAPE) {
    const RECT& r = q.move_start;
    SetWindowPos(q.moving, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EndMove(q);
    return false;
  }
  HWND target = q.focus;
  bool alt = wm.sync_keys[VK_MENU] & 0x80;
  bool ctrl = wm.sync_keys[VK_CONTROL] & 0x80;
  // Alt without Ctrl, F10, or the Alt key itself makes a system key message.
  bool sys = (alt && !ctrl) || e.vk == VK_F10 || e.vk == VK_MENU;
  if (!target) {
    // With no focus window, keys go to the active window and are always system keys.
    target = q.active;
    sys = true;
  }
  if (!target) return false;
  bool down = e.type == EventType::kKeyDown;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 and scan code in bits 16-23. For example, a first press without Alt, with scan
  // code 0x1E, gives 0x001E0001.
  DWORD lp = 1 | ((e.scan & 0xFF) << 16);
  if (e.extended) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  // A key release always reports the key as previously down.
  if (!down || (before & 0x80)) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  *msg = MSG{};
  msg->hwnd = target;
  msg->message = message;
  msg->wParam = e.vk;
  msg->lParam = static_cast<LPARAM>(lp);
  msg->time = e.time;
  msg->pt = POINT{wm.cursor_x.load(), wm.cursor_y.load()};
  // The translated character travels in lPrivate, and only on key downs.
  msg->lPrivate = down ? static_cast<DWORD>(e.ch) : 0;
  return true;
}

}  // namespace

namespace port::user {

// Builds MK_* flags from the high bits of the synchronous key table.
WPARAM MouseKeys() {
  auto& k = WindowManager::Get().sync_keys;
  WPARAM keys = 0;
  if (k[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
  if (k[VK_XBUTTON1] & 0x80) keys |= MK_XBUTTON1;
  if (k[VK_XBUTTON2] & 0x80) keys |= MK_XBUTTON2;
  if (k[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
  return keys;
}

// Turns one raw event into at most one message. It returns true only when msg was filled for
// delivery. Focus, move and close events act directly and return false.
bool CookInput(MessageQueue& q, const RawInput& raw, MSG* msg) {
  const Event& e = raw.event;
  switch (e.type) {
    case EventType::kMouseMove:
    case EventType::kButtonDown:
    case EventType::kButtonUp:
    case EventType::kWheel:
    case EventType::kMouseLeave:
      return CookMouse(q, raw, msg);
    case EventType::kKeyDown:
    case EventType::kKeyUp:
      return CookKey(q, raw, msg);
    case EventType::kFocusIn:
      // Backend focus activates the top-level window only if it is enabled.
      if (IsWindowEnabled(raw.top)) ActivateWindow(raw.top, WA_ACTIVE);
      return false;
    case EventType::kFocusOut:
      // Losing focus deactivates only when the window losing it is the active one.
      if (q.active == raw.top) ActivateWindow(nullptr, WA_INACTIVE);
      return false;
    case EventType::kMoved:
      // Backend moves are applied without changing Z order or activation.
      SetWindowPosInternal(raw.top, nullptr, e.rect.left, e.rect.top, e.rect.right - e.rect.left,
                           e.rect.bottom - e.rect.top, SWP_NOZORDER | SWP_NOACTIVATE, true);
      return false;
    case EventType::kCloseRequest:
      // Posted rather than sent, so the close goes through the queue and then the WM_SYSCOMMAND
      // handling.
      PostMessageW(raw.top, WM_SYSCOMMAND, SC_CLOSE, 0);
      return false;
    case EventType::kExpose:
      return false;
  }
  return false;
}

// Starts a drag on the top-level window; it is ignored during another drag or while maximized. A
// plain move is first offered to the backend, and if it accepts, the drag ends here with
// WM_EXITSIZEMOVE. Otherwise CookMouse drives the drag from the saved origin, start rectangle and
// minimum size.
void BeginMove(HWND hwnd, POINT pt, int size_edge) {
  auto& q = MessageQueue::Current();
  if (q.moving || IsZoomed(hwnd)) return;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  Send(top, WM_ENTERSIZEMOVE, 0, 0);
  bool system = false;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.backend_mu);
    if (!size_edge) system = wm.Backend().BeginSystemMove(top, pt);
  }
  if (system && !size_edge) {
    Send(top, WM_EXITSIZEMOVE, 0, 0);
    return;
  }
  q.moving = top;
  q.size_edge = size_edge;
  if (size_edge) {
    MINMAXINFO mmi{};
    QueryMinMax(top, &mmi);
    q.min_track = mmi.ptMinTrackSize;
  }
  q.move_origin = pt;
  GetWindowRect(top, &q.move_start);
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  // Capture routes every mouse event to CookMouse's drag branch until EndMove releases it.
  wm.capture = top;
}

}  // namespace port::user

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& q = MessageQueue::Current();
  // A query reports the current state without checking hwndTrack.
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = q.track_flags;
    tme->hwndTrack = q.track_hwnd;
    tme->dwHoverTime = q.hover_time;
    return TRUE;
  }
  if (!IsWindow(tme->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD kinds = tme->dwFlags & (TME_HOVER | TME_LEAVE);
  // Cancel clears only the named kinds, and only for the tracked window. Tracking ends once
  // neither hover nor leave is left.
  if (tme->dwFlags & TME_CANCEL) {
    if (q.track_hwnd == tme->hwndTrack) {
      q.track_flags &= ~kinds;
      if (kinds & TME_HOVER) q.hover_armed = false;
      if (!(q.track_flags & (TME_HOVER | TME_LEAVE))) q.track_hwnd = nullptr;
    }
    return TRUE;
  }
  auto& wm = WindowManager::Get();
  POINT pt{wm.cursor_x.load(), wm.cursor_y.load()};
  HWND under;
  {
    std::lock_guard lock(wm.mu);
    under = wm.WindowAt(pt, true);
  }
  if (under != tme->hwndTrack) {
    // The pointer is not there: leave is reported at once, hover never comes.
    if (kinds & TME_LEAVE) {
      PostMessageW(tme->hwndTrack, (tme->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
    return TRUE;
  }
  // A request for a different window drops the old window's tracking without posting a leave.
  if (q.track_hwnd != tme->hwndTrack) {
    q.track_flags = 0;
    q.hover_armed = false;
  }
  q.track_hwnd = tme->hwndTrack;
  // Flags accumulate for the same window, so a hover request followed by a leave request keeps
  // both.
  q.track_flags |= kinds | (tme->dwFlags & TME_NONCLIENT);
  if (kinds & TME_HOVER) {
    UINT t = tme->dwHoverTime;
    // HOVER_DEFAULT is replaced with the system hover time.
    if (t == HOVER_DEFAULT) SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &t, 0);
    q.hover_time = t;
    q.hover_origin = pt;
    q.hover_due = port::user::Clock::now() + std::chrono::milliseconds(t);
    q.hover_armed = true;
  }
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  auto& wm = WindowManager::Get();
  pt->x = wm.cursor_x.load();
  pt->y = wm.cursor_y.load();
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.backend_mu);
  wm.Backend().SetCursorPos(POINT{x, y});
  return TRUE;
}

SHORT WINAPI GetKeyState(int vk) {
  // Out-of-range keys read as 0. The result has the down state in 0x8000 and the toggle in bit 0.
  if (vk < 0 || vk > 255) return 0;
  BYTE s = WindowManager::Get().sync_keys[vk].load();
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // The asynchronous state reports only whether the key is down.
  BYTE s = WindowManager::Get().async_keys[vk].load();
  return static_cast<SHORT>((s & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE keys) {
  if (!keys) return FALSE;
  auto& k = WindowManager::Get().sync_keys;
  // Copies the synchronous table, the one updated as input is cooked.
  for (int i = 0; i < 256; ++i) keys[i] = k[i].load();
  return TRUE;
}

// A fixed 500 ms, which CookMouse uses for double-click detection.
UINT WINAPI GetDoubleClickTime() { return 500; }

// Always reports that no drag happened.
BOOL WINAPI DragDetect(HWND, POINT) { return FALSE; }
