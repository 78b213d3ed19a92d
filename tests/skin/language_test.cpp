// The language files as the installer reads them from the archive: format, the texts of both
// languages, and their agreement with the markup's resource ids.
#include "skin_fixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>

namespace {

using TextMap = std::map<int, std::string>;

// Loads with pugi::parse_full, which keeps declarations, comments and processing instructions in
// the tree. The error string is always set to the parser's description, even on success, so
// callers can stream it into a failure message. Returns true only when parsing succeeded.
bool Parse(const std::vector<std::uint8_t>& bytes, pugi::xml_document& doc, std::string& error) {
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_full);
  error = r.description();
  return static_cast<bool>(r);
}

// "Text" entries by id; the first entry of an id wins, as in the installer.
TextMap Texts(const std::string& entry) {
  TextMap texts;
  pugi::xml_document doc;
  std::string error;
  // A parse failure is recorded but does not stop the test. The document then has no Language
  // child, the loop adds nothing and an empty map comes back, so the comparisons that follow fail
  // with a full diff instead of aborting.
  EXPECT_TRUE(Parse(SkinFixture::Entry(entry), doc, error)) << entry << ": " << error;
  // map::emplace leaves an existing key untouched, which is what makes the first entry of a
  // repeated id win. A missing or non-numeric id attribute reads as 0 through as_int, and a
  // missing text attribute reads as an empty string.
  for (pugi::xml_node n : doc.child("Language").children("Text"))
    texts.emplace(n.attribute("id").as_int(), n.attribute("text").value());
  return texts;
}

// Chinese product name, used as entry 1 of the Chinese main-window table below.
const char* const kChineseName = "Vexla iOS清理大师";

TEST(SkinLanguages, FilesParseWithTheirDeclarationsAsTheFormatWants) {
  struct File {
    const char* name;
    bool declaration;
  };
  // The two MainFrame language files must start without an XML declaration, while every other file
  // must start with one. Only the first five bytes are compared, so a declaration counts only when
  // it begins at byte zero.
  const File files[] = {
      {"Lang/English/MainFrame.lng", false},
      {"Lang/ChineseSimplified/MainFrame.lng", false},
      {"Lang/English/MsgWnd.lng", true},
      {"Lang/ChineseSimplified/MsgWnd.lng", true},
      {"Lang/English/StringTable.lng", true},
      {"Lang/ChineseSimplified/StringTable.lng", true},
      {"MainFrame.xml", true},
      {"MsgWnd.xml", true},
      {"msg.xml", true},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const auto bytes = SkinFixture::Entry(f.name);
    ASSERT_FALSE(bytes.empty());
    const std::string head(bytes.begin(), bytes.begin() + 5);
    EXPECT_EQ(head == "<?xml", f.declaration) << "starts with " << head;
    // Rejects a UTF-8 byte-order mark, recognised here by its first two bytes; a mark would also
    // move "<?xml" away from byte zero.
    EXPECT_FALSE(bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB) << "no byte-order mark";
    pugi::xml_document doc;
    std::string error;
    EXPECT_TRUE(Parse(bytes, doc, error)) << error;
    // Only the .lng files are required to have a Language root here; the markups' Window roots are
    // checked in the markup tests.
    if (std::string(f.name).ends_with(".lng")) {
      EXPECT_TRUE(doc.child("Language")) << "root element";
    }
  }
}

TEST(SkinLanguages, MainWindowTextsOfBothLanguages) {
  // Whole maps are compared, so an extra id, a missing id or any changed text fails. In both
  // languages ids 9 and 10 carry the same sentence and id 12 is empty.
  const TextMap english = {
      {1, "Vexla for iOS"},
      {2, "Install Now"},
      {3, "I have read and agree"},
      {4, "<User License Agreement>"},
      {5, "Install to:"},
      {6, "Alter"},
      {7, "Clean up data to make room for your device"},
      {8, "Clean up cache and improve speed of the device"},
      {9, "Multiple data erasing modes to fully guarantee data security"},
      {10, "Multiple data erasing modes to fully guarantee data security"},
      {11, "Installing,please wait..."},
      {12, ""},
      {13, "Installation is too slow?"},
      {14, "Download offline package"},
      {15, "Installation Complete"},
      {16, "imple to use, easy to use"},
      {17, "Run now"},
      {18, "Re-install"},
      {19, "installation failed"},
      {20, "Offline package"},
  };
  const TextMap chinese = {
      {1, kChineseName},
      {2, "立即安装"},
      {3, "我已阅读并同意"},
      {4, "《用户使用许可协议》"},
      {5, "安装到："},
      {6, "更改"},
      {7, "清理数据，为您的设备腾出空间"},
      {8, "清理缓存，提升设备运行速度"},
      {9, "多种数据擦除模式，全面保障数据安全"},
      {10, "多种数据擦除模式，全面保障数据安全"},
      {11, "正在安装中，请稍等..."},
      {12, ""},
      {13, "安装速度太慢？"},
      {14, "下载离线安装包"},
      {15, "安装完成"},
      {16, "简单易用、轻松上手"},
      {17, "立即体验"},
      {18, "重新安装"},
      {19, "安装失败"},
      {20, "离线安装包"},
  };
  // Texts yields an empty map when a file does not parse, so a broken file shows up here as every
  // expected entry missing.
  EXPECT_EQ(Texts("Lang/English/MainFrame.lng"), english);
  EXPECT_EQ(Texts("Lang/ChineseSimplified/MainFrame.lng"), chinese);
}

TEST(SkinLanguages, DialogTextsAndStringTables) {
  EXPECT_EQ(Texts("Lang/English/MsgWnd.lng"),
            (TextMap{{1, "Tips"}, {2, "Are you sure to exit?"}, {3, "YES"}, {4, "NO"}}));
  EXPECT_EQ(Texts("Lang/ChineseSimplified/MsgWnd.lng"),
            (TextMap{{1, "提示"}, {2, "您确定要退出安装吗？"}, {3, "是"}, {4, "否"}}));

  struct Table {
    const char* file;
    const char* text1;
  };
  // Each StringTable holds a single String with id 1. Its text1 is the language's own folder
  // prompt, while text2 and text3 are the same fixed values in both languages.
  for (const Table& t :
       {Table{"Lang/English/StringTable.lng", "Select the folder directory from below:"},
        Table{"Lang/ChineseSimplified/StringTable.lng", "从下面选文件夹目录:"}}) {
    SCOPED_TRACE(t.file);
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(Parse(SkinFixture::Entry(t.file), doc, error)) << error;
    const auto strings = doc.child("Language").children("String");
    // Exactly one String element is allowed; a second one fails here, before the attribute checks.
    ASSERT_EQ(std::distance(strings.begin(), strings.end()), 1);
    const pugi::xml_node s = *strings.begin();
    EXPECT_EQ(s.attribute("id").as_int(), 1);
    EXPECT_STREQ(s.attribute("text1").value(), t.text1);
    EXPECT_STREQ(s.attribute("text2").value(), "0002");
    EXPECT_STREQ(s.attribute("text3").value(), "0003");
  }
}

// Every control with a resource id finds an entry in both languages, and the markup's own (Chinese)
// text is the Chinese entry wherever both are given, so switching languages never changes meaning.
TEST(SkinLanguages, MarkupResourceIdsMatchTheLanguageFiles) {
  struct Pair {
    const char* markup;
    const char* base;
  };
  for (const Pair& p : {Pair{"MainFrame.xml", "MainFrame.lng"}, Pair{"MsgWnd.xml", "MsgWnd.lng"}}) {
    SCOPED_TRACE(p.markup);
    const TextMap english = Texts(std::string("Lang/English/") + p.base);
    const TextMap chinese = Texts(std::string("Lang/ChineseSimplified/") + p.base);
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(Parse(SkinFixture::Entry(p.markup), doc, error)) << error;
    // Counts the matched controls so that a query which finds nothing, for example after the
    // attribute is renamed, fails the check at the end instead of passing with nothing checked.
    int withIds = 0;
    // The XPath matches elements at any depth that carry a resourceid attribute.
    for (pugi::xpath_node hit : doc.select_nodes("//*[@resourceid]")) {
      const pugi::xml_node n = hit.node();
      const int id = n.attribute("resourceid").as_int();
      SCOPED_TRACE(n.attribute("name").value());
      ++withIds;
      // Asserting, not just expecting, stops at the first missing id, so chinese.at(id) below
      // never throws.
      ASSERT_TRUE(english.count(id)) << "id " << id;
      ASSERT_TRUE(chinese.count(id)) << "id " << id;
      const std::string markupText = n.attribute("text").value();
      // Skipped when either side is empty, so a control without markup text, or an id such as 12
      // whose entry is empty, only has to exist in both files.
      if (!markupText.empty() && !chinese.at(id).empty()) {
        EXPECT_EQ(markupText, chinese.at(id));
      }
    }
    EXPECT_GT(withIds, 0);
  }
}

}  // namespace
