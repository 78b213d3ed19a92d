#include "app/stream_hasher.h"

#include <cstring>

StreamHasher::~StreamHasher() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void StreamHasher::Update(const void* data, size_t size) {
  if (size == 0) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  if (m_spare.empty() && m_buffers < kBuffers) {
    m_spare.emplace_back();
    ++m_buffers;
  }
  m_changed.wait(lock, [this] { return !m_spare.empty(); });
  std::vector<unsigned char> buffer = std::move(m_spare.back());
  m_spare.pop_back();
  // The copy is made outside the lock: the thread may hash meanwhile.
  lock.unlock();
  buffer.resize(size);
  std::memcpy(buffer.data(), data, size);
  lock.lock();
  m_queued.push_back(std::move(buffer));
  lock.unlock();
  m_changed.notify_all();
}

Sha256::Digest StreamHasher::Final() {
  std::unique_lock<std::mutex> lock(m_mutex);
  WaitIdle(lock);
  return m_sha.Final();
}

void StreamHasher::Reset() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_queued.empty()) {
    m_spare.push_back(std::move(m_queued.front()));
    m_queued.pop_front();
  }
  WaitIdle(lock);
  m_sha.Reset();
}

void StreamHasher::WaitIdle(std::unique_lock<std::mutex>& lock) {
  m_changed.wait(lock, [this] { return m_queued.empty() && !m_hashing; });
}

void StreamHasher::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_queued.empty(); });
    if (m_queued.empty()) return;  // stopping, nothing left
    std::vector<unsigned char> buffer = std::move(m_queued.front());
    m_queued.pop_front();
    m_hashing = true;
    lock.unlock();
    m_sha.Update(buffer.data(), buffer.size());
    lock.lock();
    m_hashing = false;
    m_spare.push_back(std::move(buffer));
    m_changed.notify_all();
  }
}
