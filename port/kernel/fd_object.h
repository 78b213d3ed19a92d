// A kernel object backed by one Linux file descriptor (pipe ends), closed with its last user.
#pragma once

#include <atomic>

#include "port/kernel/handle_table.h"

namespace port {

class FdObject : public KernelObject {
 public:
  // Takes ownership of `fd`, which is opened close-on-exec: a child receives it only as one of
  // its standard handles.
  FdObject(int fd, bool is_pipe, bool read_end) : fd_(fd), is_pipe_(is_pipe), read_end_(read_end) {}
  ~FdObject() override;
  FdObject(const FdObject&) = delete;
  FdObject& operator=(const FdObject&) = delete;

  int fd() const { return fd_; }
  bool is_pipe() const { return is_pipe_; }
  bool read_end() const { return read_end_; }

  // HANDLE_FLAG_* as set by SetHandleInformation; informational, since inheritance is decided by
  // the standard handles given to CreateProcessW.
  std::atomic<DWORD> handle_flags{0};

 private:
  int fd_;
  bool is_pipe_;
  bool read_end_;
};

}  // namespace port
