// Progress bar: accepted values, the percentage text, range repair, and the filled part drawn
// with the fore colour and the fore image (stretched or uncovered), also at 150 % scale.
#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/progress.h"

namespace Lattice {
namespace testing_widgets {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

using ProgressTest = WidgetTest;

// A default bar accepts 0 to 100 inclusive. 101 and -1 are ignored and leave the last accepted 50,
// while both ends are accepted.
TEST_F(ProgressTest, OutOfRangeValuesAreDropped) {
  CProgressUI bar;
  struct Step {
    int set;
    int expect;
  };
  const Step steps[] = {{50, 50}, {101, 50}, {-1, 50}, {100, 100}, {0, 0}};
  for (const Step& s : steps) {
    bar.SetValue(s.set);
    EXPECT_EQ(bar.GetValue(), s.expect) << s.set;
  }
  // The attributes apply in their written order, so the range 200..300 is in place before 250 is
  // checked against it.
  bar.ApplyAttributeList(L"min=\"200\" max=\"300\" value=\"250\"");
  EXPECT_EQ(bar.GetValue(), 250);
}

// The percentage is (value - min) / (max - min): 100 in 50..250 gives 50 / 200 = 25 %. Turning the
// text on shows nothing until a value is accepted, and the rejected 300 leaves the text at 25 %.
TEST_F(ProgressTest, PercentageTextFollowsAcceptedValues) {
  CProgressUI bar;
  bar.SetMinValue(50);
  bar.SetMaxValue(250);
  bar.SetShowText(true);
  EXPECT_EQ(bar.GetText(), L"");
  bar.SetValue(100);
  EXPECT_EQ(bar.GetText(), L"25%");
  bar.SetValue(300);
  EXPECT_EQ(bar.GetText(), L"25%");
  bar.SetShowText(false);
  EXPECT_EQ(bar.GetText(), L"");
}

// A range whose max equals its min is corrected only when painted: max becomes 1 and the value
// stays 0.
TEST_F(ProgressTest, EmptyRangeIsRepairedAtPaint) {
  auto* bar = Place(new CProgressUI, RECT{0, 0, 100, 10});
  bar->ApplyAttributeList(L"max=\"0\" min=\"0\" forecolor=\"#FF00FF00\"");
  PaintOnCanvas(bar);
  EXPECT_EQ(bar->GetMaxValue(), 1);
  EXPECT_EQ(bar->GetValue(), 0);
}

// A 520 x 10 fore image, red on its left half and green on its right, over a 520-pixel bar.
TEST_F(ProgressTest, ForeImageIsUncoveredOrStretched) {
  AddBands(L"fore", {kRed, kGreen}, 260, 10);
  auto* bar = Place(new CProgressUI, RECT{0, 0, 520, 10});
  bar->ApplyAttributeList(L"foreimage=\"fore\" isstretchfore=\"false\" value=\"33\"");

  // At 33 % of 520 pixels the fill is 171.6, written as 171. The unstretched image shows its own
  // first 171 columns, all red, and column 171 stays empty.
  PaintOnCanvas(bar);
  EXPECT_STREQ(bar->GetForeImageModify(), L"dest='0,0,171,10' source='0,0,171,10'");
  EXPECT_EQ(canvas.Rgb(0, 5), kRed & 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(170, 5), kRed & 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(171, 5), 0u);

  // Stretched, only the destination is written and the whole 520-pixel picture is squeezed into
  // 171 columns. Its red half ends near column 85, so column 130 is green.
  bar->SetStretchForeImage(true);
  PaintOnCanvas(bar);
  EXPECT_STREQ(bar->GetForeImageModify(), L"dest='0,0,171,10'");
  EXPECT_EQ(canvas.Rgb(40, 5), kRed & 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(130, 5), kGreen & 0xFFFFFFu);  // the right half is squeezed in
  EXPECT_EQ(canvas.Rgb(171, 5), 0u);

  // At value 0 nothing is drawn, not even in the first column.
  bar->SetValue(0);
  PaintOnCanvas(bar);
  EXPECT_EQ(canvas.Rgb(0, 5), 0u);
}

TEST_F(ProgressTest, DestinationIsWrittenUnscaled) {
  AddBands(L"fore", {kRed}, 520, 10);
  manager.GetDPIObj()->SetScale(144);  // 150 %
  auto* bar = Place(new CProgressUI, RECT{0, 0, 780, 15});
  bar->ApplyAttributeList(L"foreimage=\"fore\" isstretchfore=\"false\" value=\"50\"");
  PaintOnCanvas(bar);
  // The 780-pixel bar at 150 % is 520 unscaled. Value 50 writes half of that, 260 wide and 10
  // high, into the descriptor rather than the 390 by 15 on screen.
  EXPECT_STREQ(bar->GetForeImageModify(), L"dest='0,0,260,10' source='0,0,260,10'");
  // The descriptor still resolves and draws at this scale.
  EXPECT_EQ(canvas.Rgb(10, 5), kRed & 0xFFFFFFu);
}

TEST_F(ProgressTest, VerticalBarFillsFromTheBottom) {
  AddBands(L"fore", {kRed}, 20, 80);
  auto* bar = Place(new CProgressUI, RECT{0, 0, 20, 80});
  bar->ApplyAttributeList(L"hor=\"false\" forecolor=\"#FF00FF00\" value=\"25\"");
  PaintOnCanvas(bar);
  // Value 25 of an 80-pixel column fills the bottom 20 rows, 60 to 79, and leaves row 59 empty.
  EXPECT_EQ(canvas.Rgb(10, 59), 0u);
  EXPECT_EQ(canvas.Rgb(10, 60), kGreen & 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(10, 79), kGreen & 0xFFFFFFu);

  bar->SetForeImage(L"fore");
  PaintOnCanvas(bar);
  // The fore image's destination is that same bottom rectangle, 0,60 to 20,80.
  EXPECT_STREQ(bar->GetForeImageModify(), L"dest='0,60,20,80'");
  EXPECT_EQ(canvas.Rgb(10, 59), 0u);
  EXPECT_EQ(canvas.Rgb(10, 60), kRed & 0xFFFFFFu);
}

TEST_F(ProgressTest, HorizontalForeColourCoversTheValue) {
  auto* bar = Place(new CProgressUI, RECT{10, 0, 110, 10});
  bar->ApplyAttributeList(L"forecolor=\"#FF00FF00\" value=\"100\"");
  PaintOnCanvas(bar);
  // The bar starts at x 10, so a full value fills columns 10 to 109 and column 110 stays empty.
  EXPECT_EQ(canvas.Rgb(109, 5), kGreen & 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(110, 5), 0u);
  bar->SetValue(0);
  PaintOnCanvas(bar);
  EXPECT_EQ(canvas.Rgb(10, 5), 0u);
}

}  // namespace
}  // namespace testing_widgets
}  // namespace Lattice
