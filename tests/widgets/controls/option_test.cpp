// Options: toggling by click, groups with one selected member, "selectchanged" ordering, the
// selected picture, and the automatic check of check boxes.
#include "tests/widgets/controls/widget_fixture.h"
#include "ui/controls/check_box.h"
#include "ui/controls/option.h"

namespace Lattice {
namespace testing_widgets {
namespace {

// Compared through canvas.Rgb after masking off the alpha byte with 0xFFFFFF.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

class OptionTest : public WidgetTest {
 protected:
  // Down and up both land one pixel in from the top-left corner, inside the control's position.
  void Click(CControlUI* control) {
    const RECT& rc = control->GetPos();
    TEventUI down = Mouse(EventButtonDown, rc.left + 1, rc.top + 1);
    control->Event(down);
    TEventUI up = Mouse(EventButtonUp, rc.left + 1, rc.top + 1);
    control->Event(up);
  }
};

TEST_F(OptionTest, UngroupedOptionTogglesAndNotifiesBeforeTheClick) {
  AddBands(L"unchecked", {kRed}, 20, 20);
  AddBands(L"checked", {kGreen}, 20, 20);
  auto* option = Place(new COptionUI, RECT{0, 0, 20, 20});
  // selected="true" selects the option as the attributes are read, so it paints selectedimage
  // before any click.
  option->ApplyAttributeList(
      L"normalimage=\"unchecked\" selectedimage=\"checked\" selected=\"true\"");
  ASSERT_TRUE(option->IsSelected());
  PaintOnCanvas(option);
  EXPECT_EQ(canvas.Rgb(10, 10), kGreen & 0xFFFFFFu);

  listener.seen.clear();
  Click(option);
  EXPECT_FALSE(option->IsSelected());
  // Types() lists the notifications in order: selectchanged comes before click.
  EXPECT_EQ(listener.Types(), L"selectchanged click");
  PaintOnCanvas(option);
  EXPECT_EQ(canvas.Rgb(10, 10), kRed & 0xFFFFFFu);

  Click(option);
  EXPECT_TRUE(option->IsSelected());
}

TEST_F(OptionTest, SelectingAGroupMemberUnselectsTheOthers) {
  auto* first = Place(new COptionUI, RECT{0, 0, 20, 20});
  auto* second = Place(new COptionUI, RECT{0, 30, 20, 50});
  first->SetGroup(L"pages");
  second->SetGroup(L"pages");
  ASSERT_NE(manager.GetOptionGroup(L"pages"), nullptr);
  EXPECT_EQ(manager.GetOptionGroup(L"pages")->GetSize(), 2);

  // The listener is cleared after this, so only the click's notifications are checked.
  first->Selected(true, false);
  listener.seen.clear();
  Click(second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  // The unselected member is quiet; the newly selected one notifies, then clicks.
  ASSERT_EQ(listener.Types(), L"selectchanged click");
  EXPECT_EQ(listener.seen[0].sender, second);

  // Clicking the selected member of a group keeps it selected.
  listener.seen.clear();
  // Clicking the already selected member sends only "click": no selectchanged, since nothing
  // changed.
  Click(second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_EQ(listener.Types(), L"click");
}

TEST_F(OptionTest, GroupMembershipFollowsRenamesAndDeletion) {
  auto* first = Place(new COptionUI, RECT{0, 0, 20, 20});
  auto* second = Place(new COptionUI, RECT{0, 30, 20, 50});
  first->SetGroup(L"a");
  second->SetGroup(L"a");
  // Moving second to "b" leaves one member in "a"; clearing first's group then leaves "a" empty,
  // and an empty group is no longer returned at all.
  second->SetGroup(L"b");
  EXPECT_EQ(manager.GetOptionGroup(L"a")->GetSize(), 1);
  EXPECT_EQ(manager.GetOptionGroup(L"b")->GetSize(), 1);
  first->SetGroup(nullptr);
  EXPECT_EQ(manager.GetOptionGroup(L"a"), nullptr);

  // A deleted member must not stay behind for the next selection to touch.
  auto* third = Place(new COptionUI, RECT{0, 60, 20, 80});
  third->SetGroup(L"b");
  // Second leaves root, and OnAsyncNotify runs before third is selected; selecting third then
  // walks group "b", which holds only third.
  root->Remove(second);
  manager.OnAsyncNotify();
  third->Selected(true, true);
  EXPECT_EQ(manager.GetOptionGroup(L"b")->GetSize(), 1);
}

TEST_F(OptionTest, GroupFromMarkupJoinsWhenAttached) {
  auto* option = new COptionUI;
  option->ApplyAttributeList(L"group=\"g\"");
  // Before attachment the markup's group has no entry in the manager; placing the option adds it,
  // as member 0.
  EXPECT_EQ(manager.GetOptionGroup(L"g"), nullptr);
  Place(option, RECT{0, 0, 20, 20});
  ASSERT_NE(manager.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(manager.GetOptionGroup(L"g")->GetAt(0), option);
}

TEST_F(OptionTest, DisablingKeepsOnlyTheSelectedBit) {
  auto* option = Place(new COptionUI, RECT{0, 0, 20, 20});
  option->Selected(true, false);
  TEventUI enter = Mouse(EventMouseEnter, 5, 5);
  option->Event(enter);
  // The option is hot and selected when disabled; only UISTATE_SELECTED survives.
  option->SetEnabled(false);
  EXPECT_EQ(option->GetButtonState(), UISTATE_SELECTED);
}

TEST_F(OptionTest, AutoCheckFlipsOnButtonDown) {
  auto* box = Place(new CCheckBoxUI, RECT{0, 0, 20, 20});
  box->ApplyAttributeList(L"EnableAutoCheck=\"true\"");
  ASSERT_TRUE(box->GetAutoCheck());
  TEventUI down = Mouse(EventButtonDown, 5, 5);
  // The check flips on button down alone, with no button up sent; selectchanged carries wParam 1
  // for checked.
  box->Event(down);
  EXPECT_TRUE(box->GetCheck());
  ASSERT_EQ(listener.Types(), L"selectchanged checkclick");
  EXPECT_EQ(listener.seen[0].wParam, 1u);

  // A press at (50, 50), outside the 20 by 20 box, leaves the check as it was.
  TEventUI outside = Mouse(EventButtonDown, 50, 50);
  box->Event(outside);
  EXPECT_TRUE(box->GetCheck());

  box->Event(down);
  EXPECT_FALSE(box->GetCheck());
  // The test reads seen[2] as the second flip's selectchanged, after the first flip's two
  // notifications; its wParam 0 means unchecked.
  EXPECT_EQ(listener.seen[2].wParam, 0u);
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
