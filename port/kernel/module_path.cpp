#include "port/kernel/module_path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace port::module {

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += extra + 1;
  }
  return out;
}

// FIXME: drive letters other than Z: belong to the prefix mapping of the kernel's path map; use
// it here once it exists so that paths inside the prefix come back as C:\... .
std::wstring ToWindowsPath(const std::string& linux_path) {
  std::wstring out = L"Z:";
  const std::wstring wide = FromUtf8(linux_path);
  for (wchar_t c : wide) out += c == L'/' ? L'\\' : c;
  if (out.size() == 2) out += L'\\';
  return out;
}

std::string ToLinuxPath(const std::wstring& windows_path) {
  std::wstring path = windows_path;
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  if (path.size() >= 2 && path[1] == L':' &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) {
    const wchar_t drive = static_cast<wchar_t>(path[0] | 0x20);
    std::wstring rest = path.substr(2);
    if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
    if (drive == L'z') return ToUtf8(rest);
    std::string prefix;
    if (const char* p = std::getenv("VEXLA_PREFIX"); p != nullptr && *p != '\0') {
      prefix = p;
    } else if (const char* d = std::getenv("XDG_DATA_HOME"); d != nullptr && *d != '\0') {
      prefix = std::string(d) + "/vexla";
    } else {
      const char* home = std::getenv("HOME");
      prefix = std::string(home != nullptr ? home : "") + "/.local/share/vexla";
    }
    return prefix + "/drive_" + static_cast<char>(drive) + ToUtf8(rest);
  }
  return ToUtf8(path);
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace port::module
