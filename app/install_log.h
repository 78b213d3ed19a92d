// The install log that support asks users for: "Vexla for iOS Setup.log" in the user's temporary
// folder, one timestamped line per stage of the install (addresses and where they came from, each
// request's status and size, the installer's command line and exit code, times taken). It never
// holds the body of a reply. Lines are appended across attempts and runs; a file that would grow
// past its cap first loses its older half.
//
// Every call is safe from any thread (the window's, a worker, a report thread); one process-wide
// lock orders the lines.
#pragma once

#include <cstddef>
#include <string>

class InstallLog {
 public:
  static constexpr size_t kDefaultCapBytes = 1024 * 1024;

  // A log at path (a Windows path) holding at most capBytes. An empty path means the product's
  // log in the temporary folder, looked up at each line (tests move the machine's prefix).
  explicit InstallLog(std::wstring path = {}, size_t capBytes = kDefaultCapBytes);

  InstallLog(const InstallLog&) = delete;
  InstallLog& operator=(const InstallLog&) = delete;

  // The product's log, shared by the whole process. Never destroyed: report threads may still
  // write while the process ends.
  static InstallLog& Product();
  // Where the product's log lies now.
  static std::wstring ProductPath();

  // Appends text (UTF-8, one line: a line break in it is written as a space) after the local
  // time. False when the file could not be written; the install never depends on its log.
  bool Line(const std::string& text);

  std::wstring Path() const;

 private:
  // Keeps the newer part of the file, from a line start, so that extra more bytes fit under the
  // cap. Called with the lock held.
  bool DropOlderHalf(const std::wstring& path, size_t extra);

  const std::wstring m_path;
  const size_t m_capBytes;
};

// One line in the product's log, printf-style. Texts are UTF-8: wide strings go through
// WideToUtf8 first, since "%ls" would depend on the C locale.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
