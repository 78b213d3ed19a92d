// The two window markups as shipped: window settings, fonts, the controls the windows look up,
// the deliberate spelling quirks, and image descriptors that point into real pictures.
#include "skin_fixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>
#include <string>

namespace {

// Parses the named markup from the archive into the caller's document and returns its Window
// element. The document belongs to the caller because the returned node is valid only while that
// document lives. A parse failure is a non-fatal expectation; the returned node is then null, and
// callers that need a root assert on it.
pugi::xml_node Root(pugi::xml_document& doc, const char* markup) {
  const auto bytes = SkinFixture::Entry(markup);
  const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_full);
  EXPECT_TRUE(r) << markup << ": " << r.description();
  return doc.child("Window");
}

// Depth-first search under root for the first element whose name attribute equals name exactly.
// Returns a null node when none matches. An element without a name attribute reads as empty, so it
// never matches a non-empty name.
pugi::xml_node Named(pugi::xml_node root, const char* name) {
  return root.find_node(
      [&](pugi::xml_node n) { return std::string(n.attribute("name").value()) == name; });
}

TEST(SkinMarkup, WindowSettingsAndFonts) {
  struct Font {
    int id, size;
    bool underline, isDefault;
  };
  struct Window {
    const char* markup;
    const char* size;
    const char* caption;
    const char* shadowDarkness;
    std::vector<Font> fonts;
  };
  // Fonts are listed in document order: the i-th Font child is compared with the i-th entry, so
  // reordering the fonts in the markup fails even when the set stays the same.
  const Window windows[] = {
      {"MainFrame.xml",
       "600,400",
       "0,0,0,400",
       "122",
       {{0, 14, false, true},
        {1, 23, false, false},
        {2, 26, false, false},
        {3, 16, true, false},
        {4, 12, false, false},
        {5, 28, false, false},
        {6, 13, false, false},
        {7, 15, false, false},
        {8, 12, true, false}}},
      {"MsgWnd.xml", "400,195", "0,0,0,40", "150", {{0, 16, false, true}, {1, 14, false, false}}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.markup);
    pugi::xml_document doc;
    const pugi::xml_node root = Root(doc, w.markup);
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.attribute("size").value(), w.size);
    EXPECT_STREQ(root.attribute("caption").value(), w.caption);
    EXPECT_STREQ(root.attribute("showshadow").value(), "true");
    EXPECT_STREQ(root.attribute("shadowdarkness").value(), w.shadowDarkness);
    std::size_t i = 0;
    for (pugi::xml_node f : root.children("Font")) {
      // Asserting before indexing keeps an extra Font child from reading past the vector; the
      // count check after the loop catches one too few.
      ASSERT_LT(i, w.fonts.size());
      // as_int(-1) makes a missing id read as -1, so it cannot pass as the default font's id 0.
      EXPECT_EQ(f.attribute("id").as_int(-1), w.fonts[i].id);
      EXPECT_STREQ(f.attribute("name").value(), "微软雅黑");
      EXPECT_EQ(f.attribute("size").as_int(), w.fonts[i].size);
      EXPECT_EQ(f.attribute("underline").as_bool(), w.fonts[i].underline);
      EXPECT_EQ(f.attribute("default").as_bool(), w.fonts[i].isDefault);
      ++i;
    }
    EXPECT_EQ(i, w.fonts.size());
  }
}

TEST(SkinMarkup, ControlsTheWindowsLookUpExistWithTheirKinds) {
  struct Control {
    const char* markup;
    const char* name;
    const char* tag;
  };
  const Control controls[] = {
      {"MainFrame.xml", "page_home", "VerticalLayout"},
      {"MainFrame.xml", "page_install", "VerticalLayout"},
      {"MainFrame.xml", "page_finished", "VerticalLayout"},
      {"MainFrame.xml", "page_fail", "VerticalLayout"},
      {"MainFrame.xml", "btn_Close", "Button"},
      {"MainFrame.xml", "btn_Install", "Button"},
      {"MainFrame.xml", "opt_User", "Option"},
      {"MainFrame.xml", "btn_User", "Button"},
      {"MainFrame.xml", "btn_Alter", "Button"},
      {"MainFrame.xml", "edit_Installdir", "RichEdit"},
      {"MainFrame.xml", "btn_Reinstall", "Button"},
      {"MainFrame.xml", "btn_Offline", "Button"},
      {"MainFrame.xml", "btn_OfflinePatch", "Button"},
      {"MainFrame.xml", "btn_Run", "Button"},
      {"MainFrame.xml", "pro_Percent", "Progress"},
      {"MainFrame.xml", "lb_Percent", "Label"},
      {"MsgWnd.xml", "btn_Close", "Button"},
      {"MsgWnd.xml", "btn_confirm", "Button"},
      {"MsgWnd.xml", "btn_cancel", "Button"},
      {"MsgWnd.xml", "lb_Icon", "Label"},
  };
  // Named searches at any depth, so a control may sit anywhere under the root. The check is on the
  // element's tag, which is the control's kind.
  for (const Control& c : controls) {
    SCOPED_TRACE(std::string(c.markup) + " " + c.name);
    pugi::xml_document doc;
    const pugi::xml_node n = Named(Root(doc, c.markup), c.name);
    ASSERT_TRUE(n);
    EXPECT_STREQ(n.name(), c.tag);
  }
  pugi::xml_document doc;
  const pugi::xml_node root = Root(doc, "MainFrame.xml");
  // Only the home page starts visible and the other three start hidden. The user option starts
  // selected and the percentage label starts at "0%".
  EXPECT_STREQ(Named(root, "page_home").attribute("visible").value(), "true");
  for (const char* page : {"page_install", "page_finished", "page_fail"})
    EXPECT_STREQ(Named(root, page).attribute("visible").value(), "false") << page;
  EXPECT_STREQ(Named(root, "opt_User").attribute("selected").value(), "true");
  EXPECT_STREQ(Named(root, "lb_Percent").attribute("text").value(), "0%");
}

// The shipped main markup keeps its historical slips; the framework must cope with them, so the
// skin must go on containing them.
TEST(SkinMarkup, MainWindowKeepsItsSpellingQuirks) {
  pugi::xml_document doc;
  const pugi::xml_node root = Root(doc, "MainFrame.xml");
  // These three pages' bkimage values must end with a space inside the corner value. The home
  // page's value must match exactly, with no trailing space.
  for (const char* page : {"page_install", "page_finished", "page_fail"}) {
    const std::string bk = Named(root, page).attribute("bkimage").value();
    EXPECT_TRUE(bk.ends_with("corner='5,5,5,5 ")) << page << ": " << bk;
  }
  EXPECT_TRUE(Named(root, "page_home").attribute("bkimage").value() ==
              std::string("file='page_home.png' source='0,0,600,400' corner='5,5,5,5'"));
  // corser and vaule are misspelled attribute names that the markup keeps. The test requires them,
  // and requires that a correctly spelled value attribute is absent.
  for (const char* button : {"btn_Install", "btn_Run", "btn_Reinstall"})
    EXPECT_STREQ(Named(root, button).attribute("corser").value(), "hand") << button;
  EXPECT_STREQ(Named(root, "pro_Percent").attribute("vaule").value(), "33");
  EXPECT_FALSE(Named(root, "pro_Percent").attribute("value"));
  EXPECT_STREQ(Named(root, "btn_User").attribute("bindtablayoutname").value(), "maintab");
}

// Every image descriptor names a picture of the archive, and its source rectangle lies inside the
// picture on whole state cells.
TEST(SkinMarkup, ImageDescriptorsPointIntoTheirPictures) {
  // The first pattern captures the picture name; the second captures left, top, right and bottom
  // as unsigned integers.
  const std::regex file("file='([^']+)'");
  const std::regex source("source='(\\d+),(\\d+),(\\d+),(\\d+)'");
  std::set<std::string> used;
  for (const char* markup : {"MainFrame.xml", "MsgWnd.xml", "msg.xml"}) {
    pugi::xml_document doc;
    const pugi::xml_node root = Root(doc, markup);
    ASSERT_TRUE(root);
    // "//@*" selects every attribute in the document, whichever element carries it.
    for (pugi::xpath_node hit : root.select_nodes("//@*")) {
      const std::string value = hit.attribute().value();
      // Style values carry several descriptors; check each.
      for (std::sregex_iterator it(value.begin(), value.end(), file), end; it != end; ++it) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(std::string(markup) + ": " + value);
        used.insert(name);
        DecodedImage img;
        ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(name), img)) << name;
        // Only the text between this file= and the next one is searched for source=, so each
        // rectangle is checked against its own picture. A descriptor without a source only has to
        // decode.
        const std::string rest = value.substr(it->position() + it->length());
        std::smatch m;
        const std::string nextPart = rest.substr(0, rest.find("file='"));
        if (!std::regex_search(nextPart, m, source)) continue;
        const int l = std::stoi(m[1]), t = std::stoi(m[2]), r = std::stoi(m[3]),
                  b = std::stoi(m[4]);
        EXPECT_TRUE(l == 0 && r == img.width) << "source spans the full width";
        EXPECT_TRUE(t >= 0 && t < b && b <= img.height);
        // Example: a 160-row picture with source='0,40,W,80' has 40-row cells; 160 % 40 and 40 %
        // 40 are both 0, so it passes, while a top of 20 would fail the boundary check.
        EXPECT_EQ(img.height % (b - t), 0) << "state cells of equal height";
        EXPECT_EQ(t % (b - t), 0) << "source starts on a cell boundary";
      }
    }
  }
  // The sets are compared exactly, so a picture that is referenced but not listed, or listed but
  // no longer referenced, fails.
  const std::set<std::string> expected = {
      "common_choose.png", "page_home.png",   "page_install.png", "page_finished.png",
      "btn_close.png",     "btn_setup.png",   "btn_alter.png",    "btn_startrun.png",
      "pro_bk.png",        "pro_loading.png", "btn_dlgclose.png", "png_question.png",
      "btn_dlgyes.png",    "btn_dlgno.png"};
  EXPECT_EQ(used, expected);
}

}  // namespace
