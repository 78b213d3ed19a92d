// The markup builder on markup text: tag lookup, attribute order and precedence, attribute-list
// grammar, resources and window settings, unknown tags and non-container parents.
#include <string>
#include <utility>
#include <vector>

#include "tests/markup/builder_fixture.h"
#include "ui/controls/layouts.h"
#include "ui/markup/control_factory.h"

namespace builder_test {
namespace {

using Calls = std::vector<std::pair<std::wstring, std::wstring>>;

class MarkupTest : public BuilderFixture {};

// The Window tag's first child becomes the root. Tag names match regardless of case, and children
// are kept in markup order.
TEST_F(MarkupTest, TagNamesIgnoreCaseAndTreeKeepsDocumentOrder) {
  CControlUI* root = Build(
      L"<Window><verticallayout name=\"top\"><HORIZONTALLAYOUT name=\"row\"/>"
      L"<Control name=\"leaf\"/></verticallayout></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::wstring(root->GetClass()), L"VerticalLayoutUI");
  auto* top = static_cast<Lattice::CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->GetCount(), 2);
  EXPECT_EQ(top->GetItemAt(0)->GetName(), L"row");
  EXPECT_EQ(std::wstring(top->GetItemAt(0)->GetClass()), L"HorizontalLayoutUI");
  EXPECT_EQ(top->GetItemAt(1)->GetName(), L"leaf");
  EXPECT_EQ(top->GetItemAt(1)->GetParent(), root);
  // The builder leaves the tree detached; attaching it fills the name map.
  EXPECT_EQ(root->GetManager(), nullptr);
  // InitControls attaches the tree to the manager, after which names can be looked up.
  EXPECT_TRUE(manager_.InitControls(root));
  EXPECT_EQ(manager_.FindControl(L"leaf"), top->GetItemAt(1));
  EXPECT_EQ(top->GetItemAt(1)->GetManager(), &manager_);
  EXPECT_EQ(manager_.FindControl(L"missing"), nullptr);
}

// Attributes are applied in this order: the default list whose name exactly matches the tag, then
// the style with its contents, then the tag's own attributes. "name" comes before "style" in the
// markup, yet the style is applied first. The second "Style" attribute is not applied again.
TEST_F(MarkupTest, DefaultsThenStyleThenOwnAttributes) {
  auto* r = static_cast<RecorderUI*>(Build(
      L"<Window>"
      L"<Default name=\"Recorder\" value=\"textcolor=&quot;#1&quot; width=&quot;5&quot;\"/>"
      L"<Default name=\"recorder\" value=\"height=&quot;9&quot;\"/>"
      L"<Style name=\"s\" value=\"textcolor=&quot;#2&quot;\"/>"
      L"<Recorder name=\"r\" textcolor=\"#3\" style=\"s\" Style=\"s\" a=\"x\"/></Window>"));
  ASSERT_NE(r, nullptr);
  // The lower-case default list does not match the tag; the style runs once, before the rest.
  const Calls expected = {{L"textcolor", L"#1"}, {L"width", L"5"},     {L"style", L"s"},
                          {L"textcolor", L"#2"}, {L"name", L"r"},      {L"textcolor", L"#3"},
                          {L"a", L"x"}};
  EXPECT_EQ(r->calls, expected);
  // The width 5 comes from the matching default list. The height stays 0 because the lower-case
  // list never matched.
  EXPECT_EQ(r->GetFixedWidth(), 5);
  EXPECT_EQ(r->GetFixedHeight(), 0);
}

// Pairs may be separated by commas or spaces. A semicolon, a name without a value, an unquoted
// value or an unclosed quote ends parsing; the pairs before it are kept. Leading spaces stay part
// of the name.
TEST_F(MarkupTest, AttributeListGrammar) {
  struct Case {
    const wchar_t* list;
    Calls expected;
  };
  const Case cases[] = {
      {L"a=\"1\",b=\"2\"", {{L"a", L"1"}, {L"b", L"2"}}},
      {L"a=\"1\" b=\"2\"", {{L"a", L"1"}, {L"b", L"2"}}},
      {L"a=\"1\";b=\"2\"", {{L"a", L"1"}}},
      {L"a=\"1\" b", {{L"a", L"1"}}},
      {L"a=\"1\" b=2", {{L"a", L"1"}}},
      {L"a=\"1\" b=\"open", {{L"a", L"1"}}},
      {L"", {}},
      // Once an '=' occurred in the value, quotes nest.
      {L"img=\"file='x.png' source='0,0,1,1'\" n=\"2\"",
       {{L"img", L"file='x.png' source='0,0,1,1'"}, {L"n", L"2"}}},
      {L"img=\"file=\"x.png\" dest='1'\"", {{L"img", L"file=\"x.png\" dest='1'"}}},
      {L"img=&quot;file='y.png'&quot;", {{L"img", L"file='y.png'"}}},
      {L" a=\"1\"", {{L" a", L"1"}}},
  };
  for (const Case& c : cases) {
    RecorderUI control;
    control.ApplyAttributeList(c.list);
    EXPECT_EQ(control.calls, c.expected) << "list: " << std::string(c.list, c.list + wcslen(c.list));
  }
}

// Values built with &quot; keep their inner single-quoted image descriptors whole.
TEST_F(MarkupTest, MainWindowStyleKeepsDescriptorsIntact) {
  auto* r = static_cast<RecorderUI*>(Build(
      L"<Window><Style name=\"opt\" value=\"normalimage=&quot;file='common_choose.png' "
      L"source='0,0,15,15' dest='0,0,15,15'&quot; selectedimage=&quot;file='common_choose.png' "
      L"source='0,60,15,75' dest='0,0,15,15'&quot; \"/><Recorder style=\"opt\"/></Window>"));
  ASSERT_NE(r, nullptr);
  const Calls expected = {
      {L"style", L"opt"},
      {L"normalimage", L"file='common_choose.png' source='0,0,15,15' dest='0,0,15,15'"},
      {L"selectedimage", L"file='common_choose.png' source='0,60,15,75' dest='0,0,15,15'"}};
  EXPECT_EQ(r->calls, expected);
}

// The unknown Gizmo is dropped together with its child, and its siblings are still built. Exactly
// one message box names the tag.
TEST_F(MarkupTest, UnknownTagShowsMessageAndSkipsSubtree) {
  const std::wstring markup =
      L"<Window><VerticalLayout><Gizmo name=\"g\"><Control name=\"inner\"/></Gizmo>"
      L"<Control name=\"after\"/></VerticalLayout></Window>";
  CControlUI* root = Build(markup);
  ASSERT_NE(root, nullptr);
  auto* top = static_cast<Lattice::CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_EQ(top->GetCount(), 1);
  EXPECT_EQ(top->GetItemAt(0)->GetName(), L"after");
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Markup text is its own name for the language package.
  EXPECT_EQ(boxes[0], L"CDialogBuilder::_Parse Error\r\nFile: " + markup + L"\r\nControl: Gizmo");
}

// x is the child of a non-container and is dropped, while d, the next sibling of c, is still
// built.
TEST_F(MarkupTest, ChildrenOfNonContainerEndThatLevel) {
  CControlUI* root = Build(
      L"<Window><VerticalLayout><Control name=\"c\"><Control name=\"x\"/></Control>"
      L"<Control name=\"d\"/></VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  auto* top = static_cast<Lattice::CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_EQ(top->GetCount(), 2);
  EXPECT_EQ(top->GetItemAt(0)->GetName(), L"c");
  EXPECT_EQ(top->GetItemAt(1)->GetName(), L"d");
}

// Malformed markup, a document with nothing but a comment, and an unknown file name all make
// Create return null. Only the malformed case is checked for an error text.
TEST_F(MarkupTest, FailedLoadsGiveNullWithReason) {
  Lattice::CDialogBuilder builder;
  EXPECT_EQ(builder.Create(L"<Window><Control></Window>", nullptr, nullptr, &manager_, nullptr),
            nullptr);
  EXPECT_STRNE(builder.GetMarkup()->GetError(), L"");
  Lattice::CDialogBuilder empty;
  EXPECT_EQ(empty.Create(L"<!-- nothing -->", nullptr, nullptr, &manager_, nullptr), nullptr);
  Lattice::CDialogBuilder missing;
  EXPECT_EQ(missing.Create(L"NoSuchFile.xml", nullptr, nullptr, &manager_, nullptr), nullptr);
}

// The first build applies the window attributes and resizes the native window to 150x90. A second
// build leaves those settings unchanged but still adds its styles next to the earlier ones.
TEST_F(MarkupTest, WindowSettingsAppliedOnceResourcesAlways) {
  ASSERT_NE(Build(L"<Window size=\"150,90\" caption=\"0,0,0,30\" sizebox=\"1,2,3,4\" "
                  L"roundcorner=\"5,6\" mininfo=\"10,11\" maxinfo=\"800,600\" "
                  L"DefaultFontColor=\"0xcccccc\" tooltiphovertime=\"250\" noactivate=\"true\" "
                  L"Noactivate=\"false\">"
                  L"<Style name=\"first\" value=\"a=&quot;1&quot;\"/><Control/></Window>"),
            nullptr);
  EXPECT_EQ(manager_.GetInitSize().cx, 150);
  EXPECT_EQ(manager_.GetInitSize().cy, 90);
  RECT rc = {};
  ::GetWindowRect(hwnd_, &rc);
  EXPECT_EQ(rc.right - rc.left, 150);
  EXPECT_EQ(rc.bottom - rc.top, 90);
  EXPECT_EQ(manager_.GetCaptionRect().bottom, 30);
  EXPECT_EQ(manager_.GetSizeBox().left, 1);
  EXPECT_EQ(manager_.GetSizeBox().bottom, 4);
  EXPECT_EQ(manager_.GetRoundCorner().cy, 6);
  EXPECT_EQ(manager_.GetMinInfo().cx, 10);
  EXPECT_EQ(manager_.GetMaxInfo().cy, 600);
  EXPECT_EQ(manager_.GetDefaultFontColor(), 0x00ccccccu);  // no alpha added
  EXPECT_EQ(manager_.GetHoverTime(), 250);
  EXPECT_TRUE(manager_.IsNoActivate());  // "Noactivate" is not the exact name
  EXPECT_TRUE(manager_.IsInitWindowParameter());

  delete root_;
  root_ = nullptr;
  ASSERT_NE(Build(L"<Window size=\"300,300\" caption=\"0,0,0,99\">"
                  L"<Style name=\"second\" value=\"b=&quot;2&quot;\"/><Control/></Window>"),
            nullptr);
  EXPECT_EQ(manager_.GetInitSize().cx, 150);
  EXPECT_EQ(manager_.GetCaptionRect().bottom, 30);
  EXPECT_STREQ(manager_.GetStyle(L"first"), L"a=\"1\"");
  EXPECT_STREQ(manager_.GetStyle(L"second"), L"b=\"2\"");
}

// No settings are applied when the manager has no native window or when the root tag is not
// Window.
TEST_F(MarkupTest, WindowSettingsNeedWindowRootAndNativeWindow) {
  CPaintManagerUI windowless;
  Build(L"<Window size=\"321,123\"><Control/></Window>", &windowless);
  EXPECT_EQ(windowless.GetInitSize().cx, 0);
  EXPECT_FALSE(windowless.IsInitWindowParameter());
  delete root_;
  root_ = nullptr;
  Build(L"<Dialog size=\"321,123\"><Control/></Dialog>");
  EXPECT_EQ(manager_.GetInitSize().cx, 0);
  EXPECT_FALSE(manager_.IsInitWindowParameter());
}

// Only fonts with an id are counted, so there are 2: ids 0 and 3. Redeclaring id 0 replaces the
// font, and ids that are not defined give the default font.
TEST_F(MarkupTest, FontsFromMarkup) {
  Build(L"<Window><Font name=\"Sans\" size=\"30\" default=\"true\"/>"
        L"<Font id=\"0\" name=\"Sans\" size=\"10\"/>"
        L"<Font id=\"0\" name=\"Serif\" size=\"20\" underline=\"true\"/>"
        L"<Font id=\"3\" name=\"Sans\" size=\"16\" default=\"true\"/><Control/></Window>");
  EXPECT_EQ(manager_.GetCustomFontCount(), 2u);
  const Lattice::TFontInfo* zero = manager_.GetFontInfo(0);
  EXPECT_EQ(zero->sFontName, L"Serif");  // the second declaration replaced the first
  EXPECT_EQ(zero->iSize, 20);
  EXPECT_TRUE(zero->bUnderline);
  EXPECT_GT(zero->tm.tmHeight, 10);  // measured with the window's device context
  EXPECT_LT(zero->tm.tmHeight, 40);
  // The font without an id did not become the default; the one with id 3 did.
  const Lattice::TFontInfo* def = manager_.GetDefaultFontInfo();
  EXPECT_EQ(def->sFontName, L"Sans");
  EXPECT_EQ(def->iSize, 16);
  EXPECT_TRUE(def->bDefault);
  EXPECT_EQ(manager_.GetFont(-1), def->hFont);
  EXPECT_EQ(manager_.GetFont(42), def->hFont);
  EXPECT_EQ(manager_.GetFontIndex(manager_.GetFont(3)), 3);
  EXPECT_EQ(manager_.GetFont(L"Serif", 20, false, true, false), manager_.GetFont(0));
  // The lookup by attributes has to match every flag. Changing only the fourth argument, which
  // matches the stored underline, finds nothing.
  EXPECT_EQ(manager_.GetFont(L"Serif", 20, false, false, false), nullptr);
}

// Include repeats the included file's controls count times. count 0 adds none, and an Include
// without a source adds nothing.
TEST_F(MarkupTest, IncludeFromLooseFiles) {
  const testsupport::TempDir temp("builder-skin");
  ASSERT_TRUE(temp.ok());
  const std::filesystem::path& dir = temp.path();
  const auto write = [&](const char* name, const char* text) {
    FILE* f = std::fopen((dir / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  };
  write("part.xml", "<Window size=\"999,999\"><Control name=\"inc\"/></Window>");
  write("main.xml",
        "<Window><VerticalLayout><Include source=\"part.xml\" count=\"3\"/>"
        "<Include source=\"part.xml\" count=\"0\"/><Include count=\"2\"/>"
        "<Control name=\"own\"/></VerticalLayout></Window>");
  // An empty resource zip makes the builder read loose files from the resource path.
  Lattice::CPaintManagerUI::SetResourceZip(L"", false);
  Lattice::CPaintManagerUI::SetResourcePath((L"Z:" + dir.wstring()).c_str());
  Lattice::CDialogBuilder builder;
  root_ = builder.Create(L"main.xml", nullptr, nullptr, &manager_, nullptr);
  // The path is cleared before any assertion can return, so other tests do not resolve files in
  // the temporary folder.
  Lattice::CPaintManagerUI::SetResourcePath(L"");
  ASSERT_NE(root_, nullptr) << builder.GetMarkup()->GetError();
  auto* top = static_cast<Lattice::CContainerUI*>(root_->GetInterface(L"Container"));
  ASSERT_EQ(top->GetCount(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(top->GetItemAt(i)->GetName(), L"inc");
  EXPECT_EQ(top->GetItemAt(3)->GetName(), L"own");
  // main.xml decided the window settings; the include's size came too late.
  EXPECT_EQ(manager_.GetInitSize().cx, 0);
  // Controls carry the file whose language package they use.
  EXPECT_EQ(top->GetItemAt(3)->GetSkinFile(), L"main.xml");
  EXPECT_EQ(top->GetItemAt(0)->GetSkinFile(), L"part.xml");
  EXPECT_NE(manager_.GetLangManager()->GetPackage(L"main.xml"), nullptr);
}

// A second Init clears the name map, custom fonts, styles and default lists, and sets the new
// name.
TEST_F(MarkupTest, InitClearsWindowResourcesAndNames) {
  CControlUI* root = Build(
      L"<Window><Font id=\"1\" name=\"Sans\" size=\"9\"/><Style name=\"s\" value=\"\"/>"
      L"<Default name=\"Control\" value=\"\"/><VerticalLayout><Control name=\"n\"/>"
      L"</VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  manager_.InitControls(root);
  ASSERT_NE(manager_.FindControl(L"n"), nullptr);
  manager_.Init(hwnd_, L"again");
  EXPECT_EQ(manager_.FindControl(L"n"), nullptr);
  EXPECT_EQ(manager_.GetCustomFontCount(), 0u);
  EXPECT_EQ(manager_.GetStyle(L"s"), nullptr);
  EXPECT_EQ(manager_.GetDefaultAttributeList(L"Control"), nullptr);
  EXPECT_STREQ(manager_.GetName(), L"again");
}

// Names are matched regardless of case. Registering a name that already exists keeps the first
// creator. Release drops registrations made after startup, so later tests get a fresh factory
// without CRecorderUI.
TEST(ControlFactoryTest, NamesIgnoreCaseAndFirstRegistrationWins) {
  auto* factory = Lattice::CControlFactory::GetInstance();
  std::unique_ptr<CControlUI> layout(factory->CreateControl(L"cverticallayoutui"));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(std::wstring(layout->GetClass()), L"VerticalLayoutUI");
  EXPECT_EQ(factory->CreateControl(L"CGizmoUI"), nullptr);
  factory->RegistControl(L"CControlUI", [] () -> CControlUI* { return new RecorderUI; });
  std::unique_ptr<CControlUI> plain(factory->CreateControl(L"CControlUI"));
  EXPECT_EQ(dynamic_cast<RecorderUI*>(plain.get()), nullptr);
  factory->RegistControl(L"CRecorderUI", [] () -> CControlUI* { return new RecorderUI; });
  std::unique_ptr<CControlUI> rec(factory->CreateControl(L"CRECORDERUI"));
  EXPECT_NE(dynamic_cast<RecorderUI*>(rec.get()), nullptr);
  Lattice::CControlFactory::Release();
  EXPECT_EQ(Lattice::CControlFactory::GetInstance()->CreateControl(L"CRecorderUI"), nullptr);
}

}  // namespace
}  // namespace builder_test
