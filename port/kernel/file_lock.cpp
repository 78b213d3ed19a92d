#include "port/kernel/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "port/kernel/unique_fd.h"

namespace port {
namespace {

// Temporary files are ".<name>.tmp." plus six characters of mkostemp.
constexpr char kTempInfix[] = ".tmp.";
constexpr size_t kTempRandom = 6;

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Sibling(const std::string& path, const std::string& suffix) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return dir + "." + Name(path) + suffix;
}

// A writer killed between creating its temporary file and the rename leaves the file behind.
// Only the lock holder writes temporaries, so under the lock every one found is such a leftover.
void RemoveLeftoverTemporaries(const std::string& path) {
  const std::string folder = Folder(path);
  const std::string prefix = "." + Name(path) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const size_t length = std::strlen(entry->d_name);
    if (length == prefix.size() + kTempRandom &&
        std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

// Makes the rename itself durable: without it a crash of the machine (not just of the process)
// may bring back the old directory entry.
void SyncFolder(const std::string& path) {
  UniqueFd dir(open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // NOTE: the new contents are already in place and visible; a folder that cannot be synced
  // (some file systems refuse) only weakens durability across power loss, so it is not an error.
  if (dir.get() >= 0) fsync(dir.get());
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
  RemoveLeftoverTemporaries(path);
  std::string temp = Sibling(path, std::string(kTempInfix) + std::string(kTempRandom, 'X'));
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
  SyncFolder(path);
  error = 0;
  return true;
}

}  // namespace port
