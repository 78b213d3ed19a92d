/*
 * Tests the language manager: per-window packages read from .lng files named after a markup file,
 * the static string table under the current language folder, and the reloading of registered
 * packages when the language changes. SetLanguage sets state shared by every manager, so each test
 * sets it before adding packages and TearDown clears it. SetUp writes all language files into the
 * skin folder before any test body runs.
 */
#include "skin_fixture.h"
#include "ui/core/lang_manager.h"

using namespace Lattice;

namespace {

class LangTest : public skin_test::SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // Id 1 appears twice, and the tests expect the first entry's text1. Id 3 carries only text2,
    // so GetString(3) is empty while GetStringExtra(3) returns it.
    Write("Lang/English/StringTable.lng",
          "<Language><String id=\"1\" text1=\"Choose a folder\" text2=\"extra\" text3=\"x\"/>"
          "<STRING id=\"1\" text1=\"duplicate\"/><String id=\"3\" text2=\"only two\"/>"
          "</Language>");
    // Each entry covers one case: a duplicate id 10, escaped angle brackets, an empty text, an
    // entry with no id, and a Label tag that is not read as a text entry.
    Write("Lang/English/MainFrame.lng",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n"
          "  <Text id=\"10\" text=\"Install now\" tooltip=\"Starts\" tipvalue=\"Folder\"/>\n"
          "  <Text id=\"10\" text=\"second\"/>\n"
          "  <TEXT id=\"11\" text=\"Read the &lt;licence&gt;\"/>\n"
          "  <Text id=\"12\" text=\"\"/>\n"
          "  <Text text=\"no id\"/>\n"
          "  <Label id=\"13\" text=\"not a text entry\"/>\n"
          "</Language>");
    Write("Lang/Chinese/MainFrame.lng",
          "<Language><Text id=\"10\" text=\"\xe7\xab\x8b\xe5\x8d\xb3\xe5\xae\x89\xe8\xa3\x85\"/>"
          "</Language>");
    // The root element is Languages rather than Language, so LoadResource refuses the file.
    Write("Lang/English/NoRoot.lng", "<Languages><Text id=\"1\" text=\"x\"/></Languages>");
  }
  void TearDown() override {
    // The language folder outlives the test, so it is cleared here to keep later tests from
    // reading these files.
    CLangManagerUI::SetLanguage(L"", L"");
    SkinFixture::TearDown();
  }
};

TEST_F(LangTest, PackageEntriesFirstOneWins) {
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  CLangManagerUI manager;
  // Packages are keyed by the markup file name, and the texts come from the matching .lng under
  // the language folder.
  CLangPackageUI* package = manager.AddPackage(L"MainFrame.xml");
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(package->GetSkinFile(), L"MainFrame.xml");
  EXPECT_EQ(manager.GetPackage(L"MainFrame.xml"), package);
  const struct {
    int id;
    const wchar_t *text, *tooltip, *tip;
  } cases[] = {
      {10, L"Install now", L"Starts", L"Folder"},
      {11, L"Read the <licence>", L"", L""},
      {12, L"", L"", L""},  // empty: the control keeps its markup text
      {13, L"", L"", L""},
      {0, L"", L"", L""},  // the entry without id is ignored
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(package->GetText(c.id), c.text) << c.id;
    EXPECT_STREQ(package->GetToolTip(c.id), c.tooltip) << c.id;
    EXPECT_STREQ(package->GetTipValue(c.id), c.tip) << c.id;
  }
  // AddText keeps an existing id and reports false, the same first-one-wins rule that the
  // duplicate id 10 in the file follows.
  EXPECT_FALSE(package->AddText(10, L"later"));
  EXPECT_TRUE(package->AddText(99, L"new"));
  // The same markup built again in this window gets no second package.
  EXPECT_EQ(manager.AddPackage(L"MainFrame.xml"), nullptr);
  EXPECT_EQ(manager.GetPackage(L"MainFrame.xml"), package);
}

TEST_F(LangTest, MissingFilesLeaveEmptyPackages) {
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  CLangManagerUI manager;
  // Both a missing .lng and one with the wrong root still yield a registered package, and every
  // text in it is empty.
  for (const wchar_t* name : {L"Missing.xml", L"NoRoot.xml"}) {
    CLangPackageUI* package = manager.AddPackage(name);
    ASSERT_NE(package, nullptr) << name;
    EXPECT_STREQ(package->GetText(1), L"");
  }
  CLangPackageUI direct;
  EXPECT_FALSE(direct.LoadResource(L"Lang\\English\\NoRoot.lng"));
  // LoadResource also takes markup text directly, and an id written as "0x10" is read as hex,
  // giving 16.
  EXPECT_TRUE(direct.LoadResource(L"<Language><Text id=\"0x10\" text=\"hex\"/></Language>"));
  EXPECT_STREQ(direct.GetText(16), L"hex");
}

// The file name is the folder, one backslash, and the markup path with only its last extension
// replaced by .lng. For example, "sub.dir\\Msg.Wnd.xml" becomes "sub.dir\\Msg.Wnd.lng". A name
// with no dot stays unchanged, and an empty folder leaves a leading backslash.
TEST_F(LangTest, LanguageFileNames) {
  const struct {
    const wchar_t *folder, *markup, *file;
  } cases[] = {
      {L"Lang\\English", L"MainFrame.xml", L"Lang\\English\\MainFrame.lng"},
      {L"Lang\\English\\", L"MainFrame.xml", L"Lang\\English\\MainFrame.lng"},
      {L"Lang\\English", L"sub.dir\\Msg.Wnd.xml", L"Lang\\English\\sub.dir\\Msg.Wnd.lng"},
      {L"Lang\\English", L"NoDot", L"Lang\\English\\NoDot"},
      {L"", L"MainFrame.xml", L"\\MainFrame.lng"},
  };
  for (const auto& c : cases) {
    CLangManagerUI::SetLanguage(c.folder, L"en");
    EXPECT_EQ(CLangManagerUI::LanguageFileFor(c.markup), c.file) << c.folder << " " << c.markup;
  }
}

TEST_F(LangTest, StringTableFollowsTheLanguage) {
  CLangManagerUI::SetLanguage(L"Lang\\English\\", L"en");  // trailing backslash not doubled
  EXPECT_EQ(CLangManagerUI::GetLangName(), L"en");
  EXPECT_STREQ(CLangManagerUI::GetString(1), L"Choose a folder");
  EXPECT_STREQ(CLangManagerUI::GetStringExtra(1), L"extra");
  EXPECT_STREQ(CLangManagerUI::GetString(2, L"default is ignored"), L"");
  EXPECT_STREQ(CLangManagerUI::GetString(3), L"");
  EXPECT_STREQ(CLangManagerUI::GetStringExtra(3), L"only two");
  CLangManagerUI::SetLanguage(L"Lang\\Chinese", L"chs");  // has no string table
  EXPECT_STREQ(CLangManagerUI::GetString(1), L"");
}

TEST_F(LangTest, ReloadSwitchesEveryRegisteredPackage) {
  CLangManagerUI manager;
  // Reloading with no registered packages must do nothing and register nothing.
  manager.ReloadLanguage();  // nothing registered yet
  EXPECT_EQ(manager.GetPackage(L"MainFrame.xml"), nullptr);

  UseMemoryArchive();  // as the program reads its skin
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  ASSERT_NE(manager.AddPackage(L"MainFrame.xml"), nullptr);
  ASSERT_NE(manager.AddPackage(L"MsgWnd.xml"), nullptr);
  EXPECT_STREQ(manager.GetPackage(L"MainFrame.xml")->GetText(10), L"Install now");

  // Once the folder changes, ReloadLanguage rereads each registered package from the new folder.
  // MsgWnd has no file in either language but stays registered.
  CLangManagerUI::SetLanguage(L"Lang\\Chinese", L"chs");
  manager.ReloadLanguage();
  ASSERT_NE(manager.GetPackage(L"MainFrame.xml"), nullptr);
  EXPECT_STREQ(manager.GetPackage(L"MainFrame.xml")->GetText(10), L"\u7acb\u5373\u5b89\u88c5");
  EXPECT_NE(manager.GetPackage(L"MsgWnd.xml"), nullptr);
  // ResetPackage drops every registered package, so lookups by name return null afterwards.
  manager.ResetPackage();
  EXPECT_EQ(manager.GetPackage(L"MainFrame.xml"), nullptr);
}

}  // namespace

namespace {

// The product's own skin, packed the way the program carries it.
TEST_F(LangTest, ProductSkinTexts) {
  // Copies the real skin from the source tree into the temporary folder with a shell cp, so this
  // test needs cp on the path.
  const std::string src = std::string(LATTICE_SOURCE_DIR) + "/skin";
  ASSERT_EQ(std::system(("cp -r '" + src + "/.' '" + (root_ / "skin").string() + "'").c_str()), 0);
  UseMemoryArchive();
  CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  EXPECT_STREQ(CLangManagerUI::GetString(1), L"Select the folder directory from below:");
  EXPECT_STREQ(CLangManagerUI::GetString(2), L"");
  CLangManagerUI manager;
  CLangPackageUI* main = manager.AddPackage(L"MainFrame.xml");
  ASSERT_NE(main, nullptr);
  EXPECT_STREQ(main->GetText(4), L"<User License Agreement>");
  EXPECT_STREQ(main->GetText(12), L"");
  CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  manager.ReloadLanguage();
  main = manager.GetPackage(L"MainFrame.xml");
  ASSERT_NE(main, nullptr);
  // The simplified Chinese text for id 2 must exist and differ from the English button text.
  EXPECT_STRNE(main->GetText(2), L"");
  EXPECT_STRNE(main->GetText(2), L"Install Now");
}

}  // namespace
