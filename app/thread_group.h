// Threads that nobody has to wait for, counted so that an owner who wants to can: the install
// job's workers and report threads. Shared (std::shared_ptr) by its owner and by every thread it
// started, so a thread that ends after its owner has gone still has it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ThreadGroup : public std::enable_shared_from_this<ThreadGroup> {
 public:
  static std::shared_ptr<ThreadGroup> Create();
  ~ThreadGroup();

  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Runs body on a new thread. False when no thread could be started; body is then not run.
  // Whatever body holds is released on its thread before the thread counts as ended.
  bool Start(std::function<void()> body);

  // Waits until no thread of the group runs, at most timeoutMs, and joins the ended ones. True
  // when none is left. Not for the group's own threads.
  bool WaitIdle(unsigned timeoutMs);

 private:
  ThreadGroup() = default;
  void Ended();

  std::mutex m_mutex;
  std::condition_variable m_idle;
  int m_running = 0;
  std::vector<std::thread> m_threads;
};
