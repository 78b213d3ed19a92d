// The widgets built from markup tags, with their attributes applied and option groups joined.
#include <string>

#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/markup/dialog_builder.h"

namespace Lattice {
namespace testing_widgets {
namespace {

using MarkupTest = WidgetTest;

// The markup is parsed into a control tree for the test's manager. The controls are then looked up
// by name and checked for their class, their option group and the values applied to them.
TEST_F(MarkupTest, TagsCreateTheWidgets) {
  const wchar_t* markup =
      L"<Window><VerticalLayout>"
      L"<Label name=\"lb\" text=\"hi\"/><Button name=\"btn\"/>"
      L"<Option name=\"o1\" group=\"g\" selected=\"true\"/><Option name=\"o2\" group=\"g\"/>"
      L"<CheckBox name=\"cb\" EnableAutoCheck=\"true\"/>"
      L"<Progress name=\"pro\" max=\"200\" value=\"150\" vaule=\"3\"/>"
      L"</VerticalLayout></Window>";
  CDialogBuilder builder;
  CControlUI* tree = builder.Create(markup, nullptr, nullptr, &manager, nullptr);
  ASSERT_NE(tree, nullptr);
  manager.InitControls(tree);  // fills the name map, as attaching the tree to a window does
  struct Expect {
    LPCTSTR name;
    std::wstring cls;
  };
  const Expect expected[] = {{L"lb", L"LabelUI"},   {L"btn", L"ButtonUI"},
                             {L"o1", L"OptionUI"},  {L"o2", L"OptionUI"},
                             {L"cb", L"CheckBoxUI"}, {L"pro", L"ProgressUI"}};
  for (const Expect& e : expected) {
    CControlUI* control = manager.FindControl(e.name);
    ASSERT_NE(control, nullptr) << static_cast<const void*>(e.name);
    EXPECT_EQ(control->GetClass(), e.cls);
  }
  auto* o1 = static_cast<COptionUI*>(manager.FindControl(L"o1")->GetInterface(L"Option"));
  auto* o2 = static_cast<COptionUI*>(manager.FindControl(L"o2")->GetInterface(L"Option"));
  ASSERT_NE(o1, nullptr);
  ASSERT_NE(o2, nullptr);
  ASSERT_NE(manager.GetOptionGroup(L"g"), nullptr);
  // Both options name the group "g" in markup, so the group holds two members once the tree is
  // initialised.
  EXPECT_EQ(manager.GetOptionGroup(L"g")->GetSize(), 2);
  // o1 was selected by its markup; selecting o2 in the same group must clear it.
  o2->Selected(true, true);
  EXPECT_FALSE(o1->IsSelected());
  auto* bar = static_cast<CProgressUI*>(manager.FindControl(L"pro")->GetInterface(L"Progress"));
  ASSERT_NE(bar, nullptr);
  // The attribute spelled vaule does not set the value, so max 200 with value 150 leaves 150.
  EXPECT_EQ(bar->GetValue(), 150);
  // The tree was never added to the fixture's root, so the test deletes it itself.
  delete tree;
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
