#include "app/thread_group.h"

#include <chrono>
#include <exception>

std::shared_ptr<ThreadGroup> ThreadGroup::Create() { return std::shared_ptr<ThreadGroup>(new ThreadGroup); }

ThreadGroup::~ThreadGroup() {
  // Every thread held the group until its last step, so the others have ended their work and
  // join at once. The last holder may be one of the group's threads, which cannot join itself.
  for (auto& thread : m_threads) {
    if (!thread.joinable()) continue;
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

bool ThreadGroup::Start(std::function<void()> body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_running;
  try {
    m_threads.emplace_back([self = shared_from_this(), body = std::move(body)]() mutable {
      body();
      body = nullptr;
      self->Ended();
    });
  } catch (const std::exception&) {
    --m_running;
    return false;
  }
  return true;
}

void ThreadGroup::Ended() {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_running;
  m_idle.notify_all();
}

bool ThreadGroup::WaitIdle(unsigned timeoutMs) {
  std::vector<std::thread> ended;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_running == 0; })) return false;
    ended.swap(m_threads);
  }
  for (auto& thread : ended) thread.join();
  return true;
}
