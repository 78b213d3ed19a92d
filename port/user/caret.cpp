// The caret API and its drawing. The caret is inverted over the presented pixels by the backend,
// which keeps it above later presents, so painting under a shown caret needs no hide/show pair.
#include "port/user/caret.h"

#include <atomic>

#include "port/user/window_manager.h"

namespace port::user {

namespace {

std::atomic<CaretPin> g_pin{CaretPin::kOff};
std::atomic<UINT> g_blink{530};

bool Blinks(const MessageQueue& q) {
  const UINT blink = g_blink.load();
  return q.caret_hwnd && q.caret_hide == 0 && g_pin.load() == CaretPin::kOff && blink != 0 &&
         blink != INFINITE;
}

// A change the user should see at once: the caret shows and its blink period starts over.
void Restart(MessageQueue& q) {
  q.caret_on = true;
  q.caret_due = Clock::now() + std::chrono::milliseconds(g_blink.load());
}

}  // namespace

void PinCaret(CaretPin pin) {
  g_pin.store(pin);
  auto& q = MessageQueue::Current();
  Restart(q);
  RefreshCaret(q);
}

void RefreshCaret(MessageQueue& q) {
  const CaretPin pin = g_pin.load();
  const bool draw = q.caret_hwnd && q.caret_hide == 0 && pin != CaretPin::kHidden &&
                    (pin == CaretPin::kShown || q.caret_on);
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  HWND top = nullptr;
  RECT rect{};
  if (draw) {
    auto w = wm.Find(q.caret_hwnd);
    auto t = w ? wm.Find(wm.Root(q.caret_hwnd)) : nullptr;
    // Layered content is the program's own picture: it draws its caret itself.
    if (t && t->has_surface && !t->layered_content) {
      const POINT client = wm.ClientOrigin(*w);
      const POINT origin = wm.WindowOrigin(*t);
      RECT box{client.x - origin.x, client.y - origin.y, 0, 0};
      box.right = box.left + (w->client.right - w->client.left);
      box.bottom = box.top + (w->client.bottom - w->client.top);
      RECT r{box.left + q.caret_pos.x, box.top + q.caret_pos.y, 0, 0};
      r.right = r.left + q.caret_width;
      r.bottom = r.top + q.caret_height;
      if (IntersectRect(&r, &r, &box)) {
        top = t->hwnd;
        rect = r;
      }
    }
  }
  if (top == q.caret_drawn_top && EqualRect(&rect, &q.caret_drawn)) return;
  std::lock_guard block(wm.backend_mu);
  if (q.caret_drawn_top && q.caret_drawn_top != top) {
    wm.Backend().SetCaret(q.caret_drawn_top, RECT{});
  }
  if (top) wm.Backend().SetCaret(top, rect);
  q.caret_drawn_top = top;
  q.caret_drawn = rect;
}

void CaretTick(MessageQueue& q) {
  if (!q.caret_hwnd || q.caret_hide != 0) return;
  Clock::time_point due;
  const auto now = Clock::now();
  if (!CaretDeadline(q, &due) || now < due) {
    // Nothing to flip, but the window may have been shown or moved since the caret was drawn.
    RefreshCaret(q);
    return;
  }
  q.caret_on = !q.caret_on;
  // A late turn (a long message) does not make the caret catch up with rapid flips.
  q.caret_due = now + std::chrono::milliseconds(g_blink.load());
  RefreshCaret(q);
}

bool CaretDeadline(const MessageQueue& q, Clock::time_point* due) {
  if (!Blinks(q)) return false;
  *due = q.caret_due;
  return true;
}

}  // namespace port::user

using port::user::MessageQueue;

BOOL WINAPI CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!port::user::IsWindowOnThisThread(hwnd)) return FALSE;
  auto& q = MessageQueue::Current();
  // A thread has one caret: a new one replaces the old wherever that was.
  q.caret_hwnd = hwnd;
  q.caret_width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  q.caret_height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  q.caret_pos = POINT{0, 0};
  q.caret_hide = 1;  // created hidden
  port::user::RefreshCaret(q);
  return TRUE;
}

BOOL WINAPI DestroyCaret() {
  auto& q = MessageQueue::Current();
  if (!q.caret_hwnd) return FALSE;
  q.caret_hwnd = nullptr;
  port::user::RefreshCaret(q);
  return TRUE;
}

BOOL WINAPI ShowCaret(HWND hwnd) {
  auto& q = MessageQueue::Current();
  if (!q.caret_hwnd || (hwnd && hwnd != q.caret_hwnd) || q.caret_hide == 0) return FALSE;
  if (--q.caret_hide == 0) {
    port::user::Restart(q);
    port::user::RefreshCaret(q);
  }
  return TRUE;
}

BOOL WINAPI HideCaret(HWND hwnd) {
  auto& q = MessageQueue::Current();
  if (!q.caret_hwnd || (hwnd && hwnd != q.caret_hwnd)) return FALSE;
  ++q.caret_hide;
  port::user::RefreshCaret(q);
  return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y) {
  auto& q = MessageQueue::Current();
  if (!q.caret_hwnd) return FALSE;
  q.caret_pos = POINT{x, y};
  port::user::Restart(q);
  port::user::RefreshCaret(q);
  return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT pt) {
  auto& q = MessageQueue::Current();
  if (!pt || !q.caret_hwnd) return FALSE;
  *pt = q.caret_pos;
  return TRUE;
}

UINT WINAPI GetCaretBlinkTime() { return port::user::g_blink.load(); }

BOOL WINAPI SetCaretBlinkTime(UINT ms) {
  port::user::g_blink.store(ms);
  auto& q = MessageQueue::Current();
  if (q.caret_hwnd) port::user::Restart(q);
  return TRUE;
}
