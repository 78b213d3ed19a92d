#include <stdlib.h>

#include <filesystem>

#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

// A fresh prefix with a fixed login name, so the profile paths are known.
class SpecialFolderTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    const char* user = getenv("USER");
    old_user_ = user ? user : "";
    setenv("USER", "ada", 1);
    TempPrefixTest::SetUp();
  }
  void TearDown() override {
    TempPrefixTest::TearDown();
    if (old_user_.empty()) {
      unsetenv("USER");
    } else {
      setenv("USER", old_user_.c_str(), 1);
    }
  }
  std::string old_user_;
};

// The installer takes the desktop's drive letter for its package folder: it must be C:, and the
// folder must exist in a fresh prefix even when not asked to create it.
TEST_F(SpecialFolderTest, DesktopIsOnDriveCAndExists) {
  for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_DESKTOP}) {
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE));
    EXPECT_STREQ(path, L"C:\\users\\ada\\Desktop");
    EXPECT_EQ(GetFileAttributesW(path), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/users/ada/Desktop"));
  }
  // The package folder of the installer, made from that letter.
  wchar_t desktop[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
  const std::wstring folder = std::wstring(1, desktop[0]) + L":\\mervox";
  EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/mervox"));
}

TEST_F(SpecialFolderTest, MissingFolderNeedsTheCreateFlag) {
  wchar_t path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE));
  std::filesystem::remove_all(Prefix() + "/drive_c/users/ada/Desktop");
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE));
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, TRUE));
  EXPECT_TRUE(std::filesystem::is_directory(Prefix() + "/drive_c/users/ada/Desktop"));

  struct Case {
    int csidl;
    const wchar_t* path;
  };
  for (const Case& c :
       {Case{CSIDL_PROGRAM_FILESX86, L"C:\\Program Files (x86)"},
        Case{CSIDL_SYSTEM, L"C:\\windows\\system32"},
        Case{CSIDL_APPDATA | CSIDL_FLAG_CREATE, L"C:\\users\\ada\\AppData\\Roaming"}}) {
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, c.csidl, FALSE));
    EXPECT_STREQ(path, c.path);
  }
  SetLastError(0);
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x7777, TRUE));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}

}  // namespace
