// Position, size, visibility and z-order; frame metrics and coordinate conversion.
#include <algorithm>

#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::Send;
using port::user::Window;
using port::user::WindowManager;

namespace port::user {

// A single frame width is chosen by priority (thick frame, then dialog frame, then border) and
// used on all four sides, taken from the horizontal metrics. Edge styles add to it. Example:
// WS_BORDER with WS_EX_CLIENTEDGE gives SM_CXBORDER + SM_CXEDGE per side.
void FrameInsets(DWORD style, DWORD ex_style, RECT* in) {
  int frame = 0;
  if (style & WS_THICKFRAME) {
    frame = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    frame = GetSystemMetrics(SM_CXBORDER);
  }
  if (ex_style & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (ex_style & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  in->left = in->right = in->bottom = in->top = frame;
  if ((style & WS_CAPTION) == WS_CAPTION) in->top += GetSystemMetrics(SM_CYCAPTION);
}

// State is read under `mu`, and the lock is released while messages are sent. The lock is then
// retaken to apply the result, after checking the window still exists. `from_system` only
// suppresses MoveSurface on the backend.
bool SetWindowPosInternal(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags,
                          bool from_system) {
  auto& wm = WindowManager::Get();
  std::shared_ptr<Window> w;
  RECT old_rect, old_client;
  bool was_visible;
  {
    std::lock_guard lock(wm.mu);
    w = wm.FindOrFail(hwnd);
    if (!w) return false;
    old_rect = w->rect;
    old_client = w->client;
    was_visible = w->style & WS_VISIBLE;
  }
  // Filling in the old values means the WM_WINDOWPOSCHANGING handler sees the real position and
  // size rather than the zeros the caller passed.
  if (flags & SWP_NOMOVE) {
    x = old_rect.left;
    y = old_rect.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = old_rect.right - old_rect.left;
    cy = old_rect.bottom - old_rect.top;
  }
  // A show for an already visible window, or a hide for a hidden one, is dropped, so later steps
  // see no visibility change.
  if ((flags & SWP_SHOWWINDOW) && was_visible) flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
  if ((flags & SWP_HIDEWINDOW) && !was_visible) flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
  // Negative sizes are clamped to zero before the handler sees them.
  WINDOWPOS wp{hwnd, after, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  }
  // The handler may rewrite flags, position and size, so every later step uses its values.
  flags = wp.flags;
  RECT rect{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
  // NOMOVE or NOSIZE set by the handler undoes its own position or size change.
  if (flags & SWP_NOMOVE) OffsetRect(&rect, old_rect.left - rect.left, old_rect.top - rect.top);
  if (flags & SWP_NOSIZE) {
    rect.right = rect.left + (old_rect.right - old_rect.left);
    rect.bottom = rect.top + (old_rect.bottom - old_rect.top);
  }
  bool size_changed = (rect.right - rect.left) != (old_rect.right - old_rect.left) ||
                      (rect.bottom - rect.top) != (old_rect.bottom - old_rect.top);
  bool moved = rect.left != old_rect.left || rect.top != old_rect.top;

  // By default the old client insets are kept. Example: old rect (0,0,400,300) with client
  // (8,30,392,292) and new rect (100,100,600,500) give (108,130,592,492) here, which is stored as
  // (8,30,492,392) below.
  RECT client = RECT{old_client.left + rect.left, old_client.top + rect.top,
                     rect.right - ((old_rect.right - old_rect.left) - old_client.right),
                     rect.bottom - ((old_rect.bottom - old_rect.top) - old_client.bottom)};
  // WM_NCCALCSIZE is sent only when the size changes or the frame is flagged. All three rectangles
  // are in the same space as `rect`, and the handler's rgrc[0] becomes the new client area.
  if (size_changed || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = rect;
    p.rgrc[1] = old_rect;
    p.rgrc[2] = Offset(old_client, POINT{old_rect.left, old_rect.top});
    p.lppos = &wp;
    Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    client = p.rgrc[0];
  }
  RECT new_client{client.left - rect.left, client.top - rect.top, client.right - rect.left,
                  client.bottom - rect.top};
  // These decide SWP_NOCLIENTMOVE and SWP_NOCLIENTSIZE, and whether the client area is repainted.
  bool client_moved = (new_client.left + rect.left) != (old_client.left + old_rect.left) ||
                      (new_client.top + rect.top) != (old_client.top + old_rect.top);
  bool client_sized = (new_client.right - new_client.left) != (old_client.right - old_client.left) ||
                      (new_client.bottom - new_client.top) != (old_client.bottom - old_client.top);
  bool shown = flags & SWP_SHOWWINDOW;
  bool hidden = flags & SWP_HIDEWINDOW;
  bool top_level;
  {
    std::lock_guard lock(wm.mu);
    // A window destroyed while the messages ran makes the call fail without applying anything.
    if (!wm.Find(hwnd)) return false;
    w->rect = rect;
    w->client = new_client;
    if (shown) w->style |= WS_VISIBLE;
    if (hidden) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    top_level = !w->parent;
    // Children keep their order in the parent's `children`, with no topmost band. A handle not
    // found, null, HWND_TOPMOST or HWND_NOTOPMOST all put the window first.
    if (!(flags & SWP_NOZORDER)) {
      if (top_level) {
        if (after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        wm.PlaceTopLevel(hwnd, after);
      } else if (auto p = wm.Find(w->parent)) {
        std::erase(p->children, hwnd);
        auto pos = p->children.begin();
        if (after == HWND_BOTTOM) {
          pos = p->children.end();
        } else if (after && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
          auto it = std::find(p->children.begin(), p->children.end(), after);
          if (it != p->children.end()) pos = it + 1;
        }
        p->children.insert(pos, hwnd);
      }
    }
    if (top_level) {
      // The store is resized before the backend moves or shows the surface, and `backend_mu` is
      // taken after `mu`.
      wm.EnsureStore(*w);
      if (w->has_surface) {
        std::lock_guard block(wm.backend_mu);
        auto& b = wm.Backend();
        if ((moved || size_changed) && !from_system) b.MoveSurface(hwnd, rect);
        if (shown || hidden) b.ShowSurface(hwnd, shown, false);
      }
      if (!(flags & SWP_NOZORDER)) wm.SyncStackLocked();
      // A window showing layered content has its store presented in full at once when shown.
      if (shown && w->layered_content) wm.PresentLocked(*w, RECT{0, 0, w->store.width, w->store.height});
    }
    // A child that moved, resized or disappeared leaves its old place to the parent to redraw.
    if (!top_level && (hidden || ((moved || size_changed) && was_visible))) {
      // `old_rect` is in the parent's client coordinates, which InvalidateLocked expects.
      if (auto p = wm.Find(w->parent)) port::user::InvalidateLocked(*p, &old_rect, true);
    }
    // A top-level window that only moved needs no repaint: its surface moved with its pixels.
    if (wm.IsVisibleChain(*w) && !(flags & SWP_NOREDRAW) &&
        (shown || client_sized || (flags & SWP_FRAMECHANGED))) {
      // The whole window is invalidated only when it and all its parents are visible and redrawing
      // is allowed.
      port::user::InvalidateLocked(*w, nullptr, true);
    }
  }
  // Activation runs after the lock is released and only for top-level windows of the calling
  // thread. An already visible window that was repositioned without NOACTIVATE is activated too,
  // unless it is already active.
  if (shown && top_level && !(flags & SWP_NOACTIVATE) && IsWindowOnThisThread(hwnd)) {
    ActivateWindow(hwnd, WA_ACTIVE);
  } else if (!(flags & SWP_NOACTIVATE) && top_level && !hidden && IsWindowVisible(hwnd) &&
             IsWindowOnThisThread(hwnd) && GetActiveWindow() != hwnd) {
    ActivateWindow(hwnd, WA_ACTIVE);
  }
  if ((shown || (flags & SWP_FRAMECHANGED)) && IsWindowVisible(hwnd)) {
    // The value 1 for wParam asks for the whole frame to be painted.
    Send(hwnd, WM_NCPAINT, 1, 0);
  }
  // The final WINDOWPOS reports the rectangle actually applied, not the one requested.
  if (!client_moved) wp.flags |= SWP_NOCLIENTMOVE;
  if (!client_sized) wp.flags |= SWP_NOCLIENTSIZE;
  wp.x = rect.left;
  wp.y = rect.top;
  wp.cx = rect.right - rect.left;
  wp.cy = rect.bottom - rect.top;
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // Hiding the active window passes activation on, and focus inside the hidden window is cleared.
  if (hidden && IsWindowOnThisThread(hwnd)) {
    auto& q = MessageQueue::Current();
    if (q.active == hwnd) ActivateOther(hwnd);
    if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(nullptr);
  }
  return true;
}

}  // namespace port::user

using port::user::SetWindowPosInternal;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  return SetWindowPosInternal(hwnd, after, x, y, cx, cy, flags, false);
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  // MoveWindow never changes z-order or activation; `repaint` FALSE suppresses the repaint.
  return SetWindowPosInternal(hwnd, nullptr, x, y, cx, cy,
                              SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW), false);
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  // Keeps position and size and raises to the top, which also lifts the windows the target owns.
  return SetWindowPosInternal(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE, false);
}

// Returns the visibility before the call. An unknown command fails with ERROR_INVALID_PARAMETER.
BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  auto& wm = WindowManager::Get();
  bool was_visible, minimized, maximized, child;
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return FALSE;
    was_visible = w->style & WS_VISIBLE;
    minimized = w->style & WS_MINIMIZE;
    maximized = w->style & WS_MAXIMIZE;
    child = w->parent != nullptr;
  }
  auto set_state = [&](DWORD add, DWORD remove, bool save_normal) {
    std::lock_guard lock(wm.mu);
    auto w = wm.Find(hwnd);
    if (!w) return;
    // The current rectangle is saved as the normal one only when the window is leaving the normal
    // state.
    if (save_normal) w->normal_rect = w->rect;
    w->style = (w->style | add) & ~remove;
    if (w->has_surface) {
      std::lock_guard block(wm.backend_mu);
      wm.Backend().SetMinimized(hwnd, (w->style & WS_MINIMIZE) != 0);
    }
  };
  auto normal_rect = [&]() {
    std::lock_guard lock(wm.mu);
    auto w = wm.Find(hwnd);
    return w ? w->normal_rect : RECT{};
  };
  // Where the window goes when maximised, on the monitor it is on now (asks WM_GETMINMAXINFO).
  auto maximized_rect = [&]() {
    MINMAXINFO mmi{};
    port::user::QueryMinMax(hwnd, &mmi);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    LONG x = mi.rcMonitor.left + mmi.ptMaxPosition.x, y = mi.rcMonitor.top + mmi.ptMaxPosition.y;
    return RECT{x, y, x + mmi.ptMaxSize.x, y + mmi.ptMaxSize.y};
  };
  // Child windows are never activated by ShowWindow.
  UINT noact = child ? SWP_NOACTIVATE : 0;
  switch (cmd) {
    case SW_HIDE:
      // Hiding a hidden window returns FALSE and sends no messages.
      if (!was_visible) return FALSE;
      Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
                           false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (!was_visible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (!minimized) {
        {
          std::lock_guard lock(wm.mu);
          // `restore_maximized` remembers whether SW_RESTORE should go back to maximised. A
          // maximised rect is not a normal one, so it is not saved.
          if (auto w = wm.Find(hwnd)) w->restore_maximized = maximized;
        }
        set_state(WS_MINIMIZE, WS_MAXIMIZE, !maximized);
        // A minimised window is parked off screen at (-32000,-32000) with a 160x28 size.
        SetWindowPosInternal(hwnd, nullptr, -32000, -32000, 160, 28,
                             SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED, false);
      } else {
        SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE,
                             false);
      }
      // A window minimised while active passes activation on.
      if (MessageQueue::Current().active == hwnd) port::user::ActivateOther(hwnd);
      break;
    }
    case SW_SHOWMAXIMIZED: {
      if (!was_visible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (maximized) {
        SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | noact, false);
        break;
      }
      RECT r = maximized_rect();
      // Coming from minimised, `normal_rect` already holds the normal rectangle, so it is not
      // overwritten.
      set_state(WS_MAXIMIZE, WS_MINIMIZE, !minimized);
      SetWindowPosInternal(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER | noact, false);
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE: {
      if (!was_visible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      UINT act = cmd == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : noact;
      bool back_to_max = false;
      // Only SW_RESTORE from minimised returns to maximised; the other commands go to the normal
      // rectangle.
      if (minimized) {
        std::lock_guard lock(wm.mu);
        if (auto w = wm.Find(hwnd)) back_to_max = w->restore_maximized && cmd == SW_RESTORE;
      }
      if (back_to_max) {
        // Both state bits are cleared before the maximised rectangle is computed, and maximised is
        // set again afterwards.
        set_state(0, WS_MINIMIZE, false);
        {
          std::lock_guard lock(wm.mu);
          if (auto w = wm.Find(hwnd)) w->style &= ~static_cast<DWORD>(WS_MAXIMIZE);
        }
        // Rebuild the maximised rectangle for the current work area.
        RECT r = maximized_rect();
        set_state(WS_MAXIMIZE, 0, false);
        SetWindowPosInternal(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER | act, false);
      } else if (minimized || maximized) {
        // Clearing the state without saving keeps `normal_rect` as the destination.
        set_state(0, WS_MINIMIZE | WS_MAXIMIZE, false);
        RECT r = normal_rect();
        SetWindowPosInternal(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOZORDER | act, false);
      } else {
        SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | act, false);
      }
      break;
    }
    case SW_SHOW:
    case SW_SHOWNA:
      if (!was_visible) Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               (cmd == SW_SHOWNA ? SWP_NOACTIVATE : noact),
                           false);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  return was_visible;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT out) {
  if (!out) return FALSE;
  auto& wm = WindowManager::Get();
  if (hwnd == GetDesktopWindow()) {
    *out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  POINT o = wm.WindowOrigin(*w);
  *out = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT out) {
  if (!out) return FALSE;
  if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, out);
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  *out = RECT{0, 0, std::max<LONG>(0, w->client.right - w->client.left),
              std::max<LONG>(0, w->client.bottom - w->client.top)};
  return TRUE;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  if (!wp) return FALSE;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  wp->length = sizeof *wp;
  wp->flags = w->restore_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
  // Minimised and maximised positions are not tracked and are reported as (-1,-1).
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  // While minimised or maximised, the saved rectangle is reported rather than the current one.
  wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal_rect : w->rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  if (!wp) return FALSE;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return FALSE;
    // The normal rectangle is stored first, so that a restore done by the ShowWindow below goes
    // there.
    w->normal_rect = wp->rcNormalPosition;
  }
  // The window is moved at once only when it is already in the normal state.
  if (!IsIconic(hwnd) && !IsZoomed(hwnd)) {
    const RECT& r = wp->rcNormalPosition;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, static_cast<int>(wp->showCmd));
  // TRUE is returned whatever ShowWindow returns.
  return TRUE;
}

// Grows a client rectangle into a window rectangle by the frame insets, plus the menu height on
// top when `menu` is set. Example: WS_BORDER alone grows each side by SM_CXBORDER.
BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD ex_style) {
  if (!r) return FALSE;
  RECT in;
  port::user::FrameInsets(style, ex_style, &in);
  r->left -= in.left;
  r->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  r->right += in.right;
  r->bottom += in.bottom;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(r, style, menu, 0);
}

namespace {

// The screen position of a window's client origin; false (and the error set) for a bad handle.
bool ClientOriginOf(HWND hwnd, POINT* origin) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return false;
  *origin = wm.ClientOrigin(*w);
  return true;
}

}  // namespace

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT pt) {
  POINT o;
  // A bad handle fails, sets the error and leaves the point unchanged.
  if (!pt || !ClientOriginOf(hwnd, &o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT pt) {
  POINT o;
  if (!pt || !ClientOriginOf(hwnd, &o)) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

// Null or the desktop counts as the screen, with origin (0,0). Example: from a client at (100,50)
// to one at (30,20), dx=70 and dy=30, and MAKELONG(70,30) is returned with x in the low word.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) ClientToScreen(from, &a);
  if (to && to != GetDesktopWindow()) ClientToScreen(to, &b);
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
