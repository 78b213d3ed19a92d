/*
 * Tests the paint manager's process-wide resource settings: how the resource path is normalised,
 * how a resource archive is chosen from memory or from a file, the instance and current paths, and
 * how Term clears the shared fonts, styles and attribute lists. Each test begins and ends with
 * Term followed by the skin settings reset, so nothing set in one test reaches the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/core/skin_settings.h"
#include "ui/host/paint_manager.h"

namespace Lattice {
namespace {

class ResourceSettings : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    CPaintManagerUI::Term();
    CSkinSettings::Reset();
  }
};

// A missing trailing backslash is added, so "C:\\skin" becomes "C:\\skin\\". A path that already
// ends in '/' is kept as it is, and an empty path stays empty instead of becoming a lone
// separator.
TEST_F(ResourceSettings, ResourcePathEndsWithASeparator) {
  const struct {
    LPCTSTR in;
    LPCTSTR out;
  } cases[] = {
      {L"Z:\\app\\skin", L"Z:\\app\\skin\\"},
      {L"Z:\\app\\skin\\", L"Z:\\app\\skin\\"},
      {L"C:\\skin", L"C:\\skin\\"},
      {L"C:\\skin\\", L"C:\\skin\\"},
      {L"skin/", L"skin/"},
      {L"C:/skin/", L"C:/skin/"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    CPaintManagerUI::SetResourcePath(c.in);
    EXPECT_STREQ(CPaintManagerUI::GetResourcePath(), c.out);
  }
}

TEST_F(ResourceSettings, FirstArchiveInMemoryStaysInForce) {
  std::ifstream file(LATTICE_SOURCE_DIR "/tests/host/application/skin.zip", std::ios::binary);
  // Outlives the archive, which is closed only in TearDown.
  static const std::vector<char> zip((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
  ASSERT_FALSE(zip.empty());
  CPaintManagerUI::SetResourceZip(const_cast<char*>(zip.data()),
                                  static_cast<unsigned>(zip.size()), L"pwd");
  // An archive held in memory reports the name "membuffer" instead of a file name.
  EXPECT_STREQ(CPaintManagerUI::GetResourceZip(), L"membuffer");
  EXPECT_STREQ(CPaintManagerUI::GetResourceZipPwd(), L"pwd");
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
  const HANDLE opened = CPaintManagerUI::GetResourceZipHandle();
  EXPECT_NE(opened, nullptr);

  static char not_a_zip[] = "not a zip";
  // sizeof counts the terminating null, so 10 bytes are passed here. Because an archive is already
  // open from memory, the call has no effect.
  CPaintManagerUI::SetResourceZip(not_a_zip, sizeof(not_a_zip), L"other");
  EXPECT_STREQ(CPaintManagerUI::GetResourceZipPwd(), L"pwd");  // ignored
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), opened);
}

TEST_F(ResourceSettings, ArchiveFileSettingIsSkippedWhenUnchanged) {
  CPaintManagerUI::SetResourceZip(L"skin.zip", false, L"one");
  EXPECT_STREQ(CPaintManagerUI::GetResourceZip(), L"skin.zip");
  EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
  // The file name and caching flag are the same as before, so the call changes nothing and the
  // password "one" survives.
  CPaintManagerUI::SetResourceZip(L"skin.zip", false, L"two");
  EXPECT_STREQ(CPaintManagerUI::GetResourceZipPwd(), L"one");
  // Cached: the file is opened now; a missing file leaves no handle.
  CPaintManagerUI::SetResourceZip(L"no-such-skin.zip", true, NULL);
  EXPECT_STREQ(CPaintManagerUI::GetResourceZip(), L"no-such-skin.zip");
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
}

TEST_F(ResourceSettings, InstancePathIsTheModuleFolder) {
  EXPECT_TRUE(CPaintManagerUI::GetInstancePath().IsEmpty());  // no module yet
  CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  wchar_t module[MAX_PATH] = {};
  ::GetModuleFileNameW(NULL, module, MAX_PATH);
  std::wstring folder(module);
  // Cutting the path after its last backslash keeps the separator, so "C:\\bin\\app.exe" becomes
  // "C:\\bin\\".
  folder.erase(folder.rfind(L'\\') + 1);
  EXPECT_EQ(std::wstring(CPaintManagerUI::GetInstancePath()), folder);
  // Setting the instance also makes that module the resource DLL.
  EXPECT_EQ(CPaintManagerUI::GetResourceDll(), ::GetModuleHandleW(NULL));
}

TEST_F(ResourceSettings, CurrentPathFollowsTheProcessDirectory) {
  // The current path belongs to the whole process, so it is saved here and put back afterwards for
  // the tests that follow.
  const CDuiString original = CPaintManagerUI::GetCurrentPath();
  CPaintManagerUI::SetCurrentPath(L"Z:\\tmp");
  EXPECT_STREQ(CPaintManagerUI::GetCurrentPath(), L"Z:\\tmp");
  CPaintManagerUI::SetCurrentPath(original);
}

}  // namespace
}  // namespace Lattice

namespace Lattice {
namespace {

// Term leaves nothing of the shared resource set behind: fonts, styles, attribute lists and the
// default font object go, so a later start begins empty.
TEST_F(ResourceSettings, TermEmptiesTheSharedResourceSet) {
  CPaintManagerUI manager;
  // The last argument marks the font as shared, which is why it is counted by
  // GetCustomFontCount(true).
  ASSERT_NE(nullptr, manager.AddFont(3, L"", 12, false, false, false, true));
  manager.AddStyle(L"s", L"bkcolor=\"#FF000000\"", true);
  manager.AddDefaultAttributeList(L"Button", L"height=\"20\"", true);
  ASSERT_EQ(1u, manager.GetCustomFontCount(true));
  CPaintManagerUI::Term();
  EXPECT_EQ(0u, manager.GetCustomFontCount(true));
  EXPECT_EQ(nullptr, manager.GetStyle(L"s"));
  EXPECT_EQ(nullptr, manager.GetDefaultAttributeList(L"Button"));
  // The default font info can still be reached after Term, but its font handle is null.
  EXPECT_EQ(nullptr, manager.GetDefaultFontInfo()->hFont);
}

}  // namespace
}  // namespace Lattice
