// Button states from mouse and keyboard input, the "click" notification, and the picture a state
// paints (separate per-state images or one strip cut by the state count).
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/button.h"
#include "ui/render/render_engine.h"

namespace Lattice {
namespace testing_widgets {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGray = 0xFF808080;
// 40 x 20, the size of every picture built below; (20, 20) and (30, 20) lie inside it, and x = 80
// lies outside.
const RECT kButton = {10, 10, 50, 30};

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    button = Place(new CButtonUI, kButton);
  }
  // Counts the "click" notices recorded from this button only.
  int Clicks() const {
    int n = 0;
    for (const Seen& s : listener.seen) n += (s.type == L"click" && s.sender == button) ? 1 : 0;
    return n;
  }
  // Builds a mouse event at (x, y), inside the button by default, sets the button as its sender
  // and delivers it directly.
  void Send(int type, int x = 20, int y = 20) {
    TEventUI event = Mouse(type, x, y);
    event.pSender = button;
    button->Event(event);
  }
  CButtonUI* button = nullptr;
};

TEST_F(ButtonTest, PressSequencesDecideTheClick) {
  struct Step {
    int type;
    int x;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  // x = 20 is inside and x = 80 is outside. Releasing back inside after leaving still clicks, but
  // a press that starts outside never does.
  const Case cases[] = {
      {"press and release inside", {{EventButtonDown, 20}, {EventButtonUp, 20}}, 1},
      {"release outside",
       {{EventButtonDown, 20}, {EventMouseMove, 80}, {EventButtonUp, 80}},
       0},
      {"leave and come back",
       {{EventButtonDown, 20}, {EventMouseMove, 80}, {EventMouseMove, 30}, {EventButtonUp, 30}},
       1},
      {"press outside, release inside", {{EventButtonDown, 80}, {EventButtonUp, 20}}, 0},
      {"double click counts as a press", {{EventDblClick, 20}, {EventButtonUp, 20}}, 1},
  };
  for (const Case& c : cases) {
    // Only the log is reset between cases; the state check below makes sure each case ends with
    // the pushed and captured bits clear, so the next case starts clean.
    listener.seen.clear();
    for (const Step& s : c.steps) Send(s.type, s.x);
    EXPECT_EQ(Clicks(), c.clicks) << c.name;
    EXPECT_EQ(button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u) << c.name;
  }
}

TEST_F(ButtonTest, CapturedPressFollowsThePointer) {
  Send(EventButtonDown);
  EXPECT_EQ(button->GetButtonState(), UISTATE_PUSHED | UISTATE_CAPTURED);
  // Moving outside drops the pushed bit but keeps the capture, and coming back inside restores the
  // pushed bit.
  Send(EventMouseMove, 80);
  EXPECT_EQ(button->GetButtonState(), UISTATE_CAPTURED);
  Send(EventMouseMove, 20);
  EXPECT_EQ(button->GetButtonState(), UISTATE_PUSHED | UISTATE_CAPTURED);
}

TEST_F(ButtonTest, SpaceAndEnterClickOnlyWithKeyboardEnabled) {
  for (TCHAR key : {TCHAR{VK_SPACE}, TCHAR{VK_RETURN}, TCHAR{'A'}}) {
    TEventUI event;
    event.Type = EventKeyDown;
    event.chKey = key;
    button->Event(event);
  }
  // Space and Enter each click once; 'A' does not.
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(button->GetControlFlags(), UIFLAG_TABSTOP | UIFLAG_SETCURSOR);

  // With the keyboard off, the tab-stop flag goes away and Space no longer clicks.
  button->SetKeyboardEnabled(false);
  TEventUI event;
  event.Type = EventKeyDown;
  event.chKey = VK_SPACE;
  button->Event(event);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(button->GetControlFlags(), UIFLAG_SETCURSOR);
}

TEST_F(ButtonTest, DisabledButtonTakesNoStateAndSendsNoClick) {
  Send(EventMouseEnter);
  ASSERT_EQ(button->GetButtonState(), UISTATE_HOT);
  button->SetEnabled(false);
  // Disabling the button clears the hot bit, and later events set no bits at all.
  EXPECT_EQ(button->GetButtonState(), 0u);
  Send(EventMouseEnter);
  Send(EventButtonDown);
  Send(EventButtonUp);
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonTest, MouseDisabledButtonPassesMouseEventsToItsParent) {
  button->SetMouseEnabled(false);
  Send(EventMouseEnter);
  Send(EventButtonDown);
  Send(EventButtonUp);
  // A button with the mouse disabled takes no state from the events and sends no click.
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_EQ(Clicks(), 0);
}

// Which picture shows in each state, with separate images and with a strip.
TEST_F(ButtonTest, EachStatePaintsItsPicture) {
  // Each picture is the button's size. The strip holds four bands, which statecount="4" cuts into
  // normal, hot, pushed and disabled, as the checks below show.
  AddBands(L"normal", {kRed}, 40, 20);
  AddBands(L"hot", {kGreen}, 40, 20);
  AddBands(L"pushed", {kBlue}, 40, 20);
  AddBands(L"disabled", {kGray}, 40, 20);
  AddBands(L"strip", {kRed, kGreen, kBlue, kGray}, 40, 20);

  struct Setup {
    const char* name;
    LPCTSTR attributes;
  };
  const Setup setups[] = {
      {"separate images",
       L"normalimage=\"normal\" hotimage=\"hot\" pushedimage=\"pushed\" "
       L"disabledimage=\"disabled\""},
      {"strip of four", L"stateimage=\"strip\" statecount=\"4\""},
  };
  for (const Setup& setup : setups) {
    auto* b = Place(new CButtonUI, kButton);
    b->ApplyAttributeList(setup.attributes);
    // Repaints the button and reads its middle pixel.
    auto colourNow = [&] {
      PaintOnCanvas(b);
      return canvas.Rgb(30, 20);
    };
    EXPECT_EQ(colourNow(), kRed & 0xFFFFFFu) << setup.name << " normal";
    TEventUI enter = Mouse(EventMouseEnter, 20, 20);
    b->Event(enter);
    EXPECT_EQ(colourNow(), kGreen & 0xFFFFFFu) << setup.name << " hot";
    TEventUI down = Mouse(EventButtonDown, 20, 20);
    b->Event(down);
    EXPECT_EQ(colourNow(), kBlue & 0xFFFFFFu) << setup.name << " pushed";
    TEventUI up = Mouse(EventButtonUp, 20, 20);
    // The release ends the press before disabling, so the disabled check starts from the normal
    // state.
    b->Event(up);
    b->SetEnabled(false);
    EXPECT_EQ(colourNow(), kGray & 0xFFFFFFu) << setup.name << " disabled";
    b->SetEnabled(true);
    EXPECT_EQ(colourNow(), kRed & 0xFFFFFFu) << setup.name << " enabled again";
    // The button is removed before the next setup places another one at the same rectangle.
    root->Remove(b);
  }
}

TEST_F(ButtonTest, FocusedImageShowsWhenNoOtherStateApplies) {
  AddBands(L"normal", {kRed}, 40, 20);
  AddBands(L"hot", {kGreen}, 40, 20);
  AddBands(L"focused", {kBlue}, 40, 20);
  button->ApplyAttributeList(L"normalimage=\"normal\" hotimage=\"hot\" focusedimage=\"focused\"");
  Send(EventSetFocus);
  PaintOnCanvas(button);
  // With focus alone, the focused image shows.
  EXPECT_EQ(canvas.Rgb(30, 20), kBlue & 0xFFFFFFu);
  Send(EventMouseEnter);
  PaintOnCanvas(button);
  // Hover wins over focus.
  EXPECT_EQ(canvas.Rgb(30, 20), kGreen & 0xFFFFFFu);
  Send(EventMouseLeave);
  Send(EventKillFocus);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), kRed & 0xFFFFFFu);
}

TEST_F(ButtonTest, WithoutPushedImageThePressShowsTheNormalImage) {
  AddBands(L"normal", {kRed}, 40, 20);
  AddBands(L"hot", {kGreen}, 40, 20);
  button->ApplyAttributeList(L"normalimage=\"normal\" hotimage=\"hot\"");
  Send(EventMouseEnter);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), kGreen & 0xFFFFFFu);
  Send(EventButtonDown);
  PaintOnCanvas(button);
  // With no pushed image, a press shows the normal image, not the hot one.
  EXPECT_EQ(canvas.Rgb(30, 20), kRed & 0xFFFFFFu);
}

TEST_F(ButtonTest, StateBackgroundColoursWinOverTheBase) {
  button->ApplyAttributeList(
      L"bkcolor=\"#FF101010\" hotbkcolor=\"#FF202020\" pushedbkcolor=\"#FF303030\"");
  PaintOnCanvas(button);
  // The base, hot and pushed background colours show in turn.
  EXPECT_EQ(canvas.Rgb(30, 20), 0x101010u);
  Send(EventMouseEnter);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), 0x202020u);
  Send(EventButtonDown);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), 0x303030u);
}

// Colours of fully covered text pixels inside the button, and the width of the ink.
struct TextInk {
  std::set<uint32_t> colours;
  int width = 0;
};

// left starts at rc.right and right at rc.left, so an empty area gives width 0. Any nonzero pixel
// widens the extent, but only fully opaque pixels add a colour, so antialiased edges add no stray
// colours. For ink in columns 3 to 40, left = 3, right = 41 and width = 38.
TextInk InkOf(Dib& canvas, int stride, const RECT& rc) {
  TextInk ink;
  int left = rc.right;
  int right = rc.left;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const uint32_t px = canvas.pixels()[y * stride + x];
      if (px == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      if ((px >> 24) == 0xFF) ink.colours.insert(px & 0xFFFFFF);
    }
  }
  ink.width = right > left ? right - left : 0;
  return ink;
}

// Text colour and font per state: pushed wins over hot, hot over focused; a state without its
// own colour or font keeps the one of the state below it.
TEST_F(ButtonTest, TextColourAndFontFollowTheState) {
  const RECT wide = {0, 0, kWidth, 40};
  const CDuiString face = manager.GetDefaultFontInfo()->sFontName;
  // Fonts 1 to 4 share the default face at four well-separated sizes, so the width of "MMM" shows
  // which font drew it.
  const int sizes[] = {10, 16, 22, 28};
  for (int id = 1; id <= 4; ++id) {
    ASSERT_NE(manager.AddFont(id, face, sizes[id - 1], false, false, false), nullptr);
  }
  auto extent = [&](int id) {
    return CRenderEngine::GetTextSize(manager.GetPaintDC(), &manager, L"MMM", id, 0).cx;
  };
  constexpr uint32_t kNormal = 0x101010, kHot = 0x202020, kPushed = 0x303030, kFocused = 0x404040;
  struct Case {
    const char* name;
    LPCTSTR attributes;
    std::vector<int> events;
    uint32_t colour;
    int font;
  } cases[] = {
      {"normal", L"", {}, kNormal, 1},
      {"hot", L"", {EventMouseEnter}, kHot, 2},
      {"pushed", L"", {EventMouseEnter, EventButtonDown}, kPushed, 3},
      {"focused", L"", {EventSetFocus}, kFocused, 4},
      {"hot and focused", L"", {EventSetFocus, EventMouseEnter}, kHot, 2},
      {"pushed without its own", L"pushedtextcolor=\"0\" pushedfont=\"-1\"",
       {EventMouseEnter, EventButtonDown}, kHot, 2},
      {"hot colour only", L"hotfont=\"-1\"", {EventMouseEnter}, kHot, 1},
  };
  for (const Case& c : cases) {
    auto* b = Place(new CButtonUI, wide);
    b->ApplyAttributeList(
        L"text=\"MMM\" textcolor=\"#FF101010\" hottextcolor=\"#FF202020\" "
        L"pushedtextcolor=\"#FF303030\" focusedtextcolor=\"#FF404040\" font=\"1\" "
        L"HotFont=\"2\" pushedfont=\"3\" focuedfont=\"4\"");
    // The case's attributes override the shared list. A text colour of 0 or a font of -1 leaves
    // that state to fall back to the state below it.
    b->ApplyAttributeList(c.attributes);
    for (int type : c.events) {
      // Every event, the focus ones included, is built as a mouse event at (20, 20).
      TEventUI event = Mouse(type, 20, 20);
      b->Event(event);
    }
    PaintOnCanvas(b);
    const TextInk ink = InkOf(canvas, kWidth, wide);
    EXPECT_EQ(ink.colours, std::set<uint32_t>{c.colour}) << c.name;
    EXPECT_NEAR(ink.width, extent(c.font), 5) << c.name;  // side bearings
    root->Remove(b);
  }
}

TEST_F(ButtonTest, ForeImageBorderAndBackgroundPerState) {
  AddBands(L"fore", {kGreen}, 40, 20);
  button->ApplyAttributeList(
      L"hotforeimage=\"fore\" bordersize=\"1\" bordercolor=\"#FF0000FF\" "
      L"pushedbordercolor=\"#FFFF0000\" disablebordercolor=\"#FF808080\" "
      L"disabledbkcolor=\"#FF123456\"");
  EXPECT_EQ(button->GetDisableBorderColor(), 0xFF808080u);
  auto look = [&] {
    PaintOnCanvas(button);
    // Reads the middle pixel and the pixel on the left border column (x = 10).
    return std::make_pair(canvas.Rgb(30, 20), canvas.Rgb(kButton.left, 20));
  };
  // (middle, left border) per state
  EXPECT_EQ(look(), std::make_pair(0x000000u, 0x0000FFu));
  Send(EventMouseEnter);
  // The hot fore image fills the middle, and the border stays blue.
  EXPECT_EQ(look(), std::make_pair(kGreen & 0xFFFFFFu, 0x0000FFu));
  // Pushed: the (empty) pushed fore image and the base's empty one; the pushed border.
  Send(EventButtonDown);
  EXPECT_EQ(look(), std::make_pair(0x000000u, 0xFF0000u));
  Send(EventButtonUp);
  // The disabled border colour is only stored.
  button->SetEnabled(false);
  PaintOnCanvas(button);  // the first paint after disabling refreshes the state bits
  // When disabled, the disabled background fills the middle and the border keeps the base blue.
  EXPECT_EQ(look(), std::make_pair(0x123456u, 0x0000FFu));
}

TEST_F(ButtonTest, PaneSwitchAndTabBinding) {
  auto* pane = new CControlUI;
  pane->SetName(L"pane");
  // The pane is placed below the button; the click toggles its pane visibility.
  Place(pane, RECT{0, 50, 20, 60});
  button->ApplyAttributeList(
      L"switchpanevisible=\"pane\" bindtablayoutname=\"maintab\" bindtabindex=\"4\" "
      L"bindtabindexname=\"page\"");
  button->ApplyAttributeList(L"bindtabindex=\"-1\"");  // a negative index is not stored
  EXPECT_EQ(button->GetBindTabLayoutIndex(), 4);
  EXPECT_EQ(std::wstring(button->GetBindTabLayoutIndexName()), L"page");
  EXPECT_EQ(std::wstring(button->GetBindTabLayoutName()), L"maintab");

  // No control has the layout name: the click goes through and the pane flips.
  Send(EventButtonDown);
  Send(EventButtonUp);
  // With no control named "maintab", the click still counts and the pane is hidden.
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(pane->IsPaneVisible());
  // A control of that name that is no tab layout selects nothing and breaks nothing.
  auto* notTabs = new CVerticalLayoutUI;
  notTabs->SetName(L"maintab");
  Place(notTabs, RECT{0, 60, 20, 70});
  // Confirms that the manager resolves the name to the vertical layout.
  ASSERT_EQ(manager.FindControl(L"maintab"), notTabs);
  Send(EventButtonDown);
  Send(EventButtonUp);
  EXPECT_EQ(Clicks(), 2);
  // The second click shows the pane again, and the layout stays visible.
  EXPECT_TRUE(pane->IsPaneVisible());
  EXPECT_TRUE(notTabs->IsVisible());

  button->RemoveBindTabIndex();
  // Removing the binding resets the index to -1 and empties the layout name.
  EXPECT_EQ(button->GetBindTabLayoutIndex(), -1);
  EXPECT_EQ(std::wstring(button->GetBindTabLayoutName()), L"");
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
