// Read-modify-write of small text files (ini files, registry hives) that several threads and
// processes update: a FileLock serialises the writers, ReplaceFileContents makes each write
// atomic, so readers without the lock see either the old or the new file, never half of one.
#pragma once

#include <string>

namespace port {

class FileLock {
 public:
  // Blocks until this thread holds the lock of `path` (the lock file ".<name>.lock" beside it).
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be made (error() tells the errno).
  bool Held() const { return fd_ >= 0; }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The whole file; false with errno in `error` (ENOENT for a missing file).
bool ReadFileContents(const std::string& path, std::string& contents, int& error);

// Writes a temporary file beside `path`, syncs it, renames it over `path` and syncs the folder.
// The caller holds the FileLock of `path`: temporaries beside it that a killed writer left are
// removed first.
bool ReplaceFileContents(const std::string& path, const std::string& contents, int& error);

}  // namespace port
