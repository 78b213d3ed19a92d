/*
 * Reads a registry-export text hive into a flat list of keys, each with its values, and writes it
 * back in the same format. The constructor splits the UTF-8 text into lines, joins hex lines
 * continued with a backslash, and hands each line to ParseLine. ParseLine tracks the current
 * section and stores value lines through SetValue. Serialise writes the header and then each key
 * in list order, with every value formatted by ValueLine. Lookups compare paths and names ignoring
 * case, and a key also counts as existing when a listed subkey implies it.
 */
#include "port/kernel/registry_hive.h"

#include <cwchar>
#include <cwctype>

#include "port/include/kernel.h"
#include "port/kernel/name_case.h"
#include "port/kernel/utf8.h"

namespace port {
namespace {

// Compared with the whole line after leading blanks are stripped; Serialise writes it first.
constexpr wchar_t kHeader[] = L"Windows Registry Editor Version 5.00";

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Units go low byte first. Code points from 0x10000 become a surrogate pair: U+1F600 leaves
// 0xF600, giving 0xD83D then 0xDE00. A zero unit always ends the bytes, so empty text gives two
// zero bytes.
std::vector<BYTE> ToUtf16Le(const std::wstring& text) {
  std::vector<BYTE> bytes;
  auto unit = [&](uint32_t u) {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    bytes.push_back(static_cast<BYTE>((u >> 8) & 0xFF));
  };
  for (wchar_t c : text) {
    uint32_t cp = static_cast<uint32_t>(c);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  unit(0);
  return bytes;
}

// Every unit but the one terminating zero that ToUtf16Le writes: a string set with zero units
// inside reads back whole, as the registry keeps the bytes it was given.
std::wstring FromUtf16Le(const std::vector<BYTE>& bytes) {
  std::wstring text;
  // An odd last byte is dropped.
  size_t end = bytes.size() & ~size_t{1};
  if (end >= 2 && bytes[end - 2] == 0 && bytes[end - 1] == 0) end -= 2;
  for (size_t i = 0; i + 1 < end; i += 2) {
    uint32_t u = bytes[i] | (static_cast<uint32_t>(bytes[i + 1]) << 8);
    // A high surrogate is joined only with a low one that follows; any unpaired unit is kept as it
    // is.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < end) {
      uint32_t low = bytes[i + 2] | (static_cast<uint32_t>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    text.push_back(static_cast<wchar_t>(u));
  }
  return text;
}

// The type in "hex(N):" is hexadecimal, as regedit writes it (REG_QWORD is "hex(b)").
std::wstring HexType(DWORD type) {
  // Nine characters hold the eight hex digits of any 32-bit type plus the terminator.
  wchar_t digits[9];
  std::swprintf(digits, 9, L"%x", static_cast<unsigned>(type));
  return digits;
}

std::wstring Quote(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    // Only quote and backslash are escaped, and Unquote takes the character after any backslash
    // literally, so text round-trips.
    if (c == L'"' || c == L'\\') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

// Reads a quoted string at `pos` (on the opening quote); moves `pos` past the closing quote.
bool Unquote(const std::wstring& line, size_t& pos, std::wstring& out) {
  if (pos >= line.size() || line[pos] != L'"') return false;
  out.clear();
  for (size_t i = pos + 1; i < line.size(); ++i) {
    // A backslash as the last character is kept as text; no closing quote can follow it, so the
    // read fails.
    if (line[i] == L'\\' && i + 1 < line.size()) {
      out += line[++i];
    } else if (line[i] == L'"') {
      pos = i + 1;
      return true;
    } else {
      out += line[i];
    }
  }
  // Unterminated input returns false and leaves `pos` on the opening quote.
  return false;
}

bool HasControlCharacters(const std::wstring& text) {
  for (wchar_t c : text) {
    // Such text is written as hex(1), because a line break inside quotes would split the value
    // line when it is read back.
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::wstring HexData(const std::wstring& prefix, const std::vector<BYTE>& bytes) {
  std::wstring out = prefix;
  // The prefix counts toward the line width; continuation lines start at column 2 because of their
  // indent.
  size_t column = prefix.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    wchar_t hex[4];
    std::swprintf(hex, 4, L"%02x", bytes[i]);
    out += hex;
    column += 2;
    // No comma, and so no break, follows the last byte; empty bytes leave only the prefix.
    if (i + 1 < bytes.size()) {
      out += L',';
      ++column;
      if (column > 76) {  // regedit's line width, continued with a backslash
        out += L"\\\r\n  ";
        column = 2;
      }
    }
  }
  return out;
}

bool ParseHexBytes(std::wstring_view text, std::vector<BYTE>& bytes) {
  bytes.clear();
  size_t i = 0;
  while (i < text.size()) {
    // Commas and whitespace separate bytes, including the indent left from joined continuation
    // lines.
    while (i < text.size() && (text[i] == L',' || std::iswspace(static_cast<wint_t>(text[i])))) {
      ++i;
    }
    if (i >= text.size()) break;
    // Each byte must be exactly two hex digits. A lone or bad digit fails the whole list, and
    // ParseLine then drops the value.
    if (i + 1 >= text.size() || !std::iswxdigit(static_cast<wint_t>(text[i])) ||
        !std::iswxdigit(static_cast<wint_t>(text[i + 1]))) {
      return false;
    }
    bytes.push_back(
        static_cast<BYTE>(std::wcstoul(std::wstring(text.substr(i, 2)).c_str(), nullptr, 16)));
    i += 2;
  }
  return true;
}

std::wstring ValueLine(const RegistryValue& value) {
  std::wstring line = value.name.empty() ? L"@" : Quote(value.name);
  line += L'=';
  // REG_EXPAND_SZ always goes to hex(2), and a REG_SZ holding control characters to hex(1).
  if (value.type == REG_SZ && !HasControlCharacters(value.text)) {
    line += Quote(value.text);
  } else if (IsStringType(value.type)) {
    line += HexData(L"hex(" + HexType(value.type) + L"):", ToUtf16Le(value.text));
  } else if (value.type == REG_DWORD && value.bytes.size() == 4) {
    wchar_t dword[16];
    const uint32_t number = value.bytes[0] | (value.bytes[1] << 8) | (value.bytes[2] << 16) |
                            (static_cast<uint32_t>(value.bytes[3]) << 24);
    std::swprintf(dword, 16, L"dword:%08x", number);
    line += dword;
  } else if (value.type == REG_BINARY) {
    line += HexData(L"hex:", value.bytes);
  } else {
    line += HexData(L"hex(" + HexType(value.type) + L"):", value.bytes);
  }
  return line;
}

}  // namespace

RegistryHive::RegistryHive(std::wstring root, std::string_view utf8_text) : root_(std::move(root)) {
  std::wstring text = FromUtf8(utf8_text);
  // A leading byte order mark is dropped.
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  Key* current = nullptr;
  std::wstring pending;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    // Both LF and CRLF line endings are accepted.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!pending.empty()) {
      // The continuation's indent is stripped before joining. A joined line that again ends in a
      // backslash stays pending.
      size_t first = line.find_first_not_of(L" \t");
      line = pending + (first == std::wstring::npos ? L"" : line.substr(first));
      pending.clear();
    }
    // Hex data continues on the next line after a trailing backslash.
    if (!line.empty() && line.back() == L'\\' && line.find(L"=hex") != std::wstring::npos) {
      pending = line.substr(0, line.size() - 1);
      continue;
    }
    ParseLine(line, current);
  }
  // A file that ends on a continuation still has its last value read.
  if (!pending.empty()) ParseLine(pending, current);
}

void RegistryHive::ParseLine(const std::wstring& raw, Key*& current) {
  const size_t first = raw.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return;
  const std::wstring line = raw.substr(first);
  if (line[0] == L';' || line == kHeader) return;
  if (line[0] == L'[') {
    // Reset first, so values under a skipped section are dropped: another root, a deletion
    // "[-...]", or an unreadable header.
    current = nullptr;
    const size_t close = line.rfind(L']');
    if (close == std::wstring::npos || line.size() < 2 || line[1] == L'-') return;
    const std::wstring name = line.substr(1, close - 1);
    const size_t slash = name.find(L'\\');
    // The root name is compared ignoring case; a header without a backslash names the root itself.
    if (!SameNameIgnoringCase(name.substr(0, slash), root_)) return;
    const std::wstring path = slash == std::wstring::npos ? L"" : NormalisePath(name.substr(slash));
    if (path.empty()) return;  // the root needs no entry
    // `current` points into keys_ and stays valid for the value lines that follow, since SetValue
    // on an existing path adds no keys. The next section header replaces it.
    CreateKey(path);
    current = Find(path);
    return;
  }
  if (!current) return;
  RegistryValue value;
  size_t pos = 0;
  if (line[0] == L'@') {
    pos = 1;
  } else if (!Unquote(line, pos, value.name)) {
    return;
  }
  if (pos >= line.size() || line[pos] != L'=') return;
  const std::wstring data = line.substr(pos + 1);
  // Any text after the closing quote is ignored.
  if (!data.empty() && data[0] == L'"') {
    size_t at = 0;
    if (!Unquote(data, at, value.text)) return;
    value.type = REG_SZ;
  } else if (data.rfind(L"dword:", 0) == 0 && data.size() >= 7) {
    wchar_t* end = nullptr;
    // At least one hex digit must follow "dword:"; the number is stored as four bytes, low byte
    // first.
    const unsigned long number = std::wcstoul(data.c_str() + 6, &end, 16);
    if (end == data.c_str() + 6) return;
    value.type = REG_DWORD;
    for (int i = 0; i < 4; ++i) value.bytes.push_back(static_cast<BYTE>(number >> (8 * i)));
  } else if (data.rfind(L"hex", 0) == 0) {
    size_t colon = data.find(L':');
    if (colon == std::wstring::npos) return;
    value.type = REG_BINARY;
    // Bare "hex:" is REG_BINARY; "hex(N):" reads N as hexadecimal, so "hex(b)" is 11.
    if (data.size() > 4 && data[3] == L'(') {
      value.type = static_cast<DWORD>(std::wcstoul(data.c_str() + 4, nullptr, 16));
    }
    if (!ParseHexBytes(std::wstring_view(data).substr(colon + 1), value.bytes)) return;
    // String types keep text decoded from the UTF-16LE bytes, not the bytes themselves.
    if (IsStringType(value.type)) {
      value.text = FromUtf16Le(value.bytes);
      value.bytes.clear();
    }
  } else {
    return;  // "-" (a deletion) or something we cannot read
  }
  SetValue(current->path, std::move(value));
}

std::string RegistryHive::Serialise() const {
  std::wstring text = std::wstring(kHeader) + L"\r\n\r\n";
  // Keys are written in the order they were added, and CreateKey adds parents first, so each
  // parent precedes its children. An empty hive gives the header only.
  for (const Key& key : keys_) {
    text += L"[" + root_ + L"\\" + key.path + L"]\r\n";
    for (const RegistryValue& value : key.values) text += ValueLine(value) + L"\r\n";
    text += L"\r\n";
  }
  return ToUtf8(text);
}

std::wstring RegistryHive::NormalisePath(std::wstring_view path) {
  std::wstring out;
  size_t start = 0;
  // `<=` lets the level after the last backslash (or the whole path when there is none) be taken;
  // empty levels add nothing.
  while (start <= path.size()) {
    size_t slash = path.find(L'\\', start);
    if (slash == std::wstring_view::npos) slash = path.size();
    if (slash > start) {
      if (!out.empty()) out += L'\\';
      out += path.substr(start, slash - start);
    }
    start = slash + 1;
  }
  return out;
}

RegistryHive::Key* RegistryHive::Find(std::wstring_view path) {
  // Linear and case-insensitive; the first match wins.
  for (Key& key : keys_) {
    if (SameNameIgnoringCase(key.path, path)) return &key;
  }
  return nullptr;
}

const RegistryHive::Key* RegistryHive::Find(std::wstring_view path) const {
  return const_cast<RegistryHive*>(this)->Find(path);
}

bool RegistryHive::HasSubkeys(std::wstring_view path) const {
  for (const Key& key : keys_) {
    const std::wstring_view head = std::wstring_view(key.path).substr(0, path.size());
    // For the root, every listed key is a subkey. Otherwise the next character must be a
    // backslash: for "A\B", the key "A\B\C" counts and "A\BC" does not.
    if (path.empty() ? !key.path.empty()
                     : key.path.size() > path.size() && key.path[path.size()] == L'\\' &&
                           SameNameIgnoringCase(head, path)) {
      return true;
    }
  }
  return false;
}

bool RegistryHive::KeyExists(std::wstring_view path) const {
  return path.empty() || Find(path) || HasSubkeys(path);
}

bool RegistryHive::CreateKey(std::wstring_view path) {
  // The root is never listed, and a key already present in any case is not added twice.
  if (path.empty() || Find(path)) return false;
  const size_t slash = path.rfind(L'\\');
  // Parents come first: "A\B\C" on an empty hive adds A, then A\B, then A\B\C.
  if (slash != std::wstring_view::npos) CreateKey(path.substr(0, slash));
  keys_.push_back(Key{std::wstring(path), {}});
  return true;
}

void RegistryHive::DeleteKey(std::wstring_view path) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    // Only the key's own entry goes; its subkeys stay listed.
    if (SameNameIgnoringCase(keys_[i].path, path)) {
      keys_.erase(keys_.begin() + static_cast<long>(i));
      return;
    }
  }
}

std::wstring RegistryHive::StoredName(std::wstring_view path) const {
  const Key* key = Find(path);
  return key ? key->path : std::wstring(path);
}

const RegistryValue* RegistryHive::FindValue(std::wstring_view path, std::wstring_view name) const {
  const Key* key = Find(path);
  if (!key) return nullptr;
  for (const RegistryValue& value : key->values) {
    if (SameNameIgnoringCase(value.name, name)) return &value;
  }
  return nullptr;
}

void RegistryHive::SetValue(std::wstring_view path, RegistryValue value) {
  // Adds a missing key with its parents; the root is skipped because it is never listed.
  if (!path.empty()) CreateKey(path);
  Key* key = Find(path);
  if (!key) return;  // the root holds no values of ours
  for (RegistryValue& existing : key->values) {
    if (SameNameIgnoringCase(existing.name, value.name)) {
      // The old name is kept, so a value keeps its first case and its place in the list.
      value.name = existing.name;
      existing = std::move(value);
      return;
    }
  }
  key->values.push_back(std::move(value));
}

bool RegistryHive::DeleteValue(std::wstring_view path, std::wstring_view name) {
  Key* key = Find(path);
  // Returns false when the key is not listed or holds no value of that name.
  if (!key) return false;
  for (size_t i = 0; i < key->values.size(); ++i) {
    if (SameNameIgnoringCase(key->values[i].name, name)) {
      key->values.erase(key->values.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

}  // namespace port
