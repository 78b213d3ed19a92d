// Painting of controls and containers into a memory bitmap: background colour coverage, borders,
// clipping of children and the stop control.
#include <gtest/gtest.h>

#include <cstdint>

#include "port/win32.h"
#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/container.h"
#include "ui/controls/control.h"

namespace Lattice {
namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 60;

// The widget tests' bitmap at this file's size; fresh bitmaps are cleared to 0.
class Canvas : public testing_widgets::Dib {
 public:
  Canvas() : Dib(kWidth, kHeight) {}
};

const RECT kAll = {0, 0, kWidth, kHeight};

TEST(PaintOrder, BorderOutlineAndBackground) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CControlUI control;
  control.ApplyAttributeList(L"bkcolor=\"#FF112233\" bordercolor=\"#FFFF0000\" bordersize=\"1\"");
  control.SetPos(RECT{10, 10, 50, 30}, false);
  EXPECT_TRUE(control.Paint(canvas.dc(), kAll));

  EXPECT_EQ(canvas.Rgb(20, 20), 0x112233u);
  for (const POINT& edge : {POINT{10, 10}, POINT{49, 10}, POINT{10, 29}, POINT{49, 29},
                            POINT{30, 10}, POINT{10, 20}, POINT{49, 20}, POINT{30, 29}}) {
    EXPECT_EQ(canvas.Rgb(edge.x, edge.y), 0xFF0000u) << edge.x << "," << edge.y;
  }
  EXPECT_EQ(canvas.Rgb(11, 11), 0x112233u);
  EXPECT_EQ(canvas.Rgb(50, 20), 0u);  // nothing outside the item
  EXPECT_EQ(canvas.Rgb(9, 20), 0u);
}

TEST(PaintOrder, BottomBorderOnly) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CControlUI control;
  control.ApplyAttributeList(L"bordercolor=\"#FF00FF00\" bordersize=\"0,0,0,1\"");
  control.SetPos(RECT{10, 10, 50, 30}, false);
  control.Paint(canvas.dc(), kAll);
  EXPECT_EQ(canvas.Rgb(10, 29), 0x00FF00u);
  EXPECT_EQ(canvas.Rgb(48, 29), 0x00FF00u);
  EXPECT_EQ(canvas.Rgb(30, 28), 0u);
  EXPECT_EQ(canvas.Rgb(10, 10), 0u);  // no top or left line
  EXPECT_EQ(canvas.Rgb(10, 20), 0u);
}

TEST(PaintOrder, FocusBorderColourWins) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CControlUI control;
  control.ApplyAttributeList(
      L"bordercolor=\"#FFFF0000\" focusbordercolor=\"#FF0000FF\" hotbordercolor=\"#FF00FF00\" "
      L"bordersize=\"2\"");
  control.SetPos(RECT{10, 10, 50, 30}, false);
  control.SetHot(true);
  TEventUI focus;
  focus.Type = UIEVENT_SETFOCUS;
  control.Event(focus);
  control.Paint(canvas.dc(), kAll);
  EXPECT_EQ(canvas.Rgb(10, 20), 0x0000FFu);
  EXPECT_EQ(canvas.Rgb(11, 20), 0x0000FFu);  // two pixels wide, inside the item
  EXPECT_EQ(canvas.Rgb(12, 20), 0u);
}

// An opaque background only needs the part being repainted; a translucent one is drawn over the
// whole item so it blends the same however the item was invalidated.
TEST(PaintOrder, BackgroundCoverageDependsOnAlpha) {
  const RECT partial = {0, 0, 15, kHeight};
  struct Case {
    const wchar_t* color;
    bool coversWholeItem;
  };
  for (const Case& c : {Case{L"#FF808080", false}, Case{L"#80808080", true}}) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Ok());
    CControlUI control;
    control.SetAttribute(L"bkcolor", c.color);
    control.SetPos(RECT{10, 10, 50, 30}, false);
    control.Paint(canvas.dc(), partial);
    EXPECT_NE(canvas.Alpha(12, 20), 0u);
    EXPECT_EQ(canvas.Alpha(40, 20) != 0, c.coversWholeItem);
  }
}

TEST(PaintOrder, ContainerClipsChildrenAndStopsAtTheStopControl) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CContainerUI container;
  container.SetInset(RECT{5, 5, 5, 5});
  auto* first = new CControlUI;
  first->SetBkColor(0xFF0000FF);
  auto* spill = new CControlUI;
  spill->SetBkColor(0xFF00FF00);
  auto* floater = new CControlUI;
  floater->SetBkColor(0xFFFF0000);
  floater->SetFloat(true);
  auto* last = new CControlUI;
  last->SetBkColor(0xFFFFFFFF);
  container.Add(first);
  container.Add(spill);
  container.Add(floater);
  container.Add(last);
  container.SetPos(RECT{0, 0, 40, 40}, false);
  first->SetPos(RECT{0, 0, 20, 20}, false);     // reaches into the inset
  spill->SetPos(RECT{30, 30, 80, 50}, false);   // reaches outside the container
  floater->SetPos(RECT{0, 30, 4, 34}, false);   // floating, in the inset
  last->SetPos(RECT{20, 5, 35, 10}, false);

  EXPECT_FALSE(container.Paint(canvas.dc(), kAll, last));
  EXPECT_EQ(canvas.Rgb(10, 10), 0x0000FFu);
  EXPECT_EQ(canvas.Rgb(2, 2), 0u);           // the inset clips plain children
  EXPECT_EQ(canvas.Rgb(34, 34), 0x00FF00u);
  EXPECT_EQ(canvas.Rgb(36, 34), 0u);         // the inner rectangle ends at 35
  EXPECT_EQ(canvas.Rgb(60, 40), 0u);
  EXPECT_EQ(canvas.Rgb(2, 32), 0xFF0000u);   // floating children paint in the inset
  EXPECT_EQ(canvas.Rgb(25, 7), 0u);          // the stop control and what follows are not painted

  EXPECT_TRUE(container.Paint(canvas.dc(), kAll));
  EXPECT_EQ(canvas.Rgb(25, 7), 0xFFFFFFu);
  // The container's clip is gone after painting.
  CControlUI outside;
  outside.SetBkColor(0xFF123456);
  outside.SetPos(RECT{60, 40, 70, 50}, false);
  outside.Paint(canvas.dc(), kAll);
  EXPECT_EQ(canvas.Rgb(65, 45), 0x123456u);
}

// Three background colours: two gradients meeting at the vertical middle of the item.
TEST(PaintOrder, ThreeColourGradientSplitsAtTheMiddle) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CControlUI control;
  control.ApplyAttributeList(
      L"bkcolor=\"#FFFF0000\" bkcolor2=\"#FF00FF00\" bkcolor3=\"#FF0000FF\"");
  control.SetPos(RECT{0, 0, 10, 41}, false);
  control.Paint(canvas.dc(), kAll);
  auto channel = [&](int y, int shift) { return (canvas.Rgb(5, y) >> shift) & 0xFF; };
  EXPECT_GT(channel(0, 16), 0xE0u);   // red at the top
  EXPECT_GT(channel(20, 8), 0xE0u);   // green where the halves meet
  EXPECT_GT(channel(40, 0), 0xE0u);   // blue at the bottom
  EXPECT_LT(channel(20, 16), 0x20u);
  EXPECT_LT(channel(40, 16), 0x20u);

  // "hor" turns both gradients sideways: with two colours, left to right.
  Canvas sideways;
  ASSERT_TRUE(sideways.Ok());
  CControlUI horizontal;
  horizontal.ApplyAttributeList(
      L"bkcolor=\"#FFFF0000\" bkcolor2=\"#FF0000FF\" gradient=\"HOR\"");
  horizontal.SetPos(RECT{0, 0, 41, 10}, false);
  horizontal.Paint(sideways.dc(), kAll);
  EXPECT_GT((sideways.Rgb(0, 5) >> 16) & 0xFF, 0xE0u);
  EXPECT_GT(sideways.Rgb(40, 5) & 0xFF, 0xE0u);
  EXPECT_EQ(sideways.Rgb(0, 5), sideways.Rgb(0, 0));  // no change down a column
}

TEST(PaintOrder, PaintDelegateCanSuppressDrawing) {
  Canvas canvas;
  ASSERT_TRUE(canvas.Ok());
  CControlUI control;
  control.SetBkColor(0xFF00FF00);
  control.SetPos(RECT{0, 0, 10, 10}, false);
  control.OnPaint += [](void*) { return false; };
  EXPECT_TRUE(control.Paint(canvas.dc(), kAll));
  EXPECT_EQ(canvas.Rgb(5, 5), 0u);
  // An area that misses the item paints nothing and is not a stop.
  EXPECT_TRUE(control.Paint(canvas.dc(), RECT{20, 20, 30, 30}));
}

}  // namespace
}  // namespace Lattice
