#include "app/install_log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "port/win32.h"

namespace {

constexpr const wchar_t* kLogFileName = L"Vexla for iOS Setup.log";

// One lock for every log of the process: the product's log is written by several threads, and a
// test's log and the product's never share a file.
std::mutex& LogMutex() {
  static std::mutex* const mutex = new std::mutex;  // outlives report threads at process end
  return *mutex;
}

struct FileClose {
  void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileClose>;

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
  return text;
}

// -1 when the file cannot be opened (it is made by the first line).
long FileSize(const std::wstring& path) {
  File file(_wfopen(path.c_str(), L"rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  return std::ftell(file.get());
}

}  // namespace

InstallLog::InstallLog(std::wstring path, size_t capBytes) : m_path(std::move(path)), m_capBytes(capBytes) {}

InstallLog& InstallLog::Product() {
  static InstallLog* const log = new InstallLog;
  return *log;
}

std::wstring InstallLog::ProductPath() {
  wchar_t folder[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(folder) + kLogFileName;
}

std::wstring InstallLog::Path() const { return m_path.empty() ? ProductPath() : m_path; }

bool InstallLog::Line(const std::string& text) {
  std::string line = Timestamp() + " " + text;
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  line += '\n';

  std::lock_guard<std::mutex> lock(LogMutex());
  const std::wstring path = Path();
  if (path.empty()) return false;
  const long size = FileSize(path);
  if (size > 0 && static_cast<size_t>(size) + line.size() > m_capBytes && !DropOlderHalf(path, line.size())) {
    return false;
  }
  File file(_wfopen(path.c_str(), L"ab"));
  if (!file) return false;
  return std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
}

bool InstallLog::DropOlderHalf(const std::wstring& path, size_t extra) {
  std::string content;
  {
    File in(_wfopen(path.c_str(), L"rb"));
    if (!in) return false;
    char buffer[64 * 1024];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) content.append(buffer, n);
  }
  // The newer half of the cap, less room for the new line; it starts after the first line break
  // in the part dropped, so no line is cut.
  const size_t keep = m_capBytes / 2 > extra ? m_capBytes / 2 - extra : 0;
  size_t from = content.size() > keep ? content.size() - keep : 0;
  if (from > 0 && content[from - 1] != '\n') {
    const size_t lineEnd = content.find('\n', from);
    from = lineEnd == std::string::npos ? content.size() : lineEnd + 1;
  }
  // NOTE: rewritten in place under the process's lock; a crash in between loses old lines only.
  File out(_wfopen(path.c_str(), L"wb"));
  if (!out) return false;
  const size_t kept = content.size() - from;
  return std::fwrite(content.data() + from, 1, kept, out.get()) == kept;
}

void LogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  InstallLog::Product().Line(std::string(text.data(), static_cast<size_t>(length)));
}
