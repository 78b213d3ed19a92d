#include "port/backend/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace port::backend {

namespace {

void AppendUtf8(std::string& out, wchar_t c) {
  auto u = static_cast<uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::wstring FromUtf8(const std::string& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else {
      cp = c & 0x07;
      extra = 3;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    out += static_cast<wchar_t>(cp);
  }
  return out;
}

}  // namespace

bool WriteJournal(const char* kind, std::initializer_list<std::wstring> fields) {
  const char* path = std::getenv("LATTICE_JOURNAL");
  if (!path || !*path) return false;
  std::string line = kind;
  for (const std::wstring& f : fields) {
    line += '\t';
    for (wchar_t c : f) {
      if (c == L'\t') {
        line += "\\t";
      } else if (c == L'\n') {
        line += "\\n";
      } else if (c == L'\r') {
        line += "\\r";
      } else if (c == L'\\') {
        line += "\\\\";
      } else {
        AppendUtf8(line, c);
      }
    }
  }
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
    std::vector<std::wstring> fields(1);
    std::string cur;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\t') {
        fields.back() = FromUtf8(cur);
        fields.emplace_back();
        cur.clear();
      } else if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        cur += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
      } else {
        cur += c;
      }
    }
    fields.back() = FromUtf8(cur);
    out.push_back(std::move(fields));
  }
  return out;
}

}  // namespace port::backend
