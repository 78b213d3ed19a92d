// The machine's records as their fuzzers feed them, in a prefix that the caller points
// VEXLA_PREFIX at: bytes as the settings file, read and edited through the profile calls the
// installer uses; bytes as the user's registry hive, read by the hive reader and edited through
// the registry calls. The unit tests replay kept inputs through the same functions.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "port/kernel/path_map.h"
#include "port/kernel/registry_hive.h"
#include "port/win32.h"

namespace fuzz_input {

// A fresh machine prefix for the whole run (VEXLA_PREFIX), removed when the fuzzer exits.
inline std::filesystem::path MakeRunPrefix(const char* name) {
  static std::filesystem::path prefix;
  std::string folder = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) abort();
  prefix = folder;
  setenv("VEXLA_PREFIX", folder.c_str(), 1);
  port::PathMap::Reset();
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(prefix, ignored);
  });
  return prefix;
}

inline void WriteFileBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Splits a doubly terminated list of names; at most `limit` of them.
inline std::vector<std::wstring> NameList(const wchar_t* list, size_t limit) {
  std::vector<std::wstring> names;
  for (const wchar_t* p = list; *p != L'\0' && names.size() < limit; p += names.back().size() + 1) {
    names.emplace_back(p);
  }
  return names;
}

struct ProfileRun {
  bool wrote = false;
  bool readBack = false;   // the installer's value reads back as written
  bool othersKept = true;  // every other value read before the write reads the same after it
};

inline bool IsSection(const std::wstring& name, const wchar_t* wanted) {
  std::wstring lower = name;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower == wanted;
}

inline ProfileRun EditProfile(const std::filesystem::path& prefix, const uint8_t* data,
                              size_t size) {
  constexpr const wchar_t* kFile = L"C:\\mervox\\Vexla for iOS\\Configures.ini";
  // Enough for the usual file, and enumeration stays linear in the input.
  constexpr size_t kNames = 16;
  constexpr DWORD kChars = 4096;
  WriteFileBytes(prefix / "drive_c" / "mervox" / "Vexla for iOS" / "Configures.ini", data, size);

  struct Entry {
    std::wstring section, key, value;
  };
  std::vector<Entry> before;
  std::vector<wchar_t> sections(kChars), keys(kChars), value(kChars);
  ::GetPrivateProfileStringW(nullptr, nullptr, L"", sections.data(), kChars, kFile);
  for (const std::wstring& section : NameList(sections.data(), kNames)) {
    ::GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(), kChars, kFile);
    for (const std::wstring& key : NameList(keys.data(), kNames)) {
      ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", value.data(), kChars, kFile);
      if (!IsSection(section, L"language")) before.push_back({section, key, value.data()});
    }
    ::GetPrivateProfileIntW(section.c_str(), L"LanguageType", 0, kFile);
  }

  ProfileRun run;
  run.wrote = ::WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", kFile) != FALSE;
  ::GetPrivateProfileStringW(L"Language", L"LanguageType", L"", value.data(), kChars, kFile);
  run.readBack = run.wrote && std::wstring(value.data()) == L"1";
  for (const Entry& e : before) {
    ::GetPrivateProfileStringW(e.section.c_str(), e.key.c_str(), L"", value.data(), kChars, kFile);
    if (e.value != value.data()) run.othersKept = false;
  }
  return run;
}

struct HiveRun {
  bool stable = false;   // the written form reads back to the same written form
  bool wrote = false;
  bool readBack = false; // the installer's value reads back as written
};

inline HiveRun EditHive(const std::filesystem::path& prefix, const uint8_t* data, size_t size) {
  HiveRun run;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const port::RegistryHive hive(L"HKEY_CURRENT_USER", text);
  const std::string once = hive.Serialise();
  run.stable = port::RegistryHive(L"HKEY_CURRENT_USER", once).Serialise() == once;
  hive.FindValue(L"Software\\mervox\\Vexla for iOS", L"Path");

  WriteFileBytes(prefix / "HKCU.reg", data, size);
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\mervox\\Vexla for iOS", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return run;
  }
  static constexpr wchar_t kPath[] = L"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\";
  run.wrote = ::RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(kPath),
                               sizeof kPath) == ERROR_SUCCESS;
  wchar_t read[64] = {};
  DWORD type = 0;
  DWORD bytes = sizeof read;
  run.readBack = run.wrote &&
                 ::RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(read),
                                    &bytes) == ERROR_SUCCESS &&
                 type == REG_SZ && std::wstring(read) == kPath;
  ::RegCloseKey(key);
  return run;
}

}  // namespace fuzz_input
