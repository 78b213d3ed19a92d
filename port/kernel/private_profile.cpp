// Private-profile (ini) files: UTF-8 text with CRLF lines. Edits keep every other line as it was
// (comments, blank lines, order); section and key names ignore case.

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "port/include/kernel.h"
#include "port/kernel/errno_map.h"
#include "port/kernel/file_lock.h"
#include "port/kernel/name_case.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"

namespace {

// Strips leading and trailing characters for which iswspace holds. An all-blank string gives an
// empty one.
std::wstring Trim(std::wstring_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return std::wstring(text.substr(begin, end - begin));
}

class ProfileText {
 public:
  // Lines split on LF, with one trailing CR removed from each and a leading BOM dropped. "a\r\nb"
  // and "a\r\nb\r\n" both give ["a", "b"], since no line is added after a final newline.
  explicit ProfileText(const std::string& utf8) {
    std::wstring text = port::FromUtf8(utf8);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      std::wstring line = text.substr(start, end - start);
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      lines_.push_back(std::move(line));
      start = end + 1;
    }
  }

  std::string Serialise() const {
    std::wstring text;
    // Every line, including the last, ends in CRLF. A file without a final newline gains one, and
    // an empty line list gives an empty string.
    for (const std::wstring& line : lines_) text += line + L"\r\n";
    return port::ToUtf8(text);
  }

  std::vector<std::wstring> Sections() const {
    std::vector<std::wstring> names;
    for (const std::wstring& line : lines_) {
      if (auto name = SectionName(line)) names.push_back(*name);
    }
    return names;
  }

  // Line range [first, end) of the section's body; nullopt when there is no such section.
  std::optional<std::pair<size_t, size_t>> FindSection(std::wstring_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
      auto name = SectionName(lines_[i]);
      if (!name || !port::SameNameIgnoringCase(*name, Trim(section))) continue;
      size_t end = i + 1;
      while (end < lines_.size() && !SectionName(lines_[end])) ++end;
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }

  std::vector<std::wstring> Keys(std::wstring_view section) const {
    std::vector<std::wstring> keys;
    if (auto range = FindSection(section)) {
      for (size_t i = range->first; i < range->second; ++i) {
        if (auto key = KeyOf(lines_[i])) keys.push_back(*key);
      }
    }
    return keys;
  }

  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const {
    auto range = FindSection(section);
    if (!range) return std::nullopt;
    for (size_t i = range->first; i < range->second; ++i) {
      auto name = KeyOf(lines_[i]);
      if (!name || !port::SameNameIgnoringCase(*name, Trim(key))) continue;
      // KeyOf only accepts lines that contain '=', so find cannot return npos here. A value
      // wrapped in matching quotes loses them: "\"x y\"" gives "x y", while "\"x'" is kept as it
      // is.
      std::wstring value = Trim(lines_[i].substr(lines_[i].find(L'=') + 1));
      if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') &&
          value.back() == value[0]) {
        value = value.substr(1, value.size() - 2);
      }
      return value;
    }
    return std::nullopt;
  }

  void DeleteSection(std::wstring_view section) {
    // The header sits at range->first - 1. Looping until FindSection fails removes duplicate
    // sections with the same name as well.
    while (auto range = FindSection(section)) {
      lines_.erase(lines_.begin() + static_cast<long>(range->first - 1),
                   lines_.begin() + static_cast<long>(range->second));
    }
  }

  void DeleteKey(std::wstring_view section, std::wstring_view key) {
    auto range = FindSection(section);
    if (!range) return;
    // Walks backwards so erasing a line never shifts one not yet visited. Every matching key line
    // goes, duplicates included.
    for (size_t i = range->second; i-- > range->first;) {
      auto name = KeyOf(lines_[i]);
      if (name && port::SameNameIgnoringCase(*name, Trim(key))) {
        lines_.erase(lines_.begin() + static_cast<long>(i));
      }
    }
  }

  void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const std::wstring wanted_key = Trim(key);
    auto range = FindSection(section);
    if (!range) {
      // A new section is separated from non-blank text by one blank line, and the trimmed key is
      // written with the value as given.
      if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
      lines_.push_back(L"[" + Trim(section) + L"]");
      lines_.push_back(wanted_key + L"=" + std::wstring(value));
      return;
    }
    size_t insert_at = range->first;
    for (size_t i = range->first; i < range->second; ++i) {
      auto name = KeyOf(lines_[i]);
      if (name && port::SameNameIgnoringCase(*name, wanted_key)) {
        // The first matching line is rewritten with its own key spelling, and any later duplicates
        // stay as they are.
        lines_[i] = *name + L"=" + std::wstring(value);
        return;
      }
      // New keys go after the last non-blank line, before trailing blank lines. For lines ["[s]",
      // "a=1", "", "[t]"], adding b puts "b=2" at index 2, ahead of the blank line.
      if (!Trim(lines_[i]).empty()) insert_at = i + 1;  // after the last non-blank line
    }
    lines_.insert(lines_.begin() + static_cast<long>(insert_at),
                  wanted_key + L"=" + std::wstring(value));
  }

 private:
  // "[ Name ]" gives "Name". A header without ']' takes the rest of the line as its name.
  static std::optional<std::wstring> SectionName(const std::wstring& line) {
    std::wstring trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != L'[') return std::nullopt;
    size_t close = trimmed.find(L']');
    return Trim(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  }

  static std::optional<std::wstring> KeyOf(const std::wstring& line) {
    std::wstring trimmed = Trim(line);
    // Comments (';') and headers are not keys. Lines without '=' are ignored as well.
    if (trimmed.empty() || trimmed[0] == L';' || trimmed[0] == L'[') return std::nullopt;
    size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return std::nullopt;
    return Trim(std::wstring_view(line).substr(0, equals));
  }

  std::vector<std::wstring> lines_;
};

// A bare file name lives in the Windows directory, as on Windows.
std::string ProfilePath(LPCWSTR file_name) {
  std::wstring name = file_name;
  // A name with no separator and no colon, such as "app.ini", becomes "C:\windows\app.ini".
  // Anything else is mapped as given.
  if (name.find_first_of(L"\\/") == std::wstring::npos && name.find(L':') == std::wstring::npos) {
    name = L"C:\\windows\\" + name;
  }
  return port::PathMap::ToLinux(name);
}

// Copies `text` (cut to size - 1) and returns the characters copied.
DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
  // Requires size of at least 1. With size 4, "hello" copies "hel" plus the terminator and returns
  // 3.
  const DWORD count = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
  std::char_traits<wchar_t>::copy(buffer, text.data(), count);
  buffer[count] = 0;
  return count;
}

// Copies a list of names, each terminated, with a final extra terminator; a list that does not
// fit is cut and still ends with two terminators, and the result is then size - 2.
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
  std::wstring list;
  for (const std::wstring& name : names) list += name + L'\0';
  // The `+ 1` is room for the final extra terminator. For {"ab", "c"}, the list "ab\0c\0" has 5
  // characters and needs size 6.
  if (list.size() + 1 <= size) {
    std::char_traits<wchar_t>::copy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    if (list.empty() && size >= 2) buffer[1] = 0;  // an empty list is still doubly terminated
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  // For {"ab", "c"} with size 4, "ab" is copied, two terminators follow, and 2 is returned.
  std::char_traits<wchar_t>::copy(buffer, list.data(), size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

}  // namespace

BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                       LPCWSTR lpFileName) {
  // A null file or section name fails unless all three strings are null.
  if (!lpAppName || !lpFileName) {
    // All null only asks to flush a cache we do not have.
    if (!lpAppName && !lpKeyName && !lpString) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = ProfilePath(lpFileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The lock covers the whole read-modify-write, so concurrent writers through this code do not
  // lose each other's edits.
  port::FileLock lock(path);
  if (!lock.Held()) {
    // A missing directory on the way to the file becomes ERROR_PATH_NOT_FOUND, and other lock
    // errors are translated from errno.
    SetLastError(lock.error() == ENOENT || lock.error() == ENOTDIR
                     ? ERROR_PATH_NOT_FOUND
                     : port::Win32ErrorFromErrno(lock.error()));
    return FALSE;
  }
  std::string contents;
  int error = 0;
  const bool exists = port::ReadFileContents(path, contents, error);
  // A missing file is treated as empty text, but any other read error fails.
  if (!exists && error != ENOENT) return port::FailWithErrno(error);
  ProfileText profile(contents);
  if (!lpKeyName) {
    // The key selects the operation: no key deletes the section, no value deletes the key, and
    // otherwise the value is set.
    profile.DeleteSection(lpAppName);
  } else if (!lpString) {
    profile.DeleteKey(lpAppName, lpKeyName);
  } else {
    profile.Set(lpAppName, lpKeyName, lpString);
  }
  const std::string updated = profile.Serialise();
  // When nothing changed, the file is not rewritten.
  if (exists && updated == contents) return TRUE;
  if (!exists && updated.empty()) return TRUE;  // deleting from no file leaves no file
  if (!port::ReplaceFileContents(path, updated, error)) return port::FailWithErrno(error);
  return TRUE;
}

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  // The default loses its trailing blanks, as Windows does.
  std::wstring fallback = lpDefault ? lpDefault : L"";
  while (!fallback.empty() && fallback.back() == L' ') fallback.pop_back();
  if (!lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return CopyOut(fallback, lpReturnedString, nSize);
  }
  std::string contents;
  int error = 0;
  const std::string path = ProfilePath(lpFileName);
  if (path.empty() || !port::ReadFileContents(path, contents, error)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // When the file cannot be read, section and key listings come back as an empty, doubly
    // terminated list, while a single value comes back as the default.
    if (!lpAppName || !lpKeyName) return CopyList({}, lpReturnedString, nSize);
    return CopyOut(fallback, lpReturnedString, nSize);
  }
  ProfileText profile(contents);
  if (!lpAppName) return CopyList(profile.Sections(), lpReturnedString, nSize);
  if (!lpKeyName) return CopyList(profile.Keys(lpAppName), lpReturnedString, nSize);
  if (auto value = profile.Value(lpAppName, lpKeyName)) {
    // Found values clear the last error. The fallback paths set ERROR_FILE_NOT_FOUND, even when
    // only the key is missing.
    SetLastError(ERROR_SUCCESS);
    return CopyOut(*value, lpReturnedString, nSize);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyOut(fallback, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                  LPCWSTR lpFileName) {
  wchar_t buffer[64];
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  // Values longer than 63 characters are cut to fit the buffer before parsing.
  GetPrivateProfileStringW(lpAppName, lpKeyName, L"", buffer, 64, lpFileName);
  if (!buffer[0]) return static_cast<UINT>(nDefault);
  // Base-10 parsing stops at the first non-digit: "12abc" gives 12, a value with no leading number
  // gives 0, and a negative number wraps through the cast to UINT.
  return static_cast<UINT>(std::wcstol(buffer, nullptr, 10));
}
