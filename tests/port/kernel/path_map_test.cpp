#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "port/kernel/utf8.h"
#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

using PathMapTest = TempPrefixTest;

TEST_F(PathMapTest, WindowsPathsLandInThePrefixDrives) {
  // The folder exists in mixed case so the case-insensitive lookup below has something to match.
  std::filesystem::create_directories(Prefix() + "/drive_c/Program Files (x86)/Mervox");
  struct Case {
    std::wstring windows;
    std::string linux;  // relative to the prefix unless it starts with '/'
  };
  const Case cases[] = {
      {L"C:\\mervox\\VEXLA_Online.exe", "drive_c/mervox/VEXLA_Online.exe"},
      {L"c:/mervox/", "drive_c/mervox"},
      {L"C:\\", "drive_c"},
      {L"C:\\a\\.\\b\\..\\c", "drive_c/a/c"},
      {L"C:\\\\double\\\\slashes", "drive_c/double/slashes"},
      // An existing level is found whatever case is asked for; missing levels keep theirs.
      {L"C:\\PROGRAM FILES (X86)\\mervox\\Vexla for iOS\\",
       "drive_c/Program Files (x86)/Mervox/Vexla for iOS"},
      {L"D:\\Apps\\x", "drive_d/Apps/x"},
      {L"Z:\\tmp\\file", "/tmp/file"},
      {L"z:\\", "/"},
      {L"\\\\?\\C:\\long", "drive_c/long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(port::ToUtf8(c.windows));
    // Expected paths starting with '/' are absolute Linux paths reached through Z:; the others are
    // joined to the prefix.
    const std::string expected = c.linux[0] == '/' ? c.linux : Prefix() + "/" + c.linux;
    EXPECT_EQ(port::PathMap::ToLinux(c.windows), expected);
  }
  EXPECT_EQ(port::PathMap::ToLinux(L""), "");
  // Empty input and UNC paths both map to an empty string.
  EXPECT_EQ(port::PathMap::ToLinux(L"\\\\server\\share"), "");
  // Drives other than C: appear when first used.
  struct stat st;
  // Mapping D:\Apps\x in the loop above is what created drive_d.
  EXPECT_EQ(stat((Prefix() + "/drive_d").c_str(), &st), 0);
}

TEST_F(PathMapTest, LinuxPathsComeBackAsDrivesOrZ) {
  struct Case {
    std::string linux;
    std::wstring windows;
  };
  const Case cases[] = {
      {Prefix() + "/drive_c/users/x/Desktop", L"C:\\users\\x\\Desktop"},
      {Prefix() + "/drive_d", L"D:\\"},
      {Prefix() + "/drive_c/a/../b", L"C:\\b"},
      {"/usr/bin/env", L"Z:\\usr\\bin\\env"},
      {"/", L"Z:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linux);
    EXPECT_EQ(port::PathMap::ToWindows(c.linux), c.windows);
  }
  // The prefix itself lies outside every drive_ folder, so it comes back under Z:.
  EXPECT_EQ(port::PathMap::ToWindows(Prefix()).rfind(L"Z:\\", 0), 0u);
}

TEST_F(PathMapTest, RootedAndRelativePathsFollowTheCurrentDirectory) {
  const std::string work = Prefix() + "/drive_c/work";
  std::filesystem::create_directories(work + "/Sub");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  // Relative names resolve against the Linux working directory, and sub finds the existing Sub
  // folder.
  EXPECT_EQ(port::PathMap::ToLinux(L"sub\\file.txt"), work + "/Sub/file.txt");
  EXPECT_EQ(port::PathMap::ToLinux(L"..\\other"), Prefix() + "/drive_c/other");
  // Restoring the directory afterwards keeps other tests unaffected.
  EXPECT_EQ(port::PathMap::ToLinux(L"\\top"), Prefix() + "/drive_c/top");  // the drive of the cwd
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(PathMapTest, FreshPrefixHasTheUsualFolders) {
  const std::string c = port::PathMap::Prefix() + "/drive_c";
  // PathMap's prefix is the one the fixture set up.
  EXPECT_EQ(port::PathMap::Prefix(), Prefix());
  for (const std::string& dir :
       {c + "/users/" + port::ToUtf8(port::PathMap::UserName()) + "/Desktop",
        c + "/windows/system32", c + "/Program Files (x86)"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  }
}

}  // namespace
