// The product's two windows built from the packed skin archive in memory: window settings, fonts,
// the shared style, the page containers and named controls; tags of classes this build does not
// define are reported one message box each.
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/markup/builder_fixture.h"
#include "ui/controls/container.h"
#include "ui/controls/rich_edit.h"
#include "ui/markup/control_factory.h"

namespace builder_test {
namespace {

// Maps each byte to one wide character of the same value without UTF-8 decoding, so a multibyte
// name would come out as one wide character per byte.
std::wstring Widen(const char* utf8) {
  std::wstring out;
  for (const char* p = utf8; *p != '\0'; ++p) out += static_cast<wchar_t>(*p);  // ASCII tags
  return out;
}

// A tag counts as known when it is in the skip list or when the control factory can make "C" + tag
// + "UI"; for "Button" it asks for CButtonUI. The made control is held by unique_ptr and deleted
// on return, so the check keeps nothing.
bool Known(const std::wstring& tag) {
  static const std::set<std::wstring> kSkipped = {L"Font", L"Style", L"Default", L"Image",
                                                  L"Include", L"Import", L"Script"};
  if (kSkipped.count(tag) != 0) return true;
  std::unique_ptr<CControlUI> made(
      Lattice::CControlFactory::GetInstance()->CreateControl((L"C" + tag + L"UI").c_str()));
  return made != nullptr;
}

// The tags the builder must report for a markup source: unknown elements whose ancestors below
// the root are all known (an unknown element's subtree is skipped).
void Unknown(const pugi::xml_node& node, std::vector<std::wstring>& out) {
  // Tags are collected depth first in document order, the order in which ExpectReported compares
  // the message boxes; a repeated tag is collected once per occurrence.
  for (pugi::xml_node child : node.children()) {
    // Text, comments and other non-element nodes carry no tag and are passed over.
    if (child.type() != pugi::node_element) continue;
    const std::wstring tag = Widen(child.name());
    if (!Known(tag)) {
      out.push_back(tag);
      continue;
    }
    Unknown(child, out);
  }
}

// Each test loads the packed skin from disk into memory, builds one window through the fixture's
// manager_ and checks both the built tree and the message boxes the build raised.
class SkinBuildTest : public BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    std::ifstream in(LATTICE_SKIN_ZIP, std::ios::binary);
    // Reads the whole file as raw bytes; the braces give the end-of-stream iterator.
    archive_.assign(std::istreambuf_iterator<char>(in), {});
    // An empty buffer means a missing or unreadable archive; failing here stops the test before
    // anything is built.
    ASSERT_FALSE(archive_.empty()) << LATTICE_SKIN_ZIP;
    // The bytes stay in archive_ for the whole test and are handed over by pointer and size.
    CPaintManagerUI::SetResourceZip(archive_.data(), static_cast<unsigned>(archive_.size()));
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
  }
  void TearDown() override {
    BuilderFixture::TearDown();
    // The resource zip is reset only after the base teardown has run.
    CPaintManagerUI::SetResourceZip(L"", false);
  }

  CControlUI* BuildFile(const wchar_t* name) {
    Lattice::CDialogBuilder builder;
    // Builds by file name from the resource zip into manager_, and root_ keeps the result. On
    // failure the parser's error is printed with the failed expectation and nullptr is returned,
    // so callers must check it before use.
    root_ = builder.Create(name, nullptr, nullptr, &manager_, nullptr);
    EXPECT_NE(root_, nullptr) << builder.GetMarkup()->GetError();
    // Controls are initialised only for a tree that was built.
    if (root_ != nullptr) manager_.InitControls(root_);
    return root_;
  }

  // Works out the expected message boxes independently from the skin's source XML: one text per
  // tag that Unknown collects. For example, an unknown tag Foo in MainFrame.xml gives
  // "CDialogBuilder::_Parse Error\r\nFile: MainFrame.xml\r\nControl: Foo". The whole list, order
  // and repeats included, must equal MessageBoxes().
  void ExpectReported(const char* source, const wchar_t* file) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(LATTICE_SOURCE_DIR) + "/skin/" + source).c_str()));
    std::vector<std::wstring> tags;
    Unknown(doc.document_element(), tags);
    std::vector<std::wstring> expected;
    for (const std::wstring& tag : tags) {
      expected.push_back(std::wstring(L"CDialogBuilder::_Parse Error\r\nFile: ") + file +
                         L"\r\nControl: " + tag);
    }
    EXPECT_EQ(MessageBoxes(), expected);
    // The set drops repeats and sorts, so the property reads like " Foo Menu" with a leading
    // space; each wide character is narrowed to one char, which holds for ASCII tags.
    std::set<std::wstring> distinct(tags.begin(), tags.end());
    std::wstring list;
    for (const std::wstring& tag : distinct) list += L" " + tag;
    RecordProperty("unbuilt_classes", std::string(list.begin(), list.end()));
  }

  std::vector<char> archive_;
};

TEST_F(SkinBuildTest, MainFrame) {
  CControlUI* root = BuildFile(L"MainFrame.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(manager_.GetInitSize().cx, 600);
  EXPECT_EQ(manager_.GetInitSize().cy, 400);
  // The caption rectangle reaches the window's full 400-pixel height.
  EXPECT_EQ(manager_.GetCaptionRect().bottom, 400);

  ASSERT_EQ(manager_.GetCustomFontCount(), 9u);
  const int sizes[] = {14, 23, 26, 16, 12, 28, 13, 15, 12};
  // Ids 0 to 8 line up with sizes[], and every custom font has the same face.
  for (int id = 0; id < 9; ++id) {
    EXPECT_EQ(manager_.GetFontInfo(id)->iSize, sizes[id]) << id;
    EXPECT_EQ(manager_.GetFontInfo(id)->sFontName, L"微软雅黑") << id;
  }
  EXPECT_TRUE(manager_.GetFontInfo(3)->bUnderline);
  EXPECT_EQ(manager_.GetDefaultFontInfo()->iSize, 14);
  // A positive text-metric height shows that the default font was measured, not only parsed.
  EXPECT_GT(manager_.GetDefaultFontInfo()->tm.tmHeight, 0);

  // The option style is shared: a second window sees it.
  CPaintManagerUI other;
  // other is a fresh manager that built nothing, so the style it returns can only come from the
  // shared table.
  EXPECT_STREQ(other.GetStyle(L"option_outfile_ext_style"),
               L"normalimage=\"file='common_choose.png' source='0,0,15,15' dest='0,0,15,15'\" "
               L"selectedimage=\"file='common_choose.png' source='0,60,15,75' "
               L"dest='0,0,15,15'\" ");

  EXPECT_EQ(std::wstring(root->GetClass()), L"VerticalLayoutUI");
  // The root, reached as a container, holds exactly the four pages.
  auto* pages = static_cast<Lattice::CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_EQ(pages->GetCount(), 4);
  const wchar_t* names[] = {L"page_home", L"page_install", L"page_finished", L"page_fail"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pages->GetItemAt(i)->GetName(), names[i]);
    EXPECT_EQ(manager_.FindControl(names[i]), pages->GetItemAt(i));
    // Only page 0 is visible; the other three start hidden.
    EXPECT_EQ(pages->GetItemAt(i)->IsVisible(), i == 0) << i;
    EXPECT_EQ(pages->GetItemAt(i)->GetSkinFile(), L"MainFrame.xml");
  }
  EXPECT_EQ(std::wstring(pages->GetItemAt(0)->GetBkImage()),
            L"file='page_home.png' source='0,0,600,400' corner='5,5,5,5'");

  // The install box is the framework's rich edit, holding the default directory; placed at
  // (0, 0, 414, 60) its single centred line is laid out from 9 to 405 and from 20 to 50.
  CControlUI* box = manager_.FindControl(L"edit_Installdir");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::wstring(box->GetClass()), L"RichEditUI");
  auto* edit = static_cast<Lattice::CRichEditUI*>(box->GetInterface(L"RichEdit"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->GetTextHost(), nullptr);
  EXPECT_EQ(edit->GetText(), L"C:\\Program Files (x86)\\mervox\\Vexla for iOS");
  EXPECT_TRUE(edit->IsReadOnly());
  EXPECT_FALSE(edit->IsMultiLine());
  edit->SetPos(RECT{0, 0, 414, 60}, false);
  const RECT client = edit->GetTextHost()->GetClientRect();
  EXPECT_EQ(client.left, 9);
  EXPECT_EQ(client.top, 20);
  EXPECT_EQ(client.right, 405);
  EXPECT_EQ(client.bottom, 50);
  // Runs last: the message boxes it compares were raised during BuildFile.
  ExpectReported("MainFrame.xml", L"MainFrame.xml");
}

TEST_F(SkinBuildTest, MsgWnd) {
  CControlUI* root = BuildFile(L"MsgWnd.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(manager_.GetInitSize().cx, 400);
  EXPECT_EQ(manager_.GetInitSize().cy, 195);
  EXPECT_EQ(manager_.GetCaptionRect().bottom, 40);
  EXPECT_EQ(manager_.GetCustomFontCount(), 2u);
  EXPECT_EQ(manager_.GetDefaultFontInfo()->iSize, 16);
  // The alpha is in the top byte, so 0xFFFFFFFF is opaque white.
  EXPECT_EQ(root->GetBkColor(), 0xFFFFFFFFu);
  CControlUI* appbar = manager_.FindControl(L"appbar");
  ASSERT_NE(appbar, nullptr);
  EXPECT_EQ(appbar->GetFixedHeight(), 36);
  EXPECT_EQ(appbar->GetBkColor(), 0xFF0081FFu);
  // The app bar is a direct child of the root.
  EXPECT_EQ(appbar->GetParent(), root);
  ExpectReported("MsgWnd.xml", L"MsgWnd.xml");
}

}  // namespace
}  // namespace builder_test
