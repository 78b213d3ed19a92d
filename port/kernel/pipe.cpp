// Anonymous pipes and blocking handle I/O.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "port/include/kernel.h"
#include "port/kernel/errno_map.h"
#include "port/kernel/fd_object.h"

namespace port {

// Each FdObject owns its descriptor and closes it when the last reference goes, so a handle's fd
// stays open while any shared_ptr from the table is held.
FdObject::~FdObject() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace port

namespace {

// Rejects null and INVALID_HANDLE_VALUE with ERROR_INVALID_HANDLE before the table lookup.
std::shared_ptr<port::FdObject> GetFd(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return port::HandleTable::Get<port::FdObject>(handle);
}

// A write to a pipe without readers must fail with EPIPE, not kill the process: SIGPIPE is held
// back on this thread for the write and a pending one is consumed afterwards.
class SigpipeBlock {
 public:
  // Whether SIGPIPE was already pending is recorded before blocking, so the destructor consumes
  // only a signal this write produced.
  SigpipeBlock() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old_);
  }
  ~SigpipeBlock() {
    // A SIGPIPE raised while blocked stays pending and would be delivered when the mask is
    // restored. A zero-timeout sigtimedwait takes it off first, retrying if interrupted.
    if (raised_ && !was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec zero{0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    // The thread's previous mask comes back only after any pending SIGPIPE has been consumed;
    // reversing these two steps would deliver it.
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  void Raised() { raised_ = true; }

 private:
  sigset_t old_;
  bool was_pending_ = false;
  bool raised_ = false;
};

}  // namespace

BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe,
                       LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD nSize) {
  if (!hReadPipe || !hWritePipe) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fds[2];
  // Both ends are close-on-exec, so they reach a child only through explicit descriptor actions.
  if (pipe2(fds, O_CLOEXEC) != 0) return port::FailWithErrno(errno);
  // F_SETPIPE_SZ's result is ignored, so a refused size leaves the default capacity.
  if (nSize > 0) fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(nSize));  // a hint; may round up
  // The two ends differ only in the last constructor flag.
  auto read_end = std::make_shared<port::FdObject>(fds[0], true, true);
  auto write_end = std::make_shared<port::FdObject>(fds[1], true, false);
  // Both handles get HANDLE_FLAG_INHERIT when the attributes ask for inheritance, and 0 otherwise.
  const DWORD flags =
      lpPipeAttributes && lpPipeAttributes->bInheritHandle ? HANDLE_FLAG_INHERIT : 0;
  read_end->handle_flags = flags;
  write_end->handle_flags = flags;
  *hReadPipe = port::HandleTable::Insert(std::move(read_end));
  *hWritePipe = port::HandleTable::Insert(std::move(write_end));
  return TRUE;
}

BOOL WINAPI SetHandleInformation(HANDLE hObject, DWORD dwMask, DWORD dwFlags) {
  auto object = GetFd(hObject);
  if (!object) return FALSE;
  const DWORD old = object->handle_flags;
  // Only bits set in the mask change. With old 0x3, mask 0x1 and flags 0, the result is 0x2.
  object->handle_flags = (old & ~dwMask) | (dwFlags & dwMask);
  return TRUE;
}

BOOL WINAPI GetHandleInformation(HANDLE hObject, LPDWORD lpdwFlags) {
  auto object = GetFd(hObject);
  if (!object) return FALSE;
  if (lpdwFlags) *lpdwFlags = object->handle_flags;
  return TRUE;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto object = GetFd(hFile);
  if (!object) return FALSE;
  // Overlapped I/O is refused, and so is a null buffer with a nonzero length.
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A zero-length request succeeds without touching the descriptor.
  if (nNumberOfBytesToRead == 0) return TRUE;
  ssize_t n;
  do {
    // A single read call, so fewer bytes than requested is a success. Only EINTR is retried.
    n = read(object->fd(), lpBuffer, nNumberOfBytesToRead);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return port::FailWithErrno(errno);
  // End of file on a pipe means every writer has closed it, which is reported as
  // ERROR_BROKEN_PIPE. On other descriptors it is a success with 0 bytes read.
  if (n == 0 && object->is_pipe()) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto object = GetFd(hFile);
  if (!object) return FALSE;
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SigpipeBlock block;
  const auto* data = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  // Loops until every byte is written, so partial writes are continued. On failure the count
  // already written is still reported.
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(object->fd(), data + done, nNumberOfBytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Marks the SIGPIPE that this EPIPE write raised so that the block's destructor consumes it.
      if (errno == EPIPE) block.Raised();
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return port::FailWithErrno(errno);
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize,
                          LPDWORD lpBytesRead, LPDWORD lpTotalBytesAvail,
                          LPDWORD lpBytesLeftThisMessage) {
  auto object = GetFd(hNamedPipe);
  if (!object) return FALSE;
  if (!object->is_pipe()) {
    SetLastError(ERROR_BAD_PIPE);
    return FALSE;
  }
  int available = 0;
  // FIONREAD gives the bytes queued in the pipe without reading them.
  if (ioctl(object->fd(), FIONREAD, &available) != 0) return port::FailWithErrno(errno);
  if (available == 0 && object->read_end()) {
    // Nothing waiting and no writer left: the pipe is broken, as Windows reports it.
    pollfd p{object->fd(), POLLIN, 0};
    // A zero-timeout poll reporting POLLHUP on an empty read end means every writer is gone.
    if (poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) {
      SetLastError(ERROR_BROKEN_PIPE);
      return FALSE;
    }
  }
  DWORD copied = 0;
  if (lpBuffer && nBufferSize > 0 && available > 0 && object->read_end()) {
    // tee() duplicates pipe contents into a scratch pipe without consuming them.
    int scratch[2];
    if (pipe2(scratch, O_CLOEXEC | O_NONBLOCK) != 0) return port::FailWithErrno(errno);
    // At most nBufferSize bytes are duplicated. The scratch pipe and SPLICE_F_NONBLOCK keep tee
    // from waiting, and a failed tee leaves `copied` at 0 while the call still succeeds.
    const ssize_t teed = tee(object->fd(), scratch[1], nBufferSize, SPLICE_F_NONBLOCK);
    if (teed > 0) {
      const ssize_t n = read(scratch[0], lpBuffer, static_cast<size_t>(teed));
      if (n > 0) copied = static_cast<DWORD>(n);
    }
    close(scratch[0]);
    close(scratch[1]);
  }
  if (lpBytesRead) *lpBytesRead = copied;
  if (lpTotalBytesAvail) *lpTotalBytesAvail = static_cast<DWORD>(available);
  // Pipes here carry a byte stream without message boundaries, so nothing is ever left of a
  // message.
  if (lpBytesLeftThisMessage) *lpBytesLeftThisMessage = 0;
  return TRUE;
}
