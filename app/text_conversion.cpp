/*
 * Wraps MultiByteToWideChar and WideCharToMultiByte in two passes: the first measures, the second
 * converts into a std::string or std::wstring. The bounded forms then copy that text into the
 * caller's fixed buffer. A failed call, a null source or a size beyond INT_MAX gives empty text,
 * and each bounded function terminates any buffer that has room.
 */
#include "app/text_conversion.h"

#include <algorithm>
#include <climits>

#include "port/win32.h"

namespace {

// The platform's conversions count in int; longer texts are not the installer's.
bool FitsInt(size_t n) { return n <= static_cast<size_t>(INT_MAX); }

bool IsHighSurrogate(wchar_t c) {
  return sizeof(wchar_t) == 2 && static_cast<unsigned>(c) >= 0xD800 && static_cast<unsigned>(c) <= 0xDBFF;
}

}  // namespace

size_t Utf8ToWide(const char* src, wchar_t* dst, size_t capacity) {
  if (!dst || capacity == 0) return 0;
  // The buffer is terminated first, so every early return below leaves an empty string.
  dst[0] = 0;
  if (!src || !*src) return 0;
  const size_t bytes = std::char_traits<char>::length(src);
  if (!FitsInt(bytes)) return 0;
  const int units = MultiByteToWideChar(CP_UTF8, 0, src, static_cast<int>(bytes), nullptr, 0);
  if (units <= 0) return 0;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, 0, src, static_cast<int>(bytes), wide.data(), units) != units) return 0;
  size_t n = std::min(wide.size(), capacity - 1);
  // A character outside the basic plane is two units where wchar_t has 16 bits: keep both or none.
  if (n > 0 && n < wide.size() && IsHighSurrogate(wide[n - 1])) --n;
  wide.copy(dst, n);
  dst[n] = 0;
  return n;
}

size_t Utf8ToWide(const std::string& src, wchar_t* dst, size_t capacity) {
  return Utf8ToWide(src.c_str(), dst, capacity);
}

std::string WideToUtf8(const wchar_t* src) {
  if (!src || !*src) return std::string();
  const size_t units = std::char_traits<wchar_t>::length(src);
  if (!FitsInt(units)) return std::string();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, src, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, src, static_cast<int>(units), out.data(), bytes, nullptr, nullptr) != bytes) {
    return std::string();
  }
  return out;
}

size_t WideToUtf8(const wchar_t* src, char* dst, size_t capacity) {
  if (!dst || capacity == 0) return 0;
  const std::string text = WideToUtf8(src);
  size_t n = std::min(text.size(), capacity - 1);
  // Cut before the sequence that would not fit whole: back up over its continuation bytes and
  // its lead byte.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  // For example, "aé" is 61 C3 A9. With capacity 3, n starts at 2 on A9, a continuation byte, and
  // backs up over it and the lead byte C3, so only "a" is copied.
  text.copy(dst, n);
  dst[n] = 0;
  return n;
}

bool IsValidUtf8(const std::string& text) {
  if (text.empty()) return true;
  if (!FitsInt(text.size())) return false;
  // With MB_ERR_INVALID_CHARS, the measuring call returns 0 on any invalid sequence instead of
  // substituting U+FFFD.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) > 0;
}

void CopyBounded(wchar_t* dst, size_t capacity, const std::wstring& src) {
  if (!dst || capacity == 0) return;
  // A null or zero-sized buffer is left untouched; longer text is cut at capacity - 1 units.
  const size_t n = std::min(src.size(), capacity - 1);
  src.copy(dst, n);
  dst[n] = 0;
}
