// Activation, keyboard focus, enabling and mouse capture. Like Windows these are per-thread
// (per queue); the foreground window is the active window of the thread that has the user's input.
#include <algorithm>

#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::Send;
using port::user::Window;
using port::user::WindowManager;

namespace {

// A snapshot of a window's state read under wm.mu, so callers can decide and then send messages
// without holding the lock; an unknown handle leaves every field at its default.
struct Info {
  bool valid = false;
  bool mine = false;
  bool visible = false;
  bool disabled = false;
  bool minimized = false;
  bool no_activate = false;
  HWND root = nullptr;
  HWND owner = nullptr;
};

Info Inspect(HWND hwnd) {
  Info i;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  if (!w) return i;
  i.valid = true;
  // True only for windows served by the calling thread's queue; activation, focus and capture
  // refuse any other window.
  i.mine = w->queue.get() == &MessageQueue::Current();
  i.visible = wm.IsVisibleChain(*w);
  i.disabled = w->style & WS_DISABLED;
  i.minimized = w->style & WS_MINIMIZE;
  i.no_activate = w->ex_style & WS_EX_NOACTIVATE;
  i.root = wm.Root(hwnd);
  i.owner = w->owner;
  return i;
}

// Top-level windows of the calling thread in top_levels order, copied under the lock so that
// WM_ACTIVATEAPP can be sent without holding it.
std::vector<HWND> ThreadTopLevels() {
  auto& wm = WindowManager::Get();
  auto* q = &MessageQueue::Current();
  std::lock_guard lock(wm.mu);
  std::vector<HWND> out;
  for (HWND h : wm.top_levels) {
    auto w = wm.Find(h);
    if (w && w->queue.get() == q) out.push_back(h);
  }
  return out;
}

}  // namespace

namespace port::user {

// Records the new active window, deactivates the old, sends WM_ACTIVATEAPP when the thread goes
// from no active window to one or back, then, if no handler changed the choice, sets the
// foreground, raises a top-level window and sends activation to it. A null hwnd clears the
// foreground and focus.
void ActivateWindow(HWND hwnd, int how) {
  auto& wm = WindowManager::Get();
  auto& q = MessageQueue::Current();
  HWND old = q.active;
  if (old == hwnd) return;
  // A destroyed old window gets no deactivation and counts as none, so going from it to a window
  // sends WM_ACTIVATEAPP TRUE.
  if (old && !IsWindow(old)) old = nullptr;
  // Set before any message, so a handler sees the new active window and a nested call for the same
  // hwnd returns at the first check.
  q.active = hwnd;
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
         reinterpret_cast<LPARAM>(hwnd));
  }
  if (!old && hwnd) {
    for (HWND h : ThreadTopLevels()) Send(h, WM_ACTIVATEAPP, TRUE, 0);
  } else if (old && !hwnd) {
    for (HWND h : ThreadTopLevels()) Send(h, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (q.active != hwnd) return;  // a handler activated something else meanwhile
  if (!hwnd) {
    wm.foreground.store(nullptr);
    if (q.focus) SetFocus(nullptr);
    return;
  }
  wm.foreground.store(hwnd);
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.Find(hwnd);
    if (w && !w->parent) {
      // The window manager's order changes first, then the backend is told; backend_mu is taken
      // inside wm.mu.
      wm.PlaceTopLevel(hwnd, HWND_TOP);
      wm.SyncStackLocked();
      if (w->has_surface) {
        std::lock_guard block(wm.backend_mu);
        wm.Backend().Activate(hwnd);
      }
    }
  }
  Send(hwnd, WM_NCACTIVATE, TRUE, 0);
  Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Chooses the successor of `leaving`: its owner if usable, else the first usable top-level window
// that is neither a tool window nor a click-through layer. With none, the thread is deactivated.
void ActivateOther(HWND leaving) {
  auto& wm = WindowManager::Get();
  auto* q = &MessageQueue::Current();
  HWND next = nullptr;
  {
    std::lock_guard lock(wm.mu);
    // Windows owned (directly or not) by the leaving one go with it.
    auto owned_by_leaving = [&](std::shared_ptr<Window> w) {
      // The depth limit ends walks along owner cycles; an owner chain deeper than 64 counts as not
      // owned.
      for (int depth = 0; w && depth < 64; ++depth) {
        if (w->owner == leaving) return true;
        w = wm.Find(w->owner);
      }
      return false;
    };
    auto usable = [&](HWND h) {
      auto w = wm.Find(h);
      return w && h != leaving && !w->destroying && !owned_by_leaving(w) && w->queue.get() == q &&
             (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) &&
             !(w->ex_style & WS_EX_NOACTIVATE);
    };
    auto l = wm.Find(leaving);
    if (l && l->owner && usable(l->owner)) {
      next = l->owner;
    } else {
      for (HWND h : wm.top_levels) {
        if (usable(h)) {
          auto w = wm.Find(h);
          // Tool windows and click-through layers are not candidates.
          if ((w->ex_style & WS_EX_TOOLWINDOW) || ((w->ex_style & WS_EX_LAYERED) && (w->ex_style & WS_EX_TRANSPARENT))) continue;
          next = h;
          break;
        }
      }
    }
  }
  ActivateWindow(next, WA_ACTIVE);
}

}  // namespace port::user

using port::user::ActivateWindow;

HWND WINAPI SetActiveWindow(HWND hwnd) {
  auto& q = MessageQueue::Current();
  HWND old = q.active;
  if (hwnd) {
    Info i = Inspect(hwnd);
    if (!i.valid) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Another thread's or a disabled window fails with no error code; a child is replaced by its
    // top-level root.
    if (!i.mine || i.disabled) return nullptr;
    hwnd = i.root;
  }
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow() { return MessageQueue::Current().active; }

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  Info i = Inspect(hwnd);
  if (!i.valid || !i.mine) return FALSE;
  if (i.disabled) return FALSE;
  ActivateWindow(i.root, WA_ACTIVE);
  return TRUE;
}

HWND WINAPI GetForegroundWindow() { return WindowManager::Get().foreground.load(); }

// Clearing focus sets the field before WM_KILLFOCUS, whose wParam is then 0.
HWND WINAPI SetFocus(HWND hwnd) {
  auto& q = MessageQueue::Current();
  HWND old = q.focus;
  if (!hwnd) {
    q.focus = nullptr;
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Info i = Inspect(hwnd);
  if (!i.valid) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!i.mine) return nullptr;
  // Neither the window nor any parent may be disabled or minimised.
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    for (auto w = wm.Find(hwnd); w; w = wm.Find(w->parent)) {
      if (w->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
    }
  }
  // Focusing inside an inactive top-level window activates its root first; if a handler moved
  // activation elsewhere, focus is refused.
  if (q.active != i.root) {
    ActivateWindow(i.root, WA_ACTIVE);
    if (q.active != i.root) return nullptr;
  }
  // Read again, since activation handlers may have moved focus.
  old = q.focus;
  if (old == hwnd) return old;
  q.focus = hwnd;
  if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler left focus here and the window still
  // exists.
  if (q.focus == hwnd && IsWindow(hwnd)) {
    Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND WINAPI GetFocus() { return MessageQueue::Current().focus; }

// The style changes under the lock; messages follow only on a real change, and the previous
// disabled state is returned.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  auto& wm = WindowManager::Get();
  bool was_disabled;
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return FALSE;
    was_disabled = w->style & WS_DISABLED;
    if (enable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else w->style |= WS_DISABLED;
  }
  if (enable && was_disabled) {
    Send(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    // Disabling also drops focus and capture held by the window or any descendant before WM_ENABLE
    // FALSE.
    Send(hwnd, WM_CANCELMODE, 0, 0);
    auto& q = MessageQueue::Current();
    if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(nullptr);
    if (q.capture && (q.capture == hwnd || IsChild(hwnd, q.capture))) ReleaseCapture();
    Send(hwnd, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Capture is kept per queue and mirrored in wm.capture; the window losing it gets
// WM_CAPTURECHANGED with the new holder in lParam.
HWND WINAPI SetCapture(HWND hwnd) {
  auto& wm = WindowManager::Get();
  auto& q = MessageQueue::Current();
  HWND old = q.capture;
  if (hwnd) {
    Info i = Inspect(hwnd);
    if (!i.valid || !i.mine) return nullptr;
  }
  if (old == hwnd) return old;
  q.capture = hwnd;
  {
    std::lock_guard lock(wm.mu);
    wm.capture = hwnd;
  }
  if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL WINAPI ReleaseCapture() {
  auto& q = MessageQueue::Current();
  if (!q.capture) return TRUE;
  SetCapture(nullptr);
  return TRUE;
}

HWND WINAPI GetCapture() { return MessageQueue::Current().capture; }

// The first visible, enabled top-level window owned directly by hwnd in top_levels order, or hwnd
// itself when none is.
HWND WINAPI GetLastActivePopup(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  for (HWND h : wm.top_levels) {
    auto w = wm.Find(h);
    if (w && w->owner == hwnd && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return h;
  }
  return hwnd;
}

// Nothing flashes; the result only says whether hwnd is the calling thread's active window.
BOOL WINAPI FlashWindow(HWND hwnd, BOOL) { return GetActiveWindow() == hwnd; }
