// One message queue per thread. Any thread may post into it or send to it; only its own thread
// takes messages out. The lock is held only while moving messages in or out, never while a window
// procedure runs. The owner sleeps in one poll on the queue's eventfd, the backend's descriptor and
// the next timer deadline; posters write the eventfd only when the owner is actually asleep.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "port/backend/backend.h"
#include "port/win32.h"

namespace port::user {

using Clock = std::chrono::steady_clock;

// A message sent from another thread; the sender waits for `done`.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  LRESULT result = 0;
  bool done = false;        // guarded by the sender's queue lock
  bool want_reply = true;   // false for SendNotifyMessage
  std::shared_ptr<class MessageQueue> sender;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

// Raw input waiting to be turned into messages on the owner thread.
struct RawInput {
  backend::Event event;
  HWND top = nullptr;  // top-level window the event was routed to (may be null)
};

class MessageQueue : public std::enable_shared_from_this<MessageQueue> {
 public:
  MessageQueue();
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // The calling thread's queue, created on first use.
  static MessageQueue& Current();
  static std::shared_ptr<MessageQueue> CurrentShared();
  // Null for a thread that never touched the window manager or has ended.
  static std::shared_ptr<MessageQueue> ForThread(DWORD thread_id);

  DWORD ThreadId() const { return thread_id_; }
  bool Alive() const { return alive_.load(std::memory_order_acquire); }

  // Producers (any thread). False once the owner thread has ended.
  bool Post(const MSG& msg);
  bool PostInput(const RawInput& input);
  bool PostSent(std::shared_ptr<SentMessage> sent);
  void PostQuit(int code);
  // Marks a sent message of this queue's thread as answered and wakes it.
  void Reply(SentMessage& sent, LRESULT result);
  void AddPaint(HWND hwnd);
  // An input message made ready but to be taken after what is posted now (owner thread).
  void PushCooked(const MSG& msg);
  bool InputEmpty();

  // Consumer (owner thread only). `block` waits until a message arrives (GetMessage), otherwise
  // returns false when nothing is there (PeekMessage).
  bool Get(MSG* msg, HWND filter, UINT min, UINT max, UINT remove, bool block);
  // Runs messages sent by other threads. True if any ran.
  bool ProcessSent();
  // Waits until `sent` is answered, meanwhile serving messages sent to this thread. False on
  // time-out (deadline) or when the receiver died.
  bool WaitReply(SentMessage& sent, Clock::time_point deadline);
  // Blocks until something arrives (WaitMessage).
  void WaitForAnything();

  // Timers (any thread).
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void RemoveWindow(HWND hwnd);  // timers, posted messages and paint requests of a dead window

  // Test clock (owner thread): moves every timer, hover and caret deadline `ms` earlier, as if
  // that much time had passed. A deadline already due stays due once, as a late timer does.
  void AdvanceDeadlines(std::chrono::milliseconds ms);
  size_t TimerCount();

  DWORD QueueStatus();
  // How often the owner came back from sleeping in poll (diagnostics: an idle thread stays put).
  uint64_t WakeCount() const { return wake_count_.load(std::memory_order_relaxed); }
  // The owner thread ended: answers pending senders and refuses new messages.
  void Shutdown();

  // Per-thread input state (owner thread; read by others only for diagnostics).
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  // Hover/leave tracking (TrackMouseEvent).
  HWND track_hwnd = nullptr;
  DWORD track_flags = 0;
  UINT hover_time = 400;
  POINT hover_origin{};
  Clock::time_point hover_due;
  bool hover_armed = false;
  // Caption or border drag in progress (manual move or size). `size_edge` is the WMSZ_* code of
  // the dragged border, 0 for a move.
  HWND moving = nullptr;
  int size_edge = 0;
  POINT min_track{};
  POINT move_origin{};
  RECT move_start{};
  // Double-click detection.
  UINT last_click_msg = 0;
  HWND last_click_hwnd = nullptr;
  DWORD last_click_time = 0;
  POINT last_click_pt{};
  // Caret.
  HWND caret_hwnd = nullptr;
  int caret_width = 0;
  int caret_height = 0;
  POINT caret_pos{};
  int caret_hide = 0;
  bool caret_on = false;              // blink phase
  Clock::time_point caret_due;        // next blink
  HWND caret_drawn_top = nullptr;     // where the backend shows it now (caret.cpp)
  RECT caret_drawn{};
  // The message being processed (GetMessageTime / GetMessagePos).
  DWORD last_time = 0;
  POINT last_pt{};
  int in_send = 0;

 private:
  bool TakePosted(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
  bool TakeInput(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
  bool TakePaint(MSG* msg, HWND filter, UINT min, UINT max);
  bool TakeTimer(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
  void CheckHover();
  // Sleeps in poll until woken or `deadline`; pumps the backend if its descriptor is readable.
  void Sleep(Clock::time_point deadline, bool have_deadline);
  void WakeLocked();  // lock held
  Clock::time_point NextDeadline(bool* have);

  DWORD thread_id_;
  int event_fd_ = -1;
  std::atomic<bool> alive_{true};
  std::atomic<uint64_t> wake_count_{0};

  std::mutex mu_;
  std::deque<MSG> posted_;
  std::deque<MSG> cooked_;  // input already turned into messages but not removed (PM_NOREMOVE)
  std::deque<RawInput> input_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<Timer> timers_;
  std::vector<HWND> paint_;
  bool quit_ = false;
  int quit_code_ = 0;
  bool sleeping_ = false;
  UINT_PTR next_thread_timer_ = 1;

};

}  // namespace port::user
