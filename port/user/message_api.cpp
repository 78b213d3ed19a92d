// Getting, posting, sending and dispatching messages; timers.
#include <algorithm>

#include "port/user/window_manager.h"

using port::user::Clock;
using port::user::MessageQueue;
using port::user::SentMessage;
using port::user::WindowManager;

namespace {

// Stamps the message with the current tick count and the cursor position the window manager last
// recorded; x and y are two separate relaxed loads, so they are not read as one pair.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& wm = WindowManager::Get();
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = GetTickCount();
  m.pt = POINT{wm.cursor_x.load(std::memory_order_relaxed), wm.cursor_y.load(std::memory_order_relaxed)};
  return m;
}

// The queue of the thread that owns `hwnd`; null (and the error set) for a bad handle.
std::shared_ptr<MessageQueue> QueueOf(HWND hwnd) {
  // The window manager lock is held only for the lookup; the returned shared_ptr keeps the queue
  // alive even if the window is destroyed right afterwards.
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  return w ? w->queue : nullptr;
}

// Sends to a window, returning false if it is gone or (with a deadline) did not answer in time.
bool SendTo(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Clock::time_point deadline,
            LRESULT* result, bool want_reply = true) {
  // The procedure and target queue are copied under the lock, and the lock is released before
  // anything is called, so the window procedure never runs with the window manager lock held.
  auto& wm = WindowManager::Get();
  WNDPROC proc;
  std::shared_ptr<MessageQueue> target;
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return false;
    proc = w->proc;
    target = w->queue;
  }
  auto self = MessageQueue::CurrentShared();
  // A send to a window of this thread calls the procedure at once, skipping the queue; the
  // deadline and want_reply play no part.
  if (target == self) {
    LRESULT r = CallWindowProcW(proc, hwnd, msg, wparam, lparam);
    if (result) *result = r;
    return true;
  }
  // The SentMessage is shared by both threads: the target's ProcessSent runs it and calls the
  // sender's Reply to set result and done. A notify send has no sender, so no reply is ever made.
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = msg;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->want_reply = want_reply;
  sent->sender = want_reply ? self : nullptr;
  // Fails once the target queue has shut down, e.g. after its thread exited.
  if (!target->PostSent(sent)) return false;
  if (!want_reply) return true;
  // WaitReply keeps running messages sent to this thread while it waits, so two threads sending to
  // each other at the same moment both make progress.
  if (!self->WaitReply(*sent, deadline)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (result) *result = sent->result;
  return true;
}

}  // namespace

namespace port::user {

LRESULT Send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(hwnd, msg, wparam, lparam);
}

}  // namespace port::user

// A window of -1 asks for thread messages only. Returns -1 for a null MSG or a bad window, 0 for
// WM_QUIT, otherwise nonzero; Get blocks until some message matches.
BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  MessageQueue::Current().Get(msg, hwnd, min, max, PM_REMOVE, true);
  return msg->message != WM_QUIT;
}

// Never blocks; only the PM_REMOVE bit of the remove flags is looked at by Get.
BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg) return FALSE;
  return MessageQueue::Current().Get(msg, hwnd, min, max, remove, false);
}

BOOL WINAPI WaitMessage() {
  MessageQueue::Current().WaitForAnything();
  return TRUE;
}

// QueueStatus puts the same bits in both halves, so masking with the flags in both halves keeps
// just the requested kinds in each.
DWORD WINAPI GetQueueStatus(UINT flags) {
  DWORD s = MessageQueue::Current().QueueStatus();
  return s & MAKELONG(flags, flags);
}

// in_send is raised by ProcessSent around each procedure call it makes for another thread.
BOOL WINAPI InSendMessage() { return MessageQueue::Current().in_send > 0; }

BOOL WINAPI ReplyMessage(LRESULT) { return FALSE; }

// last_time and last_pt change only when Get removes a message.
DWORD WINAPI GetMessageTime() { return MessageQueue::Current().last_time; }

DWORD WINAPI GetMessagePos() {
  POINT p = MessageQueue::Current().last_pt;
  // Each coordinate is cut to 16 bits; a negative x such as -5 comes back through GET_X_LPARAM as
  // -5.
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

BOOL WINAPI IsDialogMessageW(HWND, LPMSG) { return FALSE; }

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  // Key-up messages report TRUE without posting anything; all other non-key messages report FALSE.
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  // lPrivate carries the character the backend produced for the key; 0 means it gave none.
  wchar_t ch = static_cast<wchar_t>(msg->lPrivate);
  if (!ch) {
    // No character from the keyboard layout: derive the usual ones from the key code.
    UINT vk = static_cast<UINT>(msg->wParam);
    // GetKeyState is negative while a key is down; bit 0 of VK_CAPITAL is the Caps Lock toggle.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool caps = GetKeyState(VK_CAPITAL) & 1;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // With 'A' (65): no Shift and no Caps gives 97 ('a'); Shift or Caps alone gives 'A'; both give
    // 'a'; Ctrl+A gives 1.
    if (vk >= 'A' && vk <= 'Z') {
      if (ctrl) ch = static_cast<wchar_t>(vk - 'A' + 1);
      else ch = static_cast<wchar_t>((shift != caps) ? vk : vk + 32);
    } else if (vk >= '0' && vk <= '9' && !shift) {
      ch = static_cast<wchar_t>(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
      // VK_NUMPAD3 gives '3'.
      ch = static_cast<wchar_t>('0' + vk - VK_NUMPAD0);
    } else {
      switch (vk) {
        case VK_SPACE: ch = L' '; break;
        // Ctrl+Enter yields a line feed, plain Enter a carriage return.
        case VK_RETURN: ch = ctrl ? L'\n' : L'\r'; break;
        case VK_BACK: ch = 8; break;
        case VK_TAB: ch = L'\t'; break;
        case VK_ESCAPE: ch = 27; break;
        default: break;
      }
    }
  }
  // A key with no character is still reported as handled.
  if (!ch) return TRUE;
  UINT out = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The character is posted to the same window with the key's lParam, so it arrives after any
  // messages already posted.
  PostMessageW(msg->hwnd, out, ch, msg->lParam);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // TakeTimer puts the TIMERPROC in lParam; such a timer goes straight to that callback with the
  // current tick count instead of the window procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  // Thread messages have no window to go to and are dropped with 0.
  if (!msg->hwnd) return 0;
  WNDPROC proc;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(msg->hwnd);
    if (!w) return 0;
    // Only the thread that owns the window may dispatch to it.
    if (w->queue.get() != &MessageQueue::Current()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    proc = w->proc;
  }
  return CallWindowProcW(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null window makes it a thread message for the calling thread.
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wparam, lparam);
  if (hwnd == HWND_BROADCAST) {
    // Posts to a snapshot of the top-level windows and reports TRUE whatever the single posts
    // return.
    for (HWND h : WindowManager::Get().TopLevelsCopy()) PostMessageW(h, message, wparam, lparam);
    return TRUE;
  }
  auto q = QueueOf(hwnd);
  return q && q->Post(MakeMsg(hwnd, message, wparam, lparam));
}

BOOL WINAPI PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null when the thread never made a queue or its queue has ended, since the registry holds weak
  // pointers.
  auto q = MessageQueue::ForThread(thread_id);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return q->Post(MakeMsg(nullptr, message, wparam, lparam));
}

// Quit is a flag, not a queued message; Get reports WM_QUIT only after posted and input messages
// are drained.
void WINAPI PostQuitMessage(int code) { MessageQueue::Current().PostQuit(code); }

LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : WindowManager::Get().TopLevelsCopy()) {
      // Broadcast sends wait without a deadline and their results are dropped; the call returns 0.
      SendTo(h, msg, wparam, lparam, Clock::time_point::max(), nullptr);
    }
    return 0;
  }
  LRESULT r = 0;
  SendTo(hwnd, msg, wparam, lparam, Clock::time_point::max(), &r);
  return r;
}

LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT,
                                   UINT timeout, PDWORD_PTR result) {
  // One deadline covers the whole broadcast: with a 100 ms timeout, a window reached 80 ms in has
  // 20 ms left.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : WindowManager::Get().TopLevelsCopy()) {
      SendTo(h, msg, wparam, lparam, deadline, nullptr);
    }
    return TRUE;
  }
  LRESULT r = 0;
  // A timeout returns 0 with ERROR_TIMEOUT set; *result is left untouched on failure.
  if (!SendTo(hwnd, msg, wparam, lparam, deadline, &r)) return 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return TRUE;
}

BOOL WINAPI SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : WindowManager::Get().TopLevelsCopy()) {
      SendTo(h, msg, wparam, lparam, Clock::time_point::max(), nullptr, false);
    }
    return TRUE;
  }
  // Another thread's window gets the message queued with no wait; a window of this thread runs it
  // at once.
  return SendTo(hwnd, msg, wparam, lparam, Clock::time_point::max(), nullptr, false);
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // Thread timers live on the caller's queue and may get a fresh id, which is what is returned.
  if (!hwnd) return MessageQueue::Current().SetTimer(nullptr, id, elapse, proc);
  auto q = QueueOf(hwnd);
  // Window timers go to the owner's queue even when set from another thread.
  return q ? q->SetTimer(hwnd, id, elapse, proc) : 0;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  if (!hwnd) return MessageQueue::Current().KillTimer(nullptr, id);
  auto q = QueueOf(hwnd);
  // FALSE for a bad handle or when no such timer exists.
  return q && q->KillTimer(hwnd, id);
}
