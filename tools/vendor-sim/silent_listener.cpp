/*
 * Holds idle TCP connections on a loopback port. Start opens the socket and an eventfd, then one
 * thread accepts into m_held until Stop sets m_stopping under the mutex and writes the eventfd to
 * interrupt its poll. Release and Stop close held connections from other threads under the same
 * mutex.
 */
#include "silent_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

SilentListener::~SilentListener() { Stop(); }

bool SilentListener::Start(std::string& error) {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The zeroed port lets the kernel choose a free one, which getsockname reads back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (m_listen < 0 || m_wake < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(m_listen, 64) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    error = "cannot open the silent port";
    // Stop closes whichever of the two descriptors did open.
    Stop();
    return false;
  }
  m_port = ntohs(addr.sin_port);
  m_thread = std::thread([this] { Run(); });
  return true;
}

void SilentListener::Run() {
  for (;;) {
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The eventfd is never read, so after a wake it stays readable; m_stopping, set before that
    // write, ends the loop.
    if (m_stopping) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // The oldest connection goes when too many are held: a client that waited that long has
    // long given up.
    if (m_held.size() >= kMaxHeld) {
      close(m_held.front());
      m_held.erase(m_held.begin());
    }
    m_held.push_back(connection);
  }
}

void SilentListener::Wake() {
  const uint64_t one = 1;
  // A full counter (never, in practice) already wakes the thread.
  if (write(m_wake, &one, sizeof one) < 0) return;
}

void SilentListener::Release() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (int connection : m_held) close(connection);
  m_held.clear();
}

void SilentListener::Stop() {
  if (m_thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    Wake();
    m_thread.join();
  }
  Release();
  if (m_listen >= 0) close(m_listen);
  if (m_wake >= 0) close(m_wake);
  // Resetting to -1 keeps a second Stop, such as the destructor's after an explicit one, from
  // closing them again.
  m_listen = m_wake = -1;
}
