/*
 * Runs the tunnelling proxy: the constructor binds a loopback listener on a port the kernel picks
 * and starts AcceptLoop on its own thread, which hands each accepted socket to a new Serve thread
 * kept in m_tunnels. Serve reads the request head, records the CONNECT target under m_mutex, dials
 * it with ConnectTo and hands both sockets to Relay. Every blocking poll also watches the read end
 * of m_stop, so the destructor's single write wakes all threads at once. The destructor joins the
 * accept thread before taking m_tunnels, so no tunnel thread is added while it joins them.
 */
#include "tests/support/connect_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

// Loops over partial sends until every byte is out; EINTR retries, and any other error or a
// zero-byte send returns false. MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in
// the test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Splits at the last colon, so "[::1]:443" keeps the inner colons of its host, whose brackets are
// then stripped for getaddrinfo. Returns -1 when there is no colon, the lookup fails or no address
// connects.
int ConnectTo(const std::string& target) {
  const size_t colon = target.rfind(':');
  if (colon == std::string::npos) return -1;
  std::string host = target.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), target.substr(colon + 1).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // The loop condition stops at the first address that connects; a failed one is closed and the
  // next is tried.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

}  // namespace

ConnectProxy::ConnectProxy() {
  // Each early return leaves m_port at 0 and starts no thread, so the destructor only closes what
  // was opened.
  if (pipe2(m_stop, O_CLOEXEC) != 0) return;
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return;
  const int yes = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding port 0 (from the zeroed address) lets the kernel choose a free port; getsockname reads
  // back which one.
  socklen_t length = sizeof address;
  if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 64) != 0 ||
      getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  m_port = ntohs(address.sin_port);
  // Started last, so the accept thread only runs once m_port and m_listen are set.
  m_acceptThread = std::thread([this] { AcceptLoop(); });
}

ConnectProxy::~ConnectProxy() {
  // One byte that nobody reads: every poll of the proxy sees the stop from now on.
  if (m_stop[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(m_stop[1], &byte, 1);
  }
  // Joined first: once the accept thread has ended, m_tunnels can no longer grow, so the
  // swapped-out list holds every tunnel thread.
  if (m_acceptThread.joinable()) m_acceptThread.join();
  std::vector<std::thread> tunnels;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    tunnels.swap(m_tunnels);
  }
  // Joined outside the lock, since Serve threads take m_mutex to record targets and would
  // otherwise block the join forever.
  for (auto& tunnel : tunnels) tunnel.join();
  if (m_listen >= 0) close(m_listen);
  for (int fd : m_stop) {
    if (fd >= 0) close(fd);
  }
}

std::string ConnectProxy::Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<std::string> ConnectProxy::Targets() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_targets;
}

int ConnectProxy::Count(const std::string& target) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(std::count(m_targets.begin(), m_targets.end(), target));
}

void ConnectProxy::AcceptLoop() {
  for (;;) {
    // No timeout: only a new connection or the stop pipe wakes the loop.
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop is checked before accepting, so a connection that is pending when the stop arrives
    // is not served.
    if (fds[1].revents) return;
    const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored under m_mutex because the destructor swaps m_tunnels under the same lock.
    m_tunnels.emplace_back([this, client] { Serve(client); });
  }
}

void ConnectProxy::Serve(int client) {
  // The request head, up to its blank line.
  std::string head;
  size_t end = std::string::npos;
  // Gives up past 16384 bytes, on the stop, on a poll failure or when the client closes; without a
  // blank line the client is just closed.
  while (end == std::string::npos && head.size() < 16384) {
    pollfd fds[2] = {{client, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0 || fds[1].revents) break;
    char buffer[4096];
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
    // Searching the whole head each time finds a terminator split across two reads.
    end = head.find("\r\n\r\n");
  }
  if (end == std::string::npos) {
    close(client);
    return;
  }
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const size_t space1 = line.find(' ');
  // For "CONNECT example:443 HTTP/1.1", space1 is 7 and space2 is 19, so the target is the 11
  // characters between them.
  const size_t space2 = line.find(' ', space1 + 1);
  // Any other method, or a request line without a second space, gets 405.
  if (line.compare(0, 8, "CONNECT ") != 0 || space2 == std::string::npos) {
    static const char kRefused[] = "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(client, kRefused, sizeof kRefused - 1);
    close(client);
    return;
  }
  const std::string target = line.substr(space1 + 1, space2 - space1 - 1);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before dialling, so a target that ends in 502 still shows in Targets() and Count().
    m_targets.push_back(target);
  }
  const int upstream = ConnectTo(target);
  if (upstream < 0) {
    static const char kBadGateway[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(client, kBadGateway, sizeof kBadGateway - 1);
    close(client);
    return;
  }
  static const char kEstablished[] = "HTTP/1.1 200 Connection established\r\n\r\n";
  // Bytes that arrived in the same reads as the head go upstream before relaying starts, so none
  // are lost.
  const std::string early = head.substr(end + 4);  // bytes the client sent past the head
  // Relaying starts only when both sends succeed; both sockets are closed below either way.
  if (SendAll(client, kEstablished, sizeof kEstablished - 1) && SendAll(upstream, early.data(), early.size())) {
    Relay(client, upstream);
  }
  close(upstream);
  close(client);
}

void ConnectProxy::Relay(int client, int upstream) {
  // Each direction ends on its own (a half-close is passed on); the tunnel ends when both have.
  bool fromClient = true, fromUpstream = true;
  while (fromClient || fromUpstream) {
    // A finished direction's slot gets fd -1, which poll skips, so it stops waking the loop while
    // the other direction drains.
    pollfd fds[3] = {{fromClient ? client : -1, POLLIN, 0}, {fromUpstream ? upstream : -1, POLLIN, 0},
                     {m_stop[0], POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // On the stop the tunnel ends at once without shutdowns; Serve closes both sockets.
    if (fds[2].revents) return;
    for (int side = 0; side < 2; ++side) {
      if (!fds[side].revents) continue;
      const int from = side == 0 ? client : upstream;
      const int to = side == 0 ? upstream : client;
      char buffer[64 * 1024];
      const ssize_t n = recv(from, buffer, sizeof buffer, 0);
      // Data that is fully forwarded keeps the direction open; a zero read, a read error or a
      // failed send falls through and ends it.
      if (n > 0 && SendAll(to, buffer, static_cast<size_t>(n))) continue;
      if (n < 0 && errno == EINTR) continue;
      // End of this direction (or an error): tell the other side that nothing more comes.
      shutdown(to, SHUT_WR);
      (side == 0 ? fromClient : fromUpstream) = false;
    }
  }
}

}  // namespace testsupport
