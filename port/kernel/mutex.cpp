// Named mutexes as lock files, so that a second process sees the first one's mutex and a crashed
// owner's mutex disappears with it.
//
// Every process that holds a handle to the mutex keeps a shared flock on "<name>.lock". Whether the
// mutex already exists is the question "does anyone else hold a lock on it": an exclusive
// non-blocking attempt answers it. The attempt and the switch to the shared lock happen under an
// exclusive lock on "<name>.guard" so that two processes creating the mutex at once cannot both
// see it as new (converting a flock is not atomic).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "port/kernel/handle_table.h"
#include "port/kernel/unique_fd.h"
#include "port/kernel/utf8.h"
#include "port/win32.h"

namespace port {

namespace {

class MutexObject : public KernelObject {
 public:
  explicit MutexObject(int lock_fd = -1) : lock_fd_(lock_fd) {}

 private:
  UniqueFd lock_fd_;  // closing it drops the shared lock
};

std::string LockDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    struct stat st {};
    if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && ::access(runtime, W_OK) == 0)
      return std::string(runtime);
  }
  return "/tmp";
}

// One file name per mutex name; the user id keeps users of a shared /tmp apart.
std::string LockBase(const std::wstring& name) {
  std::string file = "lattice-mutex-" + std::to_string(::getuid()) + "-";
  for (char c : ToUtf8(name)) file += (c == '/' || c == '\0') ? '_' : c;
  return LockDirectory() + "/" + file;
}

int OpenLockFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Flock(int fd, int op) {
  int rc;
  do {
    rc = ::flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

}  // namespace port

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL /*bInitialOwner*/,
                           LPCWSTR lpName) {
  if (lpName == nullptr || *lpName == L'\0') {
    SetLastError(ERROR_SUCCESS);
    return port::HandleTable::Insert(std::make_shared<port::MutexObject>());
  }
  const std::string base = port::LockBase(lpName);
  if (base.size() > 4000) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  port::UniqueFd guard(port::OpenLockFile(base + ".guard"));
  port::UniqueFd lock(port::OpenLockFile(base + ".lock"));
  if (guard.get() < 0 || lock.get() < 0 || port::Flock(guard.get(), LOCK_EX) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const bool existed = port::Flock(lock.get(), LOCK_EX | LOCK_NB) != 0;
  const bool shared = port::Flock(lock.get(), LOCK_SH) == 0;
  port::Flock(guard.get(), LOCK_UN);
  if (!shared) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE handle = port::HandleTable::Insert(std::make_shared<port::MutexObject>(lock.release()));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
