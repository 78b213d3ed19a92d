// Writes the settings file and the registry hive through the platform layer, for the crash and
// concurrency tests of the records.
//
//   records-writer count <start>        writes start+1, start+2, ... to both records until it is
//                                       killed; says "ready" on stdout before the first write
//   records-writer keys <tag> <count>   writes the keys <tag>0 ... <tag><count-1> to both records
//                                       and exits 0 when every write succeeded
//
// Counter values go to the settings file first and then to the registry, so after a kill the
// registry holds the settings file's value or the one before it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/win32.h"
#include "record_payload.h"

namespace {

bool WriteIni(const wchar_t* key, const std::wstring& value) {
  return WritePrivateProfileStringW(records::kIniSection, key, value.c_str(), records::kIniFile) != FALSE;
}

bool WriteRegistry(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

int Usage() {
  std::fputs("usage: records-writer count <start> | keys <tag> <count>\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // An orphan that nobody kills must not write forever.
  alarm(60);
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, records::kKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    std::fputs("records-writer: the registry key is missing\n", stderr);
    return 1;
  }
  if (mode == "count") {
    long long n = std::atoll(argv[2]);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
      const std::wstring value = records::Payload(++n);
      if (!WriteIni(records::kCounter, value) || !WriteRegistry(key, records::kCounter, value)) {
        std::fprintf(stderr, "records-writer: write %lld failed\n", n);
        return 1;
      }
    }
  }
  if (mode == "keys" && argc >= 4) {
    const std::wstring tag(argv[2], argv[2] + std::char_traits<char>::length(argv[2]));
    const int count = std::atoi(argv[3]);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
      const std::wstring name = tag + std::to_wstring(i);
      failures += !WriteIni(name.c_str(), name);
      failures += !WriteRegistry(key, name.c_str(), name);
    }
    RegCloseKey(key);
    return failures == 0 ? 0 : 1;
  }
  RegCloseKey(key);
  return Usage();
}
