/*
 * Checks the Win32 file calls against a temporary prefix in which drive C: is the drive_c folder.
 * Each test makes files through Windows paths and then looks at the Linux side with
 * std::filesystem or chmod, or works the other way round. The tests cover one-level directory
 * creation, attribute reports and deletion, wide fopen modes, MakeSureDirectoryPathExists, and the
 * system and temp directory queries. They also check the Windows error code each failure leaves in
 * GetLastError, and SetLastError(0) before a failing call proves that code came from that call.
 */
#include <sys/stat.h>

#include <filesystem>

#include "port/kernel/path_map.h"
#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

using FileSystemTest = TempPrefixTest;

TEST_F(FileSystemTest, CreateDirectoryMakesOneLevelWithWindowsErrors) {
  EXPECT_TRUE(CreateDirectoryW(L"C:\\mervox", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/mervox"));

  // The path differs from the existing folder only in case, so the existing name must be matched
  // case-insensitively to give ERROR_ALREADY_EXISTS.
  SetLastError(0);
  EXPECT_FALSE(CreateDirectoryW(L"C:\\MERVOX", nullptr));  // same folder in another case
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  SetLastError(0);
  // Only one level is made: a missing parent fails with ERROR_PATH_NOT_FOUND and no part of the
  // path is created, as the next check shows.
  EXPECT_FALSE(CreateDirectoryW(L"C:\\missing\\child", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(Prefix() + "/drive_c/missing"));
}

TEST_F(FileSystemTest, AttributesAndDeletion) {
  ASSERT_TRUE(CreateDirectoryW(L"C:\\d", nullptr));
  FILE* file = _wfopen(L"C:\\d\\pkg.exe", L"wb");
  ASSERT_NE(file, nullptr);
  fputs("payload", file);
  fclose(file);

  // A plain directory reports only FILE_ATTRIBUTE_DIRECTORY and a plain writable file only
  // FILE_ATTRIBUTE_ARCHIVE; the second lookup differs in case at both levels.
  EXPECT_EQ(GetFileAttributesW(L"C:\\d"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(L"c:\\D\\PKG.EXE"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  // Taking away every write bit on the Linux side is what adds FILE_ATTRIBUTE_READONLY.
  chmod((Prefix() + "/drive_c/d/pkg.exe").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesW(L"C:\\d\\pkg.exe"),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));

  struct Missing {
    const wchar_t* path;
    DWORD error;
  };
  // A missing last name gives ERROR_FILE_NOT_FOUND and a missing parent gives
  // ERROR_PATH_NOT_FOUND, and GetFileAttributesW and DeleteFileW must agree on both.
  for (const Missing& m : {Missing{L"C:\\d\\nothing.exe", ERROR_FILE_NOT_FOUND},
                           Missing{L"C:\\nowhere\\nothing.exe", ERROR_PATH_NOT_FOUND}}) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(m.path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), m.error);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(m.path));
    EXPECT_EQ(GetLastError(), m.error);
  }

  SetLastError(0);
  // DeleteFileW refuses a directory with ERROR_ACCESS_DENIED instead of removing it.
  EXPECT_FALSE(DeleteFileW(L"C:\\d"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(L"C:\\d\\pkg.exe"));
  EXPECT_EQ(GetFileAttributesW(L"C:\\d\\pkg.exe"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileSystemTest, WideOpenModesTruncateAppendAndRead) {
  // The first open truncates and writes one byte, and the two appends add one each, so the file
  // ends as three bytes; a truncating open in a later pass would leave fewer.
  for (const wchar_t* mode : {L"wb", L"ab", L"a"}) {
    FILE* file = _wfopen(L"C:\\log.txt", mode);
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    fclose(file);
  }
  // The ccs=UTF-8 suffix in the mode is accepted, and the read asks for 8 bytes but gets only the
  // 3 written.
  FILE* file = _wfopen(L"C:\\LOG.TXT", L"rt, ccs=UTF-8");
  ASSERT_NE(file, nullptr);
  char text[8] = {};
  EXPECT_EQ(fread(text, 1, sizeof text, file), 3u);
  fclose(file);
  EXPECT_STREQ(text, "xxx");
  // Opening for reading under missing folders gives null and creates nothing.
  EXPECT_EQ(_wfopen(L"C:\\no\\such\\file", L"rb"), nullptr);
}

TEST_F(FileSystemTest, MakeSureDirectoryPathExistsStopsAtTheLastBackslash) {
  // The settings folder is made with its trailing backslash; a last name without one is a file.
  EXPECT_TRUE(MakeSureDirectoryPathExists("C:\\mervox\\Vexla for iOS\\"));
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/mervox/Vexla for iOS"));
  EXPECT_TRUE(MakeSureDirectoryPathExists("C:\\a\\b\\Configures.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/a/b"));
  // Configures.ini is taken as a file name, so only a and b are made and no entry of that name
  // appears.
  EXPECT_FALSE(std::filesystem::exists(Prefix() + "/drive_c/a/b/Configures.ini"));
  EXPECT_TRUE(MakeSureDirectoryPathExists("C:\\mervox\\Vexla for iOS\\"));  // again: fine
  // Names pass through as UTF-8 bytes and land on disk as the same bytes.
  EXPECT_TRUE(MakeSureDirectoryPathExists("C:\\\xE5\xBE\xAE\\"));           // UTF-8 names
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/\xE5\xBE\xAE"));

  // A regular file where a folder is needed makes the call fail.
  WriteText(Prefix() + "/drive_c/blocker", "file");
  EXPECT_FALSE(MakeSureDirectoryPathExists("C:\\blocker\\x\\"));
}

TEST_F(FileSystemTest, SystemDirectoryReportsLengthOrNeededSize) {
  wchar_t buffer[MAX_PATH];
  // The result is the length without the terminator: 19 characters for C:\windows\system32.
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
  EXPECT_STREQ(buffer, L"C:\\windows\\system32");
  EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);  // no room for the terminator
  // A null buffer of size 0 also asks for the needed size, 19 + 1 = 20.
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 20u);
}

TEST_F(FileSystemTest, TempPathIsTheUsersFolderInThePrefix) {
  // The temp folder sits under the user name PathMap reports, and the attribute check below shows
  // the call leaves it existing as a directory.
  const std::wstring expected = L"C:\\users\\" + port::PathMap::UserName() + L"\\AppData\\Local\\Temp\\";
  const DWORD length = static_cast<DWORD>(expected.size());
  wchar_t buffer[MAX_PATH];
  ASSERT_EQ(GetTempPathW(MAX_PATH, buffer), length);
  EXPECT_EQ(std::wstring(buffer), expected);
  EXPECT_EQ(GetFileAttributesW(buffer), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // As with the system directory, a buffer of exactly the length is one short and the answer is
  // length + 1.
  EXPECT_EQ(GetTempPathW(length, buffer), length + 1);  // no room for the terminator
  EXPECT_EQ(GetTempPathW(0, nullptr), length + 1);
}

}  // namespace
