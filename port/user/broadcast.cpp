// BroadcastSystemMessageW across processes. Every process that has a top-level window listens on a
// datagram socket in a per-user directory; a broadcast sends one datagram to each of them (and
// delivers to this process's own windows directly). A listener thread turns datagrams into sent
// messages for its process's top-level windows; it blocks in recv, so it costs nothing while idle.
#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "port/user/window_manager.h"

namespace {

struct Datagram {
  uint32_t message;
  uint32_t flags;
  uint64_t wparam;
  int64_t lparam;
  int32_t sender;
};

std::string Directory() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string base = dir && *dir ? dir : "/tmp";
  return base + "/lattice-broadcast-" + std::to_string(getuid());
}

std::string SocketPath(pid_t pid) { return Directory() + "/" + std::to_string(pid) + ".sock"; }

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void Deliver(const Datagram& d) {
  for (HWND h : port::user::WindowManager::Get().TopLevelsCopy()) {
    if (d.flags & BSF_POSTMESSAGE) {
      PostMessageW(h, d.message, static_cast<WPARAM>(d.wparam), static_cast<LPARAM>(d.lparam));
    } else {
      DWORD_PTR r;
      SendMessageTimeoutW(h, d.message, static_cast<WPARAM>(d.wparam), static_cast<LPARAM>(d.lparam),
                          SMTO_ABORTIFHUNG, 5000, &r);
    }
  }
}

void Listen(int fd) {
  for (;;) {
    Datagram d;
    ssize_t n = recv(fd, &d, sizeof d, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == sizeof d) Deliver(d);
  }
}

void RemoveOwnSocket() { unlink(SocketPath(getpid()).c_str()); }

}  // namespace

namespace port::user {

void EnsureBroadcastListener() {
  static std::once_flag once;
  std::call_once(once, [] {
    mkdir(Directory().c_str(), 0700);
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un addr;
    std::string path = SocketPath(getpid());
    unlink(path.c_str());
    if (!FillAddress(path, &addr) || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return;
    }
    std::atexit(RemoveOwnSocket);
    // The listener lives as long as the process; it owns `fd`.
    std::thread(Listen, fd).detach();
  });
}

}  // namespace port::user

long WINAPI BroadcastSystemMessageW(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wparam,
                                    LPARAM lparam) {
  if (recipients && *recipients && !(*recipients & BSM_APPLICATIONS)) return 1;
  if (recipients) *recipients = BSM_APPLICATIONS;
  Datagram d{msg, flags, static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam),
             static_cast<int32_t>(getpid())};
  if (!(flags & BSF_IGNORECURRENTTASK)) Deliver(d);

  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  if (DIR* dir = opendir(Directory().c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
      pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
      if (pid <= 0 || pid == getpid()) continue;
      sockaddr_un addr;
      std::string path = Directory() + "/" + name;
      if (!FillAddress(path, &addr)) continue;
      ssize_t n = sendto(fd, &d, sizeof d, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      // A socket nobody reads any more belongs to a process that ended without cleaning up.
      if (n < 0 && errno == ECONNREFUSED && kill(pid, 0) != 0) unlink(path.c_str());
    }
    closedir(dir);
  }
  close(fd);
  return 1;
}
