// SHA-256 of the package computed on a thread of its own while the transfer goes on: the bytes are
// copied into a few fixed buffers and hashed there, so hashing overlaps receiving and writing
// instead of adding to the transfer's time. The thread starts with the first bytes fed: a
// download without an announced hash never has one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/sha256.h"

class StreamHasher {
 public:
  StreamHasher() = default;
  // Ends the thread (after the piece it is hashing); bytes still queued are dropped.
  ~StreamHasher();

  StreamHasher(const StreamHasher&) = delete;
  StreamHasher& operator=(const StreamHasher&) = delete;

  // Copies the bytes into the buffer being filled, queueing it for the thread once full; waits
  // only while every buffer is still queued.
  void Update(const void* data, size_t size);
  // The digest of everything fed since the start or the last Reset; starts over afterwards.
  Sha256::Digest Final();
  // Drops what was fed so far.
  void Reset();

 private:
  // Bytes in flight at most. Large buffers keep the hand-overs few: libcurl delivers a TLS
  // record (16 KiB) at a time.
  static constexpr size_t kBuffers = 4;
  static constexpr size_t kBufferSize = 512 * 1024;

  void Run();
  // With the lock held: the buffer being filled goes to the thread.
  void QueueFilling();
  // With the lock held: until the thread has hashed everything queued.
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::vector<unsigned char>> m_queued;
  std::vector<std::vector<unsigned char>> m_spare;
  std::vector<unsigned char> m_filling;  // the feeder's, outside the lock
  size_t m_buffers = 0;   // made so far, at most kBuffers
  bool m_hashing = false; // the thread holds a buffer outside the lock
  bool m_stop = false;
  Sha256 m_sha;           // the thread's, except while it is idle
  std::thread m_thread;
};
