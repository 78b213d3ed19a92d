/*
 * Drives the Win32 registry calls against hives kept as regedit-style export text under the test
 * prefix, so each test can check the bytes on disk as well as what the calls return. The fixture
 * helpers wrap create, set and query, and the tests cover key and value name case, sizes counted
 * in 16-bit units, handle and access errors, the RegistryHive parser and serialiser on their own,
 * and several forked processes writing to one key at once.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "port/kernel/registry_hive.h"
#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

constexpr const wchar_t* kProductKey = L"Software\\mervox\\Vexla for iOS";

class RegistryTest : public TempPrefixTest {
 protected:
  std::string Hklm() const { return ReadText(Prefix() + "/HKLM.reg"); }

  // Returns nullptr when creation fails, because key starts out null; the EXPECT records the
  // failure without stopping the test.
  static HKEY Create(HKEY root, const wchar_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  static void SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The size counts the terminating null and two bytes per unit, so "abc" is stored as (3 + 1) *
    // 2 = 8 bytes.
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
  }

  static std::wstring QueryString(HKEY key, const wchar_t* name) {
    wchar_t buffer[300] = {};
    DWORD size = 600;  // Windows bytes: 300 characters
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
      return L"<none>";
    }
    return buffer;
  }
};

TEST_F(RegistryTest, InstallerRecordRoundTripsThroughTheExportFormat) {
  // The installer only opens the key; the package's own setup created it.
  HKEY key = nullptr;
  // Opening a key that does not exist fails and leaves the out-handle null.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, kProductKey, &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));

  // Opening with a different case proves that key names are matched case-insensitively.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\MERVOX\\vexla for ios", 0, KEY_ALL_ACCESS,
                          &key),
            ERROR_SUCCESS);
  // The whole 260-character buffer is written: 520 Windows bytes, zeros after the path.
  wchar_t install_dir[MAX_PATH] = L"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\";
  EXPECT_EQ(
      RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(install_dir), 520),
      ERROR_SUCCESS);
  // Little-endian bytes, so this is the DWORD 0x107; the export below shows dword:00000107.
  const BYTE count[4] = {7, 1, 0, 0};
  EXPECT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, count, 4), ERROR_SUCCESS);
  const std::wstring quote = L"say \"hi\"\nbye";
  // A null name writes the key's default value, exported as "@". The text holds a newline, so the
  // export writes it as hex(1) bytes with a backslash line continuation instead of a quoted
  // string.
  EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(quote.c_str()),
                           static_cast<DWORD>((quote.size() + 1) * 2)),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Each parent key gets its own empty section, and the key keeps the case it was created with,
  // not the case used to reopen it. Path stops at its terminator even though 520 bytes were
  // written.
  EXPECT_EQ(
      Hklm(),
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\mervox]\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\mervox\\Vexla for iOS]\r\n"
      "\"Path\"=\"C:\\\\Program Files (x86)\\\\mervox\\\\Vexla for iOS\\\\\"\r\n"
      "\"Count\"=dword:00000107\r\n"
      "@=hex(1):73,00,61,00,79,00,20,00,22,00,68,00,69,00,22,00,0a,00,62,00,79,00,65,00,\\\r\n"
      "  00,00\r\n\r\n");

  // Read back through a fresh parse of the file.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // "PATH" matches "Path", so value names are case-insensitive too; the comparison stops at
  // install_dir's first null.
  EXPECT_EQ(QueryString(key, L"PATH"), install_dir);
  // An empty name reads the same default value that a null name wrote.
  EXPECT_EQ(QueryString(key, L""), quote);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 0x107u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, QuerySizesFollowWindowsBytes) {
  HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Test");
  SetString(key, L"s", L"abc");
  DWORD type = 0;
  DWORD size = 0;
  // A null data pointer asks only for the size and type.
  EXPECT_EQ(RegQueryValueExW(key, L"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // (3 + 1) * 2
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
  // Six bytes cannot hold the eight that "abc" needs with its null, so the call must fail, report
  // 8 in size, and leave the buffer as it was.
  size = 6;  // room for three 16-bit units only
  EXPECT_EQ(RegQueryValueExW(key, L"s", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(buffer[0], L'x');  // nothing written
  // size now holds the 8 returned by the failed call, which is enough.
  EXPECT_EQ(RegQueryValueExW(key, L"s", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, L"abc");

  EXPECT_EQ(RegQueryValueExW(key, L"absent", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // Deleting "S" removes "s", so the second delete finds nothing.
  EXPECT_EQ(RegDeleteValueW(key, L"S"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, L"s"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // Values written under HKEY_CURRENT_USER leave HKLM.reg empty or absent, and ReadText returns ""
  // in both cases.
  EXPECT_EQ(ReadText(Prefix() + "/HKLM.reg"), "");  // the other hive is untouched
}

TEST_F(RegistryTest, HandleMisuseAndAccessRights) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\A");
  HKEY read_only = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\A", 0, KEY_READ, &read_only),
            ERROR_SUCCESS);
  const BYTE one[4] = {1, 0, 0, 0};
  // A handle opened with KEY_READ cannot write, even though key, opened for all access, still can.
  EXPECT_EQ(RegSetValueExW(read_only, L"v", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
  // Software holds the subkey A, so deleting it is refused.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software"), ERROR_ACCESS_DENIED);  // has subkeys

  // Deleted under an open handle: writes fail instead of bringing the key back.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\A"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, L"v", 0, REG_DWORD, one, 4), ERROR_KEY_DELETED);

  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // After the first close the handle is no longer valid, so a second close and any later use fail
  // the same way.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExW(key, L"v", 0, REG_DWORD, one, 4), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(read_only), ERROR_SUCCESS);
  HKEY out = nullptr;
  // HKEY_USERS is refused as a root, so this fails on the handle and not on the missing key "x".
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, L"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  // A pipe handle is not a key.
  HANDLE r = nullptr, w = nullptr;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  // The pipe end is a real handle of another kind, so the registry must reject it instead of
  // treating it as a key.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(r)), ERROR_INVALID_HANDLE);
  CloseHandle(r);
  CloseHandle(w);
}

TEST(RegistryHive, ReadsWhatRegeditWrites) {
  // The text opens with a UTF-8 byte order mark and has a comment line, a value split over two
  // lines with a backslash continuation, a "-" that removes a value, and a section under another
  // root.
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\App]\r\n"
      "\"Dir\"=\"C:\\\\Apps\\\\\"\r\n"
      "\"Esc\"=\"a\\\"b\"\r\n"
      "\"Exp\"=hex(2):25,00,41,00,\\\r\n"
      "  25,00,00,00\r\n"
      "\"Bin\"=hex:de,ad\r\n"
      "\"Gone\"=-\r\n"
      "[HKEY_CURRENT_USER\\Other]\r\n"
      "\"x\"=\"y\"\r\n";
  port::RegistryHive hive(L"HKEY_LOCAL_MACHINE", text);
  // Lookups ignore case in both the key path and the value name.
  const port::RegistryValue* dir = hive.FindValue(L"software\\vendor\\app", L"dir");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->text, L"C:\\Apps\\");
  ASSERT_NE(hive.FindValue(L"Software\\Vendor\\App", L"Esc"), nullptr);
  EXPECT_EQ(hive.FindValue(L"Software\\Vendor\\App", L"Esc")->text, L"a\"b");
  const port::RegistryValue* exp = hive.FindValue(L"Software\\Vendor\\App", L"Exp");
  ASSERT_NE(exp, nullptr);
  EXPECT_EQ(exp->type, static_cast<DWORD>(REG_EXPAND_SZ));
  // The hex(2) bytes are UTF-16LE: 25,00 41,00 25,00 spell "%A%", and the final 00,00 is the
  // terminator.
  EXPECT_EQ(exp->text, L"%A%");
  const port::RegistryValue* bin = hive.FindValue(L"Software\\Vendor\\App", L"Bin");
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->bytes, (std::vector<BYTE>{0xde, 0xad}));
  EXPECT_EQ(hive.FindValue(L"Software\\Vendor\\App", L"Gone"), nullptr);
  // Software\Vendor has no section of its own but exists as a parent of App.
  EXPECT_TRUE(hive.KeyExists(L"Software\\Vendor"));
  EXPECT_FALSE(hive.KeyExists(L"Other"));  // another root's key
  // What we write, we read back the same.
  EXPECT_EQ(port::RegistryHive(L"HKEY_LOCAL_MACHINE", hive.Serialise()).Serialise(),
            hive.Serialise());
}

// Several processes writing different values at once: each write is a read-modify-write under
// the hive's lock, so every value survives.
TEST_F(RegistryTest, ConcurrentProcessesLoseNothing) {
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, kProductKey));
  constexpr int kProcesses = 4;
  constexpr int kValues = 15;
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      alarm(60);  // a child that hangs dies instead of stalling the test
      HKEY key = nullptr;
      // The open result starts the failure count, so any error code other than ERROR_SUCCESS
      // counts as one failure, and the loop does not run without a key.
      int failures = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key);
      for (int v = 0; v < kValues && key; ++v) {
        // Names like "p2v14" are unique across the children, and each value holds its own name so
        // the parent can check it.
        const std::wstring name = L"p" + std::to_wstring(p) + L"v" + std::to_wstring(v);
        failures += RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(name.c_str()),
                                   static_cast<DWORD>((name.size() + 1) * 2)) != ERROR_SUCCESS;
      }
      // _exit leaves the child without running the test framework's exit handlers, which belong to
      // the parent.
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by the alarm, or one with any failed call, fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (int p = 0; p < kProcesses; ++p) {
    for (int v = 0; v < kValues; ++v) {
      const std::wstring name = L"p" + std::to_wstring(p) + L"v" + std::to_wstring(v);
      EXPECT_EQ(QueryString(key, name.c_str()), name);
    }
  }
  RegCloseKey(key);
}

}  // namespace
