/*
 * Passes fed bytes to a worker thread, started on first use, through a pool of at most kBuffers
 * buffers. The feeder fills m_filling outside the lock and moves full buffers to m_queued. The
 * worker hashes one buffer outside the lock and returns it to m_spare, and m_changed wakes
 * whichever side is waiting. Final and Reset wait until the queue is empty and no buffer is out
 * being hashed, so the caller touches m_sha only while the worker is idle.
 */
#include "app/stream_hasher.h"

#include <algorithm>

StreamHasher::~StreamHasher() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void StreamHasher::Update(const void* data, size_t size) {
  auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // A capacity of 0 means no buffer is held. A buffer taken from m_spare keeps its reserved 512
    // KiB but also its old bytes, which is why it is cleared.
    if (m_filling.capacity() == 0) {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
      if (m_spare.empty() && m_buffers < kBuffers) {
        m_spare.emplace_back();
        m_spare.back().reserve(kBufferSize);
        ++m_buffers;
      }
      // This blocks only when all kBuffers buffers are queued or being hashed.
      m_changed.wait(lock, [this] { return !m_spare.empty(); });
      m_filling = std::move(m_spare.back());
      m_spare.pop_back();
      m_filling.clear();
    }
    const size_t piece = std::min(size, kBufferSize - m_filling.size());
    m_filling.insert(m_filling.end(), bytes, bytes + piece);
    bytes += piece;
    size -= piece;
    if (m_filling.size() == kBufferSize) {
      std::lock_guard<std::mutex> lock(m_mutex);
      QueueFilling();
    }
  }
}

void StreamHasher::QueueFilling() {
  if (m_filling.capacity() == 0) return;
  m_queued.push_back(std::move(m_filling));
  m_filling = {};
  m_changed.notify_all();
}

Sha256::Digest StreamHasher::Final() {
  std::unique_lock<std::mutex> lock(m_mutex);
  QueueFilling();
  WaitIdle(lock);
  return m_sha.Final();
}

void StreamHasher::Reset() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_filling.capacity() > 0) {
    m_spare.push_back(std::move(m_filling));
    m_filling = {};
  }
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
    if (m_stop) return;  // what is still queued is nobody's any more
    std::vector<unsigned char> buffer = std::move(m_queued.front());
    m_queued.pop_front();
    m_hashing = true;
    // Hashing runs without the lock so the feeder can fill the next buffer meanwhile; m_hashing
    // tells WaitIdle that a buffer is still out.
    lock.unlock();
    m_sha.Update(buffer.data(), buffer.size());
    lock.lock();
    m_hashing = false;
    m_spare.push_back(std::move(buffer));
    m_changed.notify_all();
  }
}
