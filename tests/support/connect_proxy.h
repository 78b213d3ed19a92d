// A small HTTP proxy on loopback that only tunnels: it answers "CONNECT host:port" with 200 and
// then relays bytes both ways, one thread per connection. It records every CONNECT target, so a
// test can tell which requests went through it. Anything else is answered with 405.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ConnectProxy {
 public:
  // Listens on 127.0.0.1 at a free port. Port() is 0 when that failed.
  ConnectProxy();
  // Stops accepting, ends every tunnel and joins all threads.
  ~ConnectProxy();

  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>", as https_proxy takes it.
  std::string Url() const;

  // The CONNECT targets seen so far ("host:port"), in order.
  std::vector<std::string> Targets() const;
  // How many CONNECT requests named target.
  int Count(const std::string& target) const;

 private:
  void AcceptLoop();
  void Serve(int client);
  // Relays between the two sockets until one side closes or the proxy stops.
  void Relay(int client, int upstream);

  int m_listen = -1;
  int m_port = 0;
  int m_stop[2] = {-1, -1};  // a pipe: its read end becomes readable when the proxy stops
  std::thread m_acceptThread;

  mutable std::mutex m_mutex;
  std::vector<std::string> m_targets;
  std::vector<std::thread> m_tunnels;
};

}  // namespace testsupport
