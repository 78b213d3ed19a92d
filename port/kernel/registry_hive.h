// One registry hive as text in the Windows Registry Editor 5.00 export format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\Software\mervox\Vexla for iOS]
//   "Path"="C:\\Program Files (x86)\\mervox\\Vexla for iOS\\"
//   "Count"=dword:00000001
//
// Strings are written with `"` and `\` escaped; a string holding line breaks or other control
// characters is written as hex(1), REG_EXPAND_SZ as hex(2), other types as hex(N) (UTF-16LE for
// the string forms, as regedit does). Key and value names ignore case and keep the case they were
// created with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "port/include/win_types.h"

namespace port {

struct RegistryValue {
  std::wstring name;  // empty for the default value ("@")
  DWORD type = 0;
  std::wstring text;        // REG_SZ and REG_EXPAND_SZ
  std::vector<BYTE> bytes;  // every other type
};

class RegistryHive {
 public:
  // `root` is the hive's name in the file ("HKEY_LOCAL_MACHINE"). Keys of other roots and lines
  // that cannot be read are skipped.
  RegistryHive(std::wstring root, std::string_view utf8_text);

  std::string Serialise() const;

  // Paths are relative to the root, levels separated by single backslashes; "" is the root,
  // which always exists. A key exists when it or one of its subkeys is listed.
  bool KeyExists(std::wstring_view path) const;
  bool HasSubkeys(std::wstring_view path) const;
  // Adds the key and its missing parents; false if it was there already.
  bool CreateKey(std::wstring_view path);
  void DeleteKey(std::wstring_view path);
  // The name as stored (its case), or `path` itself when it is not listed.
  std::wstring StoredName(std::wstring_view path) const;

  const RegistryValue* FindValue(std::wstring_view path, std::wstring_view name) const;
  // The key must exist; replaces a value of the same name in place.
  void SetValue(std::wstring_view path, RegistryValue value);
  bool DeleteValue(std::wstring_view path, std::wstring_view name);

  // Splits on backslashes and drops empty levels: "\A\\B\" is "A\B".
  static std::wstring NormalisePath(std::wstring_view path);

 private:
  struct Key {
    std::wstring path;
    std::vector<RegistryValue> values;
  };

  Key* Find(std::wstring_view path);
  const Key* Find(std::wstring_view path) const;
  void ParseLine(const std::wstring& line, Key*& current);

  std::wstring root_;
  std::vector<Key> keys_;
};

}  // namespace port
