/*
 * Each thread lazily gets one message queue, listed by thread id with weak pointers so other
 * threads can reach it until the thread exits. Producers on any thread append posted messages, raw
 * input, sent messages, quit, paint requests and timers under the queue lock and write the eventfd
 * only while the owner sleeps. The owning thread's Get runs incoming sends first, then takes
 * posted and cooked messages, cooks raw input one event at a time, and then reports quit, paint
 * and due timers in that order. When nothing matches, it polls the eventfd and the backend's fd
 * until the nearest timer, hover or caret deadline. Where both locks are used, the window manager
 * lock is taken with the queue lock released.
 */
#include "port/user/message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "port/user/caret.h"
#include "port/user/window_manager.h"

namespace port::user {

namespace {

std::mutex g_registry_mu;
// Weak entries: the thread-local holder owns each queue, and lookups fail once its thread has
// ended.
std::unordered_map<DWORD, std::weak_ptr<MessageQueue>> g_registry;

// Ends the thread's queue when the thread exits.
struct QueueHolder {
  std::shared_ptr<MessageQueue> queue;
  // Shutdown comes first so senders still waiting on this thread are answered with 0 instead of
  // waiting forever.
  ~QueueHolder() {
    if (!queue) return;
    queue->Shutdown();
    std::lock_guard lock(g_registry_mu);
    g_registry.erase(queue->ThreadId());
  }
};
thread_local QueueHolder t_queue;

bool MatchMessage(UINT m, UINT min, UINT max) {
  // 0 and 0 accept everything, and WM_QUIT passes any range: a keyboard-only filter accepts
  // WM_KEYDOWN and WM_QUIT.
  return (min == 0 && max == 0) || (m >= min && m <= max) || m == WM_QUIT;
}

// Windows a filter accepts: the filter window and its descendants. Computed without the queue
// lock (the window manager lock comes first).
struct HwndFilter {
  HWND filter = nullptr;
  std::vector<HWND> accept;
  explicit HwndFilter(HWND f) : filter(f) {
    // A null filter and -1 need no window list.
    if (!f || f == reinterpret_cast<HWND>(-1)) return;
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    std::vector<HWND> todo{f};
    while (!todo.empty()) {
      HWND h = todo.back();
      todo.pop_back();
      accept.push_back(h);
      // Find does not set an error, so a bad filter handle accepts only itself.
      if (auto w = wm.Find(h)) todo.insert(todo.end(), w->children.begin(), w->children.end());
    }
  }
  bool Match(HWND h) const {
    if (!filter) return true;
    // -1 accepts only thread messages, which carry no window.
    if (filter == reinterpret_cast<HWND>(-1)) return h == nullptr;
    return std::find(accept.begin(), accept.end(), h) != accept.end();
  }
};

int MillisUntil(Clock::time_point deadline) {
  auto now = Clock::now();
  if (deadline <= now) return 0;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
  // Rounds up, so 1500 µs becomes 2 ms and poll does not wake just before the deadline; the result
  // is capped at INT_MAX.
  long long ms = (us + 999) / 1000;
  return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

}  // namespace

// Queues are keyed by the kernel's thread id, so the id a program gets from GetCurrentThreadId
// or CreateThread is the one PostThreadMessageW and GetWindowThreadProcessId know.
MessageQueue::MessageQueue() : thread_id_(GetCurrentThreadId()) {
  // Non-blocking because WaitReply reads the counter even when poll only timed out.
  event_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

MessageQueue::~MessageQueue() {
  if (event_fd_ >= 0) close(event_fd_);
}

MessageQueue& MessageQueue::Current() { return *CurrentShared(); }

std::shared_ptr<MessageQueue> MessageQueue::CurrentShared() {
  // Only the owning thread touches its thread_local holder, so creating it needs no lock; the
  // registry entry is added right after.
  if (!t_queue.queue) {
    t_queue.queue = std::make_shared<MessageQueue>();
    std::lock_guard lock(g_registry_mu);
    g_registry[t_queue.queue->ThreadId()] = t_queue.queue;
  }
  return t_queue.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD thread_id) {
  // The caller's own queue is created on demand; other threads are found only if their queue
  // exists and is still alive.
  if (thread_id == GetCurrentThreadId()) return CurrentShared();
  std::lock_guard lock(g_registry_mu);
  auto it = g_registry.find(thread_id);
  return it == g_registry.end() ? nullptr : it->second.lock();
}

void MessageQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard lock(mu_);
    // After this every Post, PostInput, PostSent and SetTimer fails.
    alive_.store(false, std::memory_order_release);
    pending.swap(sent_);
    posted_.clear();
    input_.clear();
    timers_.clear();
  }
  // Waiting senders are answered outside this queue's lock, since Reply takes the sender's lock.
  for (auto& s : pending) {
    if (s->want_reply && s->sender) s->sender->Reply(*s, 0);
  }
}

void MessageQueue::WakeLocked() {
  // Callers hold mu_, and sleepers set sleeping_ under it before polling, so a post that lands
  // between that check and poll still leaves the eventfd readable.
  if (!sleeping_) return;
  sleeping_ = false;
  uint64_t one = 1;
  ssize_t n = write(event_fd_, &one, sizeof one);
  (void)n;  // the counter cannot overflow in practice; a full counter still wakes the reader
}

bool MessageQueue::Post(const MSG& msg) {
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return false;
  posted_.push_back(msg);
  WakeLocked();
  return true;
}

bool MessageQueue::PostInput(const RawInput& input) {
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return false;
  // Motion is coalesced: only the latest position of an uninterrupted run matters.
  if (input.event.type == backend::EventType::kMouseMove && !input_.empty() &&
      input_.back().event.type == backend::EventType::kMouseMove) {
    input_.back() = input;
  } else {
    input_.push_back(input);
  }
  WakeLocked();
  return true;
}

bool MessageQueue::PostSent(std::shared_ptr<SentMessage> sent) {
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return false;
  sent_.push_back(std::move(sent));
  WakeLocked();
  return true;
}

void MessageQueue::PostQuit(int code) {
  std::lock_guard lock(mu_);
  quit_ = true;
  quit_code_ = code;
  WakeLocked();
}

// Runs on the sender's queue; done is set under the same lock WaitReply checks it with.
void MessageQueue::Reply(SentMessage& sent, LRESULT result) {
  std::lock_guard lock(mu_);
  sent.result = result;
  sent.done = true;
  WakeLocked();
}

bool MessageQueue::InputEmpty() {
  std::lock_guard lock(mu_);
  return input_.empty();
}

void MessageQueue::PushCooked(const MSG& msg) {
  std::lock_guard lock(mu_);
  cooked_.push_back(msg);
}

void MessageQueue::AddPaint(HWND hwnd) {
  std::lock_guard lock(mu_);
  if (std::find(paint_.begin(), paint_.end(), hwnd) == paint_.end()) paint_.push_back(hwnd);
  WakeLocked();
}

bool MessageQueue::ProcessSent() {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard lock(mu_);
      if (sent_.empty()) break;
      // One message at a time, with mu_ released, so the procedure can send or post back into this
      // queue.
      s = std::move(sent_.front());
      sent_.pop_front();
    }
    any = true;
    ++in_send;
    LRESULT r = 0;
    WNDPROC proc = nullptr;
    {
      auto& wm = WindowManager::Get();
      std::lock_guard lock(wm.mu);
      // A window that is gone is still replied to, with 0.
      if (auto w = wm.Find(s->hwnd)) proc = w->proc;
    }
    if (proc) r = CallWindowProcW(proc, s->hwnd, s->message, s->wparam, s->lparam);
    --in_send;
    if (s->want_reply && s->sender) s->sender->Reply(*s, r);
  }
  return any;
}

bool MessageQueue::WaitReply(SentMessage& sent, Clock::time_point deadline) {
  for (;;) {
    ProcessSent();
    {
      std::lock_guard lock(mu_);
      if (sent.done) return true;
      // A send that arrived meanwhile is run before sleeping.
      if (!sent_.empty()) continue;
      if (Clock::now() >= deadline) return false;
      sleeping_ = true;
    }
    pollfd fd{event_fd_, POLLIN, 0};
    bool forever = deadline == Clock::time_point::max();
    // An endless deadline polls with -1; only this queue's eventfd is watched, so backend input is
    // not pumped while waiting.
    poll(&fd, 1, forever ? -1 : MillisUntil(deadline));
    {
      std::lock_guard lock(mu_);
      sleeping_ = false;
    }
    uint64_t v;
    ssize_t n = read(event_fd_, &v, sizeof v);
    (void)n;
  }
}

Clock::time_point MessageQueue::NextDeadline(bool* have) {
  std::lock_guard lock(mu_);
  *have = false;
  Clock::time_point best = Clock::time_point::max();
  for (const Timer& t : timers_) {
    if (t.due < best) best = t.due;
    *have = true;
  }
  if (hover_armed) {
    if (hover_due < best) best = hover_due;
    *have = true;
  }
  if (Clock::time_point blink; CaretDeadline(*this, &blink)) {
    if (blink < best) best = blink;
    *have = true;
  }
  return best;
}

void MessageQueue::Sleep(Clock::time_point deadline, bool have_deadline) {
  {
    std::lock_guard lock(mu_);
    // Anything already queued or a pending quit makes the sleep a no-op.
    if (!posted_.empty() || !input_.empty() || !sent_.empty() || !cooked_.empty() || quit_) return;
    sleeping_ = true;
  }
  auto& wm = WindowManager::Get();
  int backend_fd;
  {
    std::lock_guard lock(wm.backend_mu);
    // A backend fd below zero leaves only this queue's eventfd polled.
    backend_fd = wm.Backend().EventFd();
  }
  pollfd fds[2] = {{event_fd_, POLLIN, 0}, {backend_fd, POLLIN, 0}};
  poll(fds, backend_fd >= 0 ? 2 : 1, have_deadline ? MillisUntil(deadline) : -1);
  wake_count_.fetch_add(1, std::memory_order_relaxed);
  {
    std::lock_guard lock(mu_);
    sleeping_ = false;
  }
  if (fds[0].revents & POLLIN) {
    uint64_t v;
    ssize_t n = read(event_fd_, &v, sizeof v);
    (void)n;
  }
}

void MessageQueue::WaitForAnything() {
  if (ProcessSent()) return;
  if (WindowManager::Get().PumpBackend()) return;
  bool have;
  auto deadline = NextDeadline(&have);
  Sleep(deadline, have);
}

void MessageQueue::CheckHover() {
  // Fires once per armed hover; TME_HOVER is cleared, and the tracked window is dropped when no
  // other tracking flags remain.
  if (!hover_armed || Clock::now() < hover_due) return;
  hover_armed = false;
  HWND hwnd = track_hwnd;
  track_flags &= ~static_cast<DWORD>(TME_HOVER);
  if (!track_flags) track_hwnd = nullptr;
  POINT pt{WindowManager::Get().cursor_x.load(), WindowManager::Get().cursor_y.load()};
  // Hover coordinates are in the window's client space.
  ScreenToClient(hwnd, &pt);
  PostMessageW(hwnd, WM_MOUSEHOVER, MouseKeys(), MAKELPARAM(pt.x, pt.y));
}

bool MessageQueue::TakePosted(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  // The filter's window list is built before mu_ is taken, keeping the window manager lock outside
  // it.
  HwndFilter hf(filter);
  std::lock_guard lock(mu_);
  // Posted messages come before cooked input; within each list the oldest match wins, and without
  // remove it is only copied.
  for (auto* list : {&posted_, &cooked_}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (!MatchMessage(it->message, min, max) || !hf.Match(it->hwnd)) continue;
      *msg = *it;
      if (remove) list->erase(it);
      return true;
    }
  }
  return false;
}

bool MessageQueue::TakeInput(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  HwndFilter hf(filter);
  for (;;) {
    RawInput raw;
    {
      std::lock_guard lock(mu_);
      if (input_.empty()) return false;
      // Input is cooked in order; a filter that excludes all input leaves it queued.
      if (!(min == 0 && max == 0)) {
        bool mouse_range = min <= WM_MOUSELAST && max >= WM_NCMOUSEMOVE;
        bool key_range = min <= WM_KEYLAST && max >= WM_KEYFIRST;
        // A range covering neither mouse nor keys, such as WM_TIMER alone, returns without cooking
        // anything.
        if (!mouse_range && !key_range) return false;
      }
      raw = input_.front();
      input_.pop_front();
    }
    MSG cooked{};
    // An event that cooks to no message is used up and the next is tried.
    if (!CookInput(*this, raw, &cooked)) continue;
    // A match taken with remove is returned directly; otherwise the cooked message goes to
    // cooked_, keeping its order for later calls, and a match taken without remove is both
    // returned and kept there.
    if (MatchMessage(cooked.message, min, max) && hf.Match(cooked.hwnd) && remove) {
      *msg = cooked;
      return true;
    }
    std::lock_guard lock(mu_);
    cooked_.push_back(cooked);
    if (MatchMessage(cooked.message, min, max) && hf.Match(cooked.hwnd)) {
      *msg = cooked;
      return true;
    }
  }
}

// WM_PAINT is made up on demand rather than queued, and a window stays listed while its update
// region is not empty.
bool MessageQueue::TakePaint(MSG* msg, HWND filter, UINT min, UINT max) {
  if (!(min == 0 && max == 0) && !(WM_PAINT >= min && WM_PAINT <= max)) return false;
  std::vector<HWND> candidates;
  {
    std::lock_guard lock(mu_);
    if (paint_.empty()) return false;
    candidates = paint_;
  }
  HwndFilter hf(filter);
  std::vector<HWND> stale;
  HWND found = nullptr;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    for (HWND h : candidates) {
      auto w = wm.Find(h);
      // Windows that are gone or have nothing to repaint are pruned; hidden ones stay listed but
      // are skipped.
      if (!w || w->update.Empty()) {
        stale.push_back(h);
        continue;
      }
      if (!wm.IsVisibleChain(*w) || !hf.Match(h)) continue;
      found = h;
      break;
    }
  }
  if (!stale.empty()) {
    std::lock_guard lock(mu_);
    std::erase_if(paint_, [&](HWND h) {
      return std::find(stale.begin(), stale.end(), h) != stale.end();
    });
  }
  if (!found) return false;
  *msg = MSG{};
  msg->hwnd = found;
  msg->message = WM_PAINT;
  msg->time = GetTickCount();
  return true;
}

bool MessageQueue::TakeTimer(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  if (!(min == 0 && max == 0) && !(WM_TIMER >= min && WM_TIMER <= max)) return false;
  HwndFilter hf(filter);
  auto now = Clock::now();
  std::lock_guard lock(mu_);
  Timer* best = nullptr;
  for (Timer& t : timers_) {
    // Only overdue timers count, the earliest first.
    if (t.due > now || !hf.Match(t.hwnd)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *msg = MSG{};
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = GetTickCount();
  // The next due time counts from now, so missed periods do not pile up: interval 100, due at
  // 1000, taken at 1250, next due 1350. Without remove the same timer is reported again.
  if (remove) best->due = now + std::chrono::milliseconds(best->interval);
  return true;
}

bool MessageQueue::Get(MSG* msg, HWND filter, UINT min, UINT max, UINT remove, bool block) {
  const bool rm = (remove & PM_REMOVE) != 0;
  for (;;) {
    ProcessSent();
    CheckHover();
    CaretTick(*this);
    if (TakePosted(msg, filter, min, max, rm)) break;
    // Input waiting in the backend comes before paint and timers.
    if (InputEmpty()) WindowManager::Get().PumpBackend();
    if (TakeInput(msg, filter, min, max, rm)) break;
    {
      // Cooking input may have posted messages (mouse leave, characters): take them first.
      std::lock_guard lock(mu_);
      if (!posted_.empty() || !cooked_.empty()) {
        // Unfiltered, loop so new posts come before quit, paint and timers; a filter falls
        // through, since the posts may never match and looping would spin.
        if (!(filter || min || max)) continue;
      }
    }
    {
      std::lock_guard lock(mu_);
      if (quit_) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quit_code_);
        msg->time = GetTickCount();
        // Quit stays set on a peek without removal, so it is reported again.
        if (rm) quit_ = false;
        break;
      }
    }
    if (TakePaint(msg, filter, min, max)) break;
    if (TakeTimer(msg, filter, min, max, rm)) break;
    // The backend produced something, so the queues are checked again before any sleep.
    if (WindowManager::Get().PumpBackend()) continue;
    if (!block) return false;
    bool have;
    auto deadline = NextDeadline(&have);
    Sleep(deadline, have);
  }
  // Paint and timer messages carry no point, so after one of them GetMessagePos returns 0,0.
  if (rm) {
    last_time = msg->time;
    last_pt = msg->pt;
  }
  return true;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // The interval is clamped to the USER_TIMER limits.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard lock(mu_);
  if (!alive_.load(std::memory_order_relaxed)) return 0;
  if (!hwnd) {
    bool exists = id && std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
                    return !t.hwnd && t.id == id;
                  });
    // A thread timer keeps its id only if a thread timer with that id exists; id 0 or an unknown
    // id gets a fresh one.
    if (!exists) id = next_thread_timer_++;
  }
  auto due = Clock::now() + std::chrono::milliseconds(elapse);
  for (Timer& t : timers_) {
    // Setting an existing timer replaces its interval and callback and restarts its count from
    // now.
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = elapse;
      t.proc = proc;
      t.due = due;
      WakeLocked();
      // A window timer returns its id, or 1 for id 0, so success is nonzero.
      return hwnd ? (id ? id : 1) : id;
    }
  }
  timers_.push_back(Timer{hwnd, id, elapse, proc, due});
  WakeLocked();
  return hwnd ? (id ? id : 1) : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mu_);
  auto n = std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // A WM_TIMER already taken out of the queue is not recalled, as on Windows.
  std::erase_if(posted_, [&](const MSG& m) {
    return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
  });
  // True only when a timer was removed.
  return n > 0;
}

void MessageQueue::RemoveWindow(HWND hwnd) {
  std::lock_guard lock(mu_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(posted_, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(cooked_, [&](const MSG& m) { return m.hwnd == hwnd; });
  // Raw input for the window is left queued.
  std::erase(paint_, hwnd);
}

void MessageQueue::AdvanceDeadlines(std::chrono::milliseconds ms) {
  {
    std::lock_guard lock(mu_);
    // Moves every deadline earlier by ms, as if that much time had passed; hover and caret
    // deadlines are changed outside the lock.
    for (Timer& t : timers_) t.due -= ms;
  }
  hover_due -= ms;
  caret_due -= ms;
}

size_t MessageQueue::TimerCount() {
  std::lock_guard lock(mu_);
  return timers_.size();
}

DWORD MessageQueue::QueueStatus() {
  std::lock_guard lock(mu_);
  DWORD s = 0;
  if (!posted_.empty()) s |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  // Cooked messages count as input too.
  if (!input_.empty() || !cooked_.empty()) s |= QS_INPUT;
  if (!sent_.empty()) s |= QS_SENDMESSAGE;
  if (!paint_.empty()) s |= QS_PAINT;
  auto now = Clock::now();
  for (const Timer& t : timers_) {
    // QS_TIMER is set only for timers already due.
    if (t.due <= now) s |= QS_TIMER;
  }
  return MAKELONG(s, s);
}

}  // namespace port::user
