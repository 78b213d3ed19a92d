#include "port/kernel/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "port/kernel/unique_fd.h"

namespace port {
namespace {

std::string Sibling(const std::string& path, const char* suffix) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + suffix;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
  const std::string lock_path = Sibling(path, ".lock");
  fd_ = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  // flock locks belong to the open file description, so this also excludes other threads of
  // this process, which open the lock file themselves.
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = errno;
    close(fd_);
    fd_ = -1;
    return;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}

bool ReadFileContents(const std::string& path, std::string& contents, int& error) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = errno;
    return false;
  }
  contents.clear();
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  error = 0;
  return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& contents, int& error) {
  std::string temp = Sibling(path, ".XXXXXX");
  UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    error = errno;
    return false;
  }
  struct stat st;
  const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (fchmod(fd.get(), mode) != 0 || !WriteAll(fd.get(), contents.data(), contents.size()) ||
      fsync(fd.get()) != 0) {
    error = errno;
    unlink(temp.c_str());
    return false;
  }
  if (close(fd.release()) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    unlink(temp.c_str());
    return false;
  }
  error = 0;
  return true;
}

}  // namespace port
