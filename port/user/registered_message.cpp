// RegisterWindowMessageW: the same name gives the same id in every process of the user. The ids
// live in a small text table ("0xC123 name" per line, UTF-8) next to the session's other runtime
// files, read and extended under an exclusive file lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "port/kernel/name_case.h"
#include "port/kernel/unique_fd.h"
#include "port/kernel/utf8.h"
#include "port/win32.h"

namespace {

std::string TablePath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string base = dir && *dir ? dir : "/tmp";
  return base + "/lattice-window-messages-" + std::to_string(getuid());
}

UINT Lookup(const std::string& name) {
  // Closing the descriptor on every path also releases the lock.
  port::UniqueFd f(open(TablePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (f.get() < 0 || flock(f.get(), LOCK_EX) != 0) return 0;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(f.get(), buf, sizeof buf)) > 0;) {
    text.append(buf, static_cast<size_t>(n));
  }
  std::set<UINT> used;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    UINT id = static_cast<UINT>(std::strtoul(line.c_str(), nullptr, 16));
    used.insert(id);
    if (line.compare(space + 1, std::string::npos, name) == 0) return id;
  }
  // FNV-1a of the name picks the first candidate; collisions probe upwards.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  UINT id = 0xC000 + (h % 0x4000);
  for (int tries = 0; used.count(id) && tries < 0x4000; ++tries) id = 0xC000 + ((id - 0xC000 + 1) % 0x4000);
  if (used.count(id)) return 0;
  char head[16];
  std::snprintf(head, sizeof head, "0x%04X ", id);
  std::string line = head + name + "\n";
  if (lseek(f.get(), 0, SEEK_END) < 0) return 0;
  if (write(f.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 0;
  return id;
}

}  // namespace

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex mu;
  static std::map<std::string, UINT>* cache = new std::map<std::string, UINT>();
  std::string key = port::ToUtf8(port::FoldCase(name));  // names match ignoring case
  if (key.find('\n') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(mu);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  UINT id = Lookup(key);
  if (!id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  (*cache)[key] = id;
  return id;
}
