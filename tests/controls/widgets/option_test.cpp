// Options: toggling by click, groups with one selected member, "selectchanged" ordering, the
// selected picture, and the automatic check of check boxes.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/check_box.h"
#include "ui/controls/option.h"

namespace Lattice {
namespace testing_widgets {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

class OptionTest : public WidgetTest {
 protected:
  // Presses and releases one pixel inside the control's top-left corner, so both events land on
  // it.
  void Click(CControlUI* control) {
    const RECT& rc = control->GetPos();
    TEventUI down = Mouse(EventButtonDown, rc.left + 1, rc.top + 1);
    control->Event(down);
    TEventUI up = Mouse(EventButtonUp, rc.left + 1, rc.top + 1);
    control->Event(up);
  }
};

// The option shows the selected picture in green and the normal one in red. Without a group, each
// click flips the selection.
TEST_F(OptionTest, UngroupedOptionTogglesAndNotifiesBeforeTheClick) {
  AddBands(L"unchecked", {kRed}, 20, 20);
  AddBands(L"checked", {kGreen}, 20, 20);
  auto* option = Place(new COptionUI, RECT{0, 0, 20, 20});
  option->ApplyAttributeList(
      L"normalimage=\"unchecked\" selectedimage=\"checked\" selected=\"true\"");
  ASSERT_TRUE(option->IsSelected());
  PaintOnCanvas(option);
  // The picture is opaque, so the centre pixel is exactly its colour without alpha.
  EXPECT_EQ(canvas.Rgb(10, 10), kGreen & 0xFFFFFFu);

  // Notifications from setting up the option are dropped so that only the click's own
  // notifications are compared.
  listener.seen.clear();
  Click(option);
  EXPECT_FALSE(option->IsSelected());
  // The selection change is reported before the click itself.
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

  first->Selected(true, false);
  listener.seen.clear();
  // Clicking the unselected member selects it, and the group then clears the first.
  Click(second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  // The unselected member is quiet; the newly selected one notifies, then clicks.
  ASSERT_EQ(listener.Types(), L"selectchanged click");
  // The single selectchanged comes from the member that became selected.
  EXPECT_EQ(listener.seen[0].sender, second);

  // Clicking the selected member of a group keeps it selected.
  listener.seen.clear();
  Click(second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_EQ(listener.Types(), L"click");
}

// Changing a member's group moves it: after second joins b, groups a and b hold one member each.
// Once a loses its last member, the manager no longer has a group a.
TEST_F(OptionTest, GroupMembershipFollowsRenamesAndDeletion) {
  auto* first = Place(new COptionUI, RECT{0, 0, 20, 20});
  auto* second = Place(new COptionUI, RECT{0, 30, 20, 50});
  first->SetGroup(L"a");
  second->SetGroup(L"a");
  second->SetGroup(L"b");
  EXPECT_EQ(manager.GetOptionGroup(L"a")->GetSize(), 1);
  EXPECT_EQ(manager.GetOptionGroup(L"b")->GetSize(), 1);
  first->SetGroup(nullptr);
  EXPECT_EQ(manager.GetOptionGroup(L"a"), nullptr);

  // A deleted member must not stay behind for the next selection to touch.
  auto* third = Place(new COptionUI, RECT{0, 60, 20, 80});
  third->SetGroup(L"b");
  // The removed member is followed by the manager's asynchronous pass before third is selected, so
  // the selection walks group b after that removal. Group b is then left with third alone.
  root->Remove(second);
  manager.OnAsyncNotify();
  third->Selected(true, true);
  EXPECT_EQ(manager.GetOptionGroup(L"b")->GetSize(), 1);
}

// An option given a group before it has a manager is not registered. Attaching it through Place
// adds it as the group's first member.
TEST_F(OptionTest, GroupFromMarkupJoinsWhenAttached) {
  auto* option = new COptionUI;
  option->ApplyAttributeList(L"group=\"g\"");
  EXPECT_EQ(manager.GetOptionGroup(L"g"), nullptr);
  Place(option, RECT{0, 0, 20, 20});
  ASSERT_NE(manager.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(manager.GetOptionGroup(L"g")->GetAt(0), option);
}

// Mouse enter makes the option hot; disabling must drop the hot bit and keep only
// UISTATE_SELECTED.
TEST_F(OptionTest, DisablingKeepsOnlyTheSelectedBit) {
  auto* option = Place(new COptionUI, RECT{0, 0, 20, 20});
  option->Selected(true, false);
  TEventUI enter = Mouse(EventMouseEnter, 5, 5);
  option->Event(enter);
  option->SetEnabled(false);
  EXPECT_EQ(option->GetButtonState(), UISTATE_SELECTED);
}

// With auto check, a button-down inside the box flips the check at once, before any button-up.
TEST_F(OptionTest, AutoCheckFlipsOnButtonDown) {
  auto* box = Place(new CCheckBoxUI, RECT{0, 0, 20, 20});
  box->ApplyAttributeList(L"EnableAutoCheck=\"true\"");
  ASSERT_TRUE(box->GetAutoCheck());
  TEventUI down = Mouse(EventButtonDown, 5, 5);
  box->Event(down);
  EXPECT_TRUE(box->GetCheck());
  // selectchanged carries the new state in wParam, 1 for checked, and is followed by checkclick.
  ASSERT_EQ(listener.Types(), L"selectchanged checkclick");
  EXPECT_EQ(listener.seen[0].wParam, 1u);

  // The point 50,50 lies outside the 20 by 20 box, so this press leaves the check as it was.
  TEventUI outside = Mouse(EventButtonDown, 50, 50);
  box->Event(outside);
  EXPECT_TRUE(box->GetCheck());

  box->Event(down);
  EXPECT_FALSE(box->GetCheck());
  // The second press inside adds a selectchanged at index 2, after the first pair, this time with
  // wParam 0.
  EXPECT_EQ(listener.seen[2].wParam, 0u);
}

// The selected state has its own strip of pictures (selected, hot, pushed), background, border,
// fore image, text colour and font; unselected, the button's look applies again.
TEST_F(OptionTest, SelectedStateHasItsOwnLook) {
  constexpr uint32_t kBlue = 0xFF0000FF;
  AddBands(L"normal", {0xFF808080}, 20, 20);
  // The strip holds three 20-pixel bands in the order selected, hot, pushed. Either the strip with
  // a count of 3 or the three separate images must give the same colours.
  AddBands(L"strip", {kRed, kGreen, kBlue}, 20, 20);
  AddBands(L"selected", {kRed}, 20, 20);
  AddBands(L"selectedhot", {kGreen}, 20, 20);
  AddBands(L"selectedpushed", {kBlue}, 20, 20);
  for (LPCTSTR attributes :
       {L"selectedstateimage=\"strip\" selectedstatecount=\"3\"",
        L"selectedimage=\"selected\" selectedhotimage=\"selectedhot\" "
        L"selectedpushedimage=\"selectedpushed\""}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(attributes)));
    auto* option = Place(new COptionUI, RECT{0, 0, 20, 20});
    option->ApplyAttributeList(L"normalimage=\"normal\" selected=\"true\"");
    option->ApplyAttributeList(attributes);
    auto colour = [&] {
      PaintOnCanvas(option);
      return canvas.Rgb(10, 10);
    };
    EXPECT_EQ(colour(), kRed & 0xFFFFFFu);
    TEventUI enter = Mouse(EventMouseEnter, 5, 5);
    option->Event(enter);
    EXPECT_EQ(colour(), kGreen & 0xFFFFFFu);
    TEventUI down = Mouse(EventButtonDown, 5, 5);
    option->Event(down);
    EXPECT_EQ(colour(), kBlue & 0xFFFFFFu);
    // The press ends away from the control before the selection is cleared directly, so the
    // unselected look is checked with the normal grey picture.
    TEventUI leave = Mouse(EventMouseMove, 50, 50);
    option->Event(leave);
    TEventUI up = Mouse(EventButtonUp, 50, 50);
    option->Event(up);
    option->Selected(false, false);
    EXPECT_EQ(colour(), 0x808080u);
    root->Remove(option);
  }

  AddBands(L"fore", {kGreen}, 20, 20);
  // other spans 30..70 by 0..30, so 60,20 is background, 30,20 is the one-pixel left border, and
  // 35,5 lies inside the fore image's 10 by 10 destination at the control's corner.
  auto* other = Place(new COptionUI, RECT{30, 0, 70, 30});
  other->ApplyAttributeList(
      L"bkcolor=\"#FF101010\" selectedbkcolor=\"#FF202020\" bordersize=\"1\" "
      L"bordercolor=\"#FF303030\" selectedbordercolor=\"#FF404040\" "
      L"selectedforeimage=\"file='fore' dest='0,0,10,10'\"");
  auto look = [&] {
    PaintOnCanvas(other);
    return std::vector<uint32_t>{canvas.Rgb(60, 20), canvas.Rgb(30, 20), canvas.Rgb(35, 5)};
  };
  // (background, border, fore image corner)
  EXPECT_EQ(look(), (std::vector<uint32_t>{0x101010, 0x303030, 0x101010}));
  // Unselected, the selected fore image is not drawn and its corner shows the background.
  other->Selected(true, false);
  EXPECT_EQ(look(), (std::vector<uint32_t>{0x202020, 0x404040, kGreen & 0xFFFFFFu}));
}

TEST_F(OptionTest, SelectedTextColourAndFontLeaveTheLabelsOwn) {
  const RECT wide = {0, 0, kWidth, 40};
  const CDuiString face = manager.GetDefaultFontInfo()->sFontName;
  // Two fonts of the default face, sizes 10 and 24, let the width of the same text show which font
  // was used.
  ASSERT_NE(manager.AddFont(1, face, 10, false, false, false), nullptr);
  ASSERT_NE(manager.AddFont(2, face, 24, false, false, false), nullptr);
  auto* option = Place(new COptionUI, wide);
  option->ApplyAttributeList(
      L"text=\"MMM\" textcolor=\"#FF101010\" font=\"1\" selectedtextcolor=\"#FF202020\" "
      L"selectedfont=\"2\"");
  auto ink = [&] {
    PaintOnCanvas(option);
    std::set<uint32_t> colours;
    // right ends as the last column with any non-zero pixel, so a larger font pushes it further
    // right.
    int right = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t px = canvas.pixels()[y * kWidth + x];
        if (px == 0) continue;
        right = std::max(right, x);
        if ((px >> 24) == 0xFF) colours.insert(px & 0xFFFFFF);
      }
    }
    return std::make_pair(colours, right);
  };
  const auto normal = ink();
  EXPECT_EQ(normal.first, std::set<uint32_t>{0x101010});
  option->Selected(true, false);
  const auto selected = ink();
  EXPECT_EQ(selected.first, std::set<uint32_t>{0x202020});
  EXPECT_GT(selected.second - normal.second, 10) << "the selected font is larger";
  // The selected colour applies only while painting; the label's own text colour keeps its value.
  EXPECT_EQ(option->GetTextColor(), 0xFF101010u);
  // Disabled and selected: the label's disabled colour (the manager's default when unset).
  option->SetEnabled(false);
  // Disabled wins over selected. The painted colour is the manager's default disabled colour
  // because none was set on the option.
  EXPECT_EQ(ink().first, std::set<uint32_t>{manager.GetDefaultDisabledColor() & 0xFFFFFF});
}

TEST_F(OptionTest, CheckBoxNotifiesOnlyWhenAsked) {
  auto* box = Place(new CCheckBoxUI, RECT{0, 0, 20, 20});
  // Selected with false as its second argument leaves no notification, so the single entry below
  // comes from SetCheck.
  box->Selected(true, false);
  box->SetCheck(false);
  EXPECT_EQ(listener.Types(), L"selectchanged");
  EXPECT_EQ(listener.seen[0].wParam, 0u);
  EXPECT_FALSE(box->GetCheck());

  // In a group the unselected members stay quiet, whatever they are.
  auto* first = Place(new CCheckBoxUI, RECT{0, 30, 20, 50});
  auto* second = Place(new CCheckBoxUI, RECT{30, 30, 50, 50});
  first->SetGroup(L"boxes");
  second->SetGroup(L"boxes");
  // first is checked before the listener is cleared. Checking second then clears first without any
  // notification from first.
  first->SetCheck(true);
  listener.seen.clear();
  second->SetCheck(true);
  EXPECT_FALSE(first->GetCheck());
  ASSERT_EQ(listener.Types(), L"selectchanged");
  EXPECT_EQ(listener.seen[0].sender, second);
  EXPECT_EQ(listener.seen[0].wParam, 1u);
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
