/*
 * Builds each journal line in memory and appends it with a single write. ReadJournal splits lines
 * on tabs and reverses the escaping.
 */
#include "port/backend/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "port/kernel/utf8.h"

namespace port::backend {

bool WriteJournal(const char* kind, std::initializer_list<std::wstring> fields) {
  return WriteJournal(kind, std::vector<std::wstring>(fields));
}

bool WriteJournal(const char* kind, const std::vector<std::wstring>& fields) {
  const char* path = std::getenv("LATTICE_JOURNAL");
  // An unset or empty LATTICE_JOURNAL means no journal, so nothing is escaped or opened.
  if (!path || !*path) return false;
  std::wstring escaped;
  for (const std::wstring& f : fields) {
    // Every field is preceded by a tab, so the line is the kind followed by tab-field pairs, and
    // an empty field still leaves its tab.
    escaped += L'\t';
    for (wchar_t c : f) {
      if (c == L'\t') {
        escaped += L"\\t";
      } else if (c == L'\n') {
        escaped += L"\\n";
      } else if (c == L'\r') {
        escaped += L"\\r";
      } else if (c == L'\\') {
        escaped += L"\\\\";
      } else {
        escaped += c;
      }
    }
  }
  std::string line = kind;
  line += port::ToUtf8(escaped);
  line += '\n';
  // One write on an O_APPEND descriptor keeps lines of concurrent writers whole.
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ssize_t n = write(fd, line.data(), line.size());
  close(fd);
  return n == static_cast<ssize_t>(line.size());
}

std::vector<std::vector<std::wstring>> ReadJournal(const std::string& path) {
  std::vector<std::vector<std::wstring>> out;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Starts with one field, the kind, so a line without tabs yields one element.
    std::vector<std::wstring> fields(1);
    std::string cur;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\t') {
        fields.back() = port::FromUtf8(cur);
        fields.emplace_back();
        cur.clear();
      } else if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        cur += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
      } else {
        cur += c;
      }
    }
    fields.back() = port::FromUtf8(cur);
    out.push_back(std::move(fields));
  }
  return out;
}

}  // namespace port::backend
