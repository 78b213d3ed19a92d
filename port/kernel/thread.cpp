// Threads, thread ids, waits and Sleep.

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "port/include/kernel.h"
#include "port/kernel/waitable.h"

namespace {

// CreateThread and GetCurrentThreadId share this counter, which starts at 1, so 0 in t_thread_id
// means no id has been given yet.
std::atomic<DWORD> g_next_thread_id{1};
// Set by ThreadMain for threads started here, or on first use by GetCurrentThreadId.
thread_local DWORD t_thread_id = 0;

// The state a thread shares with its handle; the running thread holds one reference, so the
// handle can be closed at once.
class ThreadObject : public port::Waitable {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}

  // The predicate covers spurious wakeups and an already finished thread, which returns
  // WAIT_OBJECT_0 at once, even for a zero timeout.
  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (milliseconds == INFINITE) {
      done_changed_.wait(lock, [&] { return done_; });
      return WAIT_OBJECT_0;
    }
    return done_changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [&] { return done_; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }

  // ThreadMain calls this once, after the routine returns; it wakes every waiter.
  void Finish(DWORD exit_code) {
    std::lock_guard<std::mutex> lock(mutex_);
    exit_code_ = exit_code;
    done_ = true;
    done_changed_.notify_all();
  }

  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(mutex_);
    // STILL_ACTIVE until Finish has run.
    return done_ ? exit_code_ : STILL_ACTIVE;
  }

  DWORD id() const { return id_; }

 private:
  const DWORD id_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  DWORD exit_code_ = 0;
};

// Allocated by CreateThread and then owned by the new thread; its shared_ptr keeps the
// ThreadObject alive after the handle is closed.
struct StartContext {
  std::shared_ptr<ThreadObject> thread;
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
};

void* ThreadMain(void* raw) {
  std::unique_ptr<StartContext> context(static_cast<StartContext*>(raw));
  // Set before the routine runs, so GetCurrentThreadId inside it returns the id the creator was
  // given.
  t_thread_id = context->thread->id();
  const DWORD exit_code = context->routine(context->parameter);
  // The context and its thread reference are freed when this function returns.
  context->thread->Finish(exit_code);
  return nullptr;
}

// Pthread attributes, destroyed on every path.
class ThreadAttributes {
 public:
  // ok_ records whether init succeeded, so only an initialised attribute object is destroyed.
  ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
  ~ThreadAttributes() {
    if (ok_) pthread_attr_destroy(&attr_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  bool ok() const { return ok_; }
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_;
  bool ok_ = false;
};

struct CrtStart {
  unsigned (*routine)(void*);
  void* argument;
};

// Adapts a CRT start routine to the Win32 signature and frees its block after reading it.
DWORD WINAPI CrtThreadMain(LPVOID raw) {
  std::unique_ptr<CrtStart> start(static_cast<CrtStart*>(raw));
  return start->routine(start->argument);
}

}  // namespace

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Threads always start running, so CREATE_SUSPENDED is refused.
  if (dwCreationFlags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  ThreadAttributes attributes;
  // The thread is detached, so it is never joined; waits and exit codes go through the
  // ThreadObject instead.
  if (!attributes.ok() ||
      pthread_attr_setdetachstate(attributes.get(), PTHREAD_CREATE_DETACHED) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (dwStackSize > 0) {
    // Windows rounds small stacks up; so do we, to what the platform accepts.
    const size_t minimum = 64 * 1024;
    // A request for 4096 bytes becomes 65536; a size of 0 keeps the platform default.
    pthread_attr_setstacksize(attributes.get(), dwStackSize < minimum ? minimum : dwStackSize);
  }
  auto thread = std::make_shared<ThreadObject>(g_next_thread_id++);
  auto context = std::make_unique<StartContext>(StartContext{thread, lpStartAddress, lpParameter});
  pthread_t native;
  // On failure `context` still owns the start block and frees it.
  if (pthread_create(&native, attributes.get(), ThreadMain, context.get()) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  context.release();  // the new thread owns it now
  if (lpThreadId) *lpThreadId = thread->id();
  // The handle table holds the second reference to the ThreadObject.
  return port::HandleTable::Insert(std::move(thread));
}

uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start_address)(void*),
                         void* arglist, unsigned initflag, unsigned* thrdaddr) {
  // Failures return 0; when CreateThread fails it has already set the last error.
  if (!start_address) return 0;
  auto start = std::make_unique<CrtStart>(CrtStart{start_address, arglist});
  DWORD id = 0;
  // initflag is passed as the creation flags, so CREATE_SUSPENDED fails here too.
  HANDLE handle = CreateThread(static_cast<LPSECURITY_ATTRIBUTES>(security), stack_size,
                               CrtThreadMain, start.get(), initflag, &id);
  if (!handle) return 0;
  start.release();  // CrtThreadMain owns it now
  if (thrdaddr) *thrdaddr = id;
  return reinterpret_cast<uintptr_t>(handle);
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = port::HandleTable::Get<ThreadObject>(hThread);
  if (!thread) return FALSE;
  // A null exit-code pointer still succeeds.
  if (lpExitCode) *lpExitCode = thread->ExitCode();
  return TRUE;
}

DWORD WINAPI GetCurrentThreadId() {
  // A thread not started through CreateThread gets the next id on its first call.
  if (t_thread_id == 0) t_thread_id = g_next_thread_id++;
  return t_thread_id;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
  } else if (dwMilliseconds == INFINITE) {
    // Never returns.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
  }
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto object = port::HandleTable::Get<port::Waitable>(hHandle);
  // Works for any waitable object in the table; an unknown handle gives WAIT_FAILED without
  // setting the last error.
  if (!object) return WAIT_FAILED;
  return object->Wait(dwMilliseconds);
}
