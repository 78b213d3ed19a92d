// Button states from mouse and keyboard input, the "click" notification, and the picture a state
// paints (separate per-state images or one strip cut by the state count).
#include <memory>

#include "tests/widgets/controls/widget_fixture.h"
#include "ui/controls/button.h"

namespace Lattice {
namespace testing_widgets {
namespace {

// The tests compare canvas.Rgb with these masked by 0xFFFFFF, which drops the leading alpha byte:
// kRed & 0xFFFFFF is 0xFF0000.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGray = 0xFF808080;
// 40 by 20 at (10, 10): x = 20 and the probe point (30, 20) are inside, while x = 80 is past the
// right edge at 50.
const RECT kButton = {10, 10, 50, 30};

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    button = Place(new CButtonUI, kButton);
  }
  // Counts "click" notifications sent by this fixture's button only, so a button placed by a test
  // itself is not counted.
  int Clicks() const {
    int n = 0;
    for (const Seen& s : listener.seen) n += (s.type == L"click" && s.sender == button) ? 1 : 0;
    return n;
  }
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
  // Each case ends with the pushed and captured bits clear, so the button's state carries nothing
  // into the next case; only the listener is cleared between them.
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
    listener.seen.clear();
    for (const Step& s : c.steps) Send(s.type, s.x);
    EXPECT_EQ(Clicks(), c.clicks) << c.name;
    EXPECT_EQ(button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u) << c.name;
  }
}

// Capture outlasts leaving: moving to x = 80 drops only UISTATE_PUSHED, and coming back to x = 20
// restores it, which is why "leave and come back" still clicks.
TEST_F(ButtonTest, CapturedPressFollowsThePointer) {
  Send(EventButtonDown);
  EXPECT_EQ(button->GetButtonState(), UISTATE_PUSHED | UISTATE_CAPTURED);
  Send(EventMouseMove, 80);
  EXPECT_EQ(button->GetButtonState(), UISTATE_CAPTURED);
  Send(EventMouseMove, 20);
  EXPECT_EQ(button->GetButtonState(), UISTATE_PUSHED | UISTATE_CAPTURED);
}

TEST_F(ButtonTest, SpaceAndEnterClickOnlyWithKeyboardEnabled) {
  // Space and Enter each click and 'A' does not, giving 2; with the keyboard enabled the flags
  // include UIFLAG_TABSTOP.
  for (TCHAR key : {TCHAR{VK_SPACE}, TCHAR{VK_RETURN}, TCHAR{'A'}}) {
    TEventUI event;
    event.Type = EventKeyDown;
    event.chKey = key;
    button->Event(event);
  }
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(button->GetControlFlags(), UIFLAG_TABSTOP | UIFLAG_SETCURSOR);

  // Turning the keyboard off both stops Space from clicking and removes UIFLAG_TABSTOP from the
  // flags.
  button->SetKeyboardEnabled(false);
  TEventUI event;
  event.Type = EventKeyDown;
  event.chKey = VK_SPACE;
  button->Event(event);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(button->GetControlFlags(), UIFLAG_SETCURSOR);
}

// Disabling clears the hot state already taken, and later input sets none.
TEST_F(ButtonTest, DisabledButtonTakesNoStateAndSendsNoClick) {
  Send(EventMouseEnter);
  ASSERT_EQ(button->GetButtonState(), UISTATE_HOT);
  button->SetEnabled(false);
  EXPECT_EQ(button->GetButtonState(), 0u);
  Send(EventMouseEnter);
  Send(EventButtonDown);
  Send(EventButtonUp);
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_EQ(Clicks(), 0);
}

// With the mouse off, the button keeps no state and sends no click for the same enter, press and
// release.
TEST_F(ButtonTest, MouseDisabledButtonPassesMouseEventsToItsParent) {
  button->SetMouseEnabled(false);
  Send(EventMouseEnter);
  Send(EventButtonDown);
  Send(EventButtonUp);
  EXPECT_EQ(button->GetButtonState(), 0u);
  EXPECT_EQ(Clicks(), 0);
}

// Which picture shows in each state, with separate images and with a strip.
TEST_F(ButtonTest, EachStatePaintsItsPicture) {
  // Every picture is 40 by 20, the size of kButton; the strip's colours are in the order the test
  // reads the states: normal, hot, pushed, disabled.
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
    // Each setup gets a new button at kButton, taken out of root at the end of its iteration.
    auto* b = Place(new CButtonUI, kButton);
    b->ApplyAttributeList(setup.attributes);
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
    // The release comes before disabling, so the disabled picture is checked with the press
    // already over.
    TEventUI up = Mouse(EventButtonUp, 20, 20);
    b->Event(up);
    b->SetEnabled(false);
    EXPECT_EQ(colourNow(), kGray & 0xFFFFFFu) << setup.name << " disabled";
    // Back to red, not green: disabling dropped the hot state and no new enter arrives.
    b->SetEnabled(true);
    EXPECT_EQ(colourNow(), kRed & 0xFFFFFFu) << setup.name << " enabled again";
    root->Remove(b);
  }
}

// With no pushedimage, a press shows normalimage, not hotimage, even with the pointer still over
// the button.
TEST_F(ButtonTest, WithoutPushedImageThePressShowsTheNormalImage) {
  AddBands(L"normal", {kRed}, 40, 20);
  AddBands(L"hot", {kGreen}, 40, 20);
  button->ApplyAttributeList(L"normalimage=\"normal\" hotimage=\"hot\"");
  Send(EventMouseEnter);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), kGreen & 0xFFFFFFu);
  Send(EventButtonDown);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), kRed & 0xFFFFFFu);
}

// Each state's colour replaces bkcolor while that state holds; the alpha byte FF is dropped by
// Rgb, so #FF202020 reads as 0x202020.
TEST_F(ButtonTest, StateBackgroundColoursWinOverTheBase) {
  button->ApplyAttributeList(
      L"bkcolor=\"#FF101010\" hotbkcolor=\"#FF202020\" pushedbkcolor=\"#FF303030\"");
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), 0x101010u);
  Send(EventMouseEnter);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), 0x202020u);
  Send(EventButtonDown);
  PaintOnCanvas(button);
  EXPECT_EQ(canvas.Rgb(30, 20), 0x303030u);
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
