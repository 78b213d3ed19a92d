// A TCP port on 127.0.0.1 that accepts every connection and never sends a byte: a TLS client's
// handshake there never completes, a plain-http client never gets a reply. The connections are
// held until Release (the simulation's reset) or Stop, at most kMaxHeld at a time.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SilentListener {
 public:
  static constexpr size_t kMaxHeld = 256;

  SilentListener() = default;
  ~SilentListener();

  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // Binds and listens on a free port and starts accepting. False (with a message in error) when
  // a socket cannot be made; nothing is left open then.
  bool Start(std::string& error);
  int Port() const { return m_port; }
  // Closes the connections held so far; the port goes on accepting.
  void Release();
  // Closes the port and every connection; the accepting thread has ended when this returns.
  void Stop();

 private:
  void Run();
  void Wake();

  int m_listen = -1;
  int m_wake = -1;  // eventfd that wakes the accepting thread
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;  // guards the fields below
  std::vector<int> m_held;
  bool m_stopping = false;
};
