// The deadline of a message loop in a test: a thread timer that, if the loop is still waiting when
// it fires, posts WM_QUIT. That ends a GetMessageW loop that dispatches, a modal loop and the
// paint manager's loop alike, so a message that never comes fails the test instead of hanging it.
// A loop that does not dispatch sees the timer's WM_TIMER (Is()) and stops on it. Header only: the
// caller links port_user.
#pragma once

#include "port/win32.h"

namespace testsupport {

class MessageDeadline {
 public:
  // The WM_QUIT code the deadline posts, unlikely to be one a test posts itself.
  static constexpr int kQuitCode = 0x7EAD;

  explicit MessageDeadline(UINT ms = 10000) {
    current_ = this;
    id_ = ::SetTimer(nullptr, 0, ms, &Fire);
  }
  ~MessageDeadline() {
    if (id_ != 0) ::KillTimer(nullptr, id_);
    if (current_ == this) current_ = nullptr;
  }
  MessageDeadline(const MessageDeadline&) = delete;
  MessageDeadline& operator=(const MessageDeadline&) = delete;

  bool Armed() const { return id_ != 0; }
  // True once the deadline has passed with the loop still running.
  bool Expired() const { return expired_; }
  // Whether `msg` is this deadline's timer.
  bool Is(const MSG& msg) const {
    return msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == id_;
  }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    MessageDeadline* self = current_;
    if (self == nullptr || self->id_ != id) return;
    ::KillTimer(nullptr, id);
    self->id_ = 0;
    self->expired_ = true;
    ::PostQuitMessage(kQuitCode);
  }

  // One deadline per thread at a time: a thread timer's procedure has no user data.
  static inline thread_local MessageDeadline* current_ = nullptr;
  UINT_PTR id_ = 0;
  bool expired_ = false;
};

}  // namespace testsupport
