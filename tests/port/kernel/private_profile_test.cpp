/*
 * Tests the private profile (INI file) calls on a file in a folder the fixture creates before each
 * test. Get wraps GetPrivateProfileStringW with a 128-character buffer and a default value. The
 * tests check the exact text written, with CRLF line ends and a blank line between sections,
 * case-insensitive matching of sections and keys, handling of blanks and quotes, deletion of keys
 * and sections, the null-separated key and section lists, short-buffer truncation, missing-file
 * errors, and that several threads writing at once keep every key.
 */
#include <filesystem>
#include <thread>
#include <vector>

#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

class PrivateProfileTest : public TempPrefixTest {
 protected:
  // The base SetUp must run first because it creates the prefix the folder is made in.
  void SetUp() override {
    TempPrefixTest::SetUp();
    ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\mervox\\Vexla for iOS\\"));
  }
  std::string File() const { return Prefix() + "/drive_c/mervox/Vexla for iOS/Configures.ini"; }

  static std::wstring Get(const wchar_t* section, const wchar_t* key,
                          const wchar_t* fallback = L"none") {
    wchar_t buffer[128];
    // The return value is ignored; only the copied string is checked.
    GetPrivateProfileStringW(section, key, fallback, buffer, 128, kIni);
    return buffer;
  }

  static constexpr const wchar_t* kIni = L"C:\\mervox\\Vexla for iOS\\Configures.ini";
};

TEST_F(PrivateProfileTest, WritesTheInstallerEntriesAsWindowsDoes) {
  EXPECT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(L"language", L"languagetype", L"1", kIni));  // same key
  // The second write matched the section and key in another case, so the first spelling stays and
  // the file has one entry.
  EXPECT_EQ(ReadText(File()), "[Platform]\r\nPlatform=\r\n\r\n[Language]\r\nLanguageType=1\r\n");
  EXPECT_EQ(Get(L"LANGUAGE", L"LanguageType"), L"1");
  // An empty value is stored and read back as empty, not as the default.
  EXPECT_EQ(Get(L"Platform", L"Platform"), L"");
}

TEST_F(PrivateProfileTest, EditsKeepOtherLinesAndDeleteKeysOrSections) {
  WriteText(File(), "; settings\n[A]\nx = 1\ny=\"quoted \"\n\n[B]\nz=3\n");
  EXPECT_EQ(Get(L"A", L"x"), L"1");                // blanks around '=' do not count
  EXPECT_EQ(Get(L"A", L"y"), L"quoted ");          // quotes are taken off
  EXPECT_EQ(Get(L"A", L"w", L"dflt  "), L"dflt");  // default loses trailing blanks
  // A missing key leaves ERROR_FILE_NOT_FOUND even though the file exists.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"new", L"n", kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"y", nullptr, kIni));     // delete a key
  EXPECT_TRUE(WritePrivateProfileStringW(L"B", nullptr, nullptr, kIni));  // delete a section
  // Untouched lines keep their spacing and comment, every line ends in CRLF once rewritten, and
  // the new key goes at the end of its section.
  EXPECT_EQ(ReadText(File()), "; settings\r\n[A]\r\nx = 1\r\nnew=n\r\n\r\n");

  wchar_t list[64];
  // With a null key the key names are listed, each ending in a null, followed by a final null; 6
  // counts x, new and their terminators but not the last null.
  EXPECT_EQ(GetPrivateProfileStringW(L"A", nullptr, L"", list, 64, kIni), 6u);
  EXPECT_EQ(std::wstring(list, 7), std::wstring(L"x\0new\0", 7));
  // With a null section as well, the section names are listed; only A remains, so the answer is 2.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"", list, 64, kIni), 2u);
  EXPECT_EQ(std::wstring(list, 3), std::wstring(L"A\0\0", 3));
}

TEST_F(PrivateProfileTest, ShortBuffersAndMissingFiles) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"abcdef", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"second", L"v", kIni));
  wchar_t buffer[4];
  // The value is cut to 3 characters plus a terminator, and the return is 3.
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"", buffer, 4, kIni), 3u);
  EXPECT_STREQ(buffer, L"abc");
  // A list that does not fit ends with two terminators and answers size - 2.
  EXPECT_EQ(GetPrivateProfileStringW(L"S", nullptr, L"", buffer, 4, kIni), 2u);
  EXPECT_EQ(std::wstring(buffer, 4), std::wstring(L"k\0\0\0", 4));
  // A missing key gives the default integer.
  EXPECT_EQ(GetPrivateProfileIntW(L"S", L"missing", 7, kIni), 7u);

  EXPECT_EQ(Get(L"S", L"k", L"d"), L"abcdef");
  wchar_t out[16];
  // A missing file returns the default, length 1, and sets ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"d", out, 16, L"C:\\absent.ini"), 1u);
  EXPECT_STREQ(out, L"d");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  SetLastError(0);
  // Writing does not create missing folders.
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", L"C:\\no folder\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(PrivateProfileTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread writes 25 distinct keys to the same section, and the check afterwards finds all
    // 100, so no write undoes another.
    writers.emplace_back([t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::wstring key = L"t" + std::to_wstring(t) + L"k" + std::to_wstring(k);
        WritePrivateProfileStringW(L"Race", key.c_str(), key.c_str(), kIni);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::wstring key = L"t" + std::to_wstring(t) + L"k" + std::to_wstring(k);
      EXPECT_EQ(Get(L"Race", key.c_str()), key);
    }
  }
  // No temporary files are left behind beside it.
  int entries = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(Prefix() + "/drive_c/mervox/Vexla for iOS")) {
    // Names starting with .Configures.ini. other than a .lock file would be temporary files left
    // over from a write.
    entries += entry.path().filename().string().find(".Configures.ini.") == 0 &&
               entry.path().extension() != ".lock";
  }
  EXPECT_EQ(entries, 0);
}

}  // namespace
