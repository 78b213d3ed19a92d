// DPI scaling: the scale object's arithmetic, and markup sizes and fonts of a window at 150 %.
#include "tests/markup/builder_fixture.h"
#include "ui/core/dpi.h"

namespace builder_test {
namespace {

using Lattice::CDPI;

// SetScale takes a DPI value and stores the scale as DPI*100/96. For example, 144 gives 150 and
// 120 gives 125.
TEST(DpiTest, ScaleFollowsAwareness) {
  CDPI dpi;
  EXPECT_EQ(dpi.GetScale(), 100u);
  EXPECT_EQ(dpi.GetDPI(), 96);
  dpi.SetScale(144);
  EXPECT_EQ(dpi.GetScale(), 150u);
  EXPECT_EQ(dpi.GetDPI(), 144);
  dpi.SetScale(120);
  EXPECT_EQ(dpi.GetScale(), 125u);
  // System-aware mode keeps the first scale ever set (100 % from construction).
  dpi.SetDPIAwareness(CDPI::kSystemAware);
  EXPECT_EQ(dpi.GetScale(), 100u);
  // In unaware mode the scale stays at 100, and Scale returns its input unchanged.
  dpi.SetDPIAwareness(CDPI::kUnaware);
  EXPECT_EQ(dpi.GetScale(), 100u);
  EXPECT_EQ(dpi.Scale(7), 7);
}

// Values are rounded half away from zero. For example, 3*1.5 = 4.5 gives 5, -3 gives -5, and
// 6*1.25 = 7.5 gives 8.
TEST(DpiTest, ScaleRoundsAndKeepsWidths) {
  struct Case {
    UINT dpi;
    int value, scaled;
  };
  const Case cases[] = {{144, 3, 5}, {144, 1, 2}, {144, -3, -5}, {120, 2, 3}, {120, 6, 8},
                        {96, 13, 13}, {192, 7, 14}};
  for (const Case& c : cases) {
    CDPI dpi;
    dpi.SetScale(c.dpi);
    EXPECT_EQ(dpi.Scale(c.value), c.scaled) << c.dpi << " " << c.value;
  }
  CDPI dpi;
  dpi.SetScale(144);
  RECT rc = {1, 1, 4, 4};  // rounding the edges alone would give 2..6, a width of 4
  // The left edge 1 scales to 1.5 and rounds to 2. The width 3 scales to 4.5 and rounds to 5, so
  // right becomes 7, not round(6) = 6.
  dpi.Scale(&rc);
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.right - rc.left, 5);
  EXPECT_EQ(rc.bottom - rc.top, 5);
  // ScaleBack turns (2,7) back into (1,4), and it divides single values: 900/1.5 = 600.
  dpi.ScaleBack(&rc);
  EXPECT_EQ(rc.left, 1);
  EXPECT_EQ(rc.right, 4);
  EXPECT_EQ(dpi.ScaleBack(900), 600);
}

class ScaledWindowTest : public BuilderFixture {};

// A second, unscaled manager builds the same font first, so its measured height gives the baseline
// for comparison.
TEST_F(ScaledWindowTest, MarkupSizesAndFontsScale) {
  CPaintManagerUI plain;
  plain.Init(hwnd_);
  Build(L"<Window><Font id=\"0\" name=\"Sans\" size=\"20\" default=\"true\"/><Control/></Window>",
        &plain);
  const int plainHeight = plain.GetFontInfo(0)->tm.tmHeight;
  delete root_;
  root_ = nullptr;

  // The scale is set before Build, so the window size 600x400 becomes 900x600 and font size 20
  // becomes a logical height of -30.
  manager_.GetDPIObj()->SetScale(144);
  Build(L"<Window size=\"600,400\"><Font id=\"0\" name=\"Sans\" size=\"20\" default=\"true\"/>"
        L"<Control/></Window>");
  EXPECT_EQ(manager_.GetInitSize().cx, 900);
  EXPECT_EQ(manager_.GetInitSize().cy, 600);
  const Lattice::TFontInfo* font = manager_.GetFontInfo(0);
  EXPECT_EQ(font->iSize, 20);  // stored unscaled
  EXPECT_GT(font->tm.tmHeight, plainHeight);
  EXPECT_EQ(manager_.GetDefaultFontInfo()->iSize, 20);

  LOGFONTW lf = {};
  ASSERT_NE(::GetObjectW(font->hFont, sizeof(lf), &lf), 0);
  EXPECT_EQ(lf.lfHeight, -30);
  ASSERT_NE(::GetObjectW(manager_.GetDefaultFontInfo()->hFont, sizeof(lf), &lf), 0);
  EXPECT_EQ(lf.lfHeight, -30);
}

// When the last argument is true, styles, default lists, fonts and colours go into a table that
// all managers share. A manager's own entries take precedence over the shared ones.
TEST_F(ScaledWindowTest, SharedDefinitionsAndColours) {
  CPaintManagerUI other;
  manager_.AddStyle(L"s", L"a=\"shared\"", true);
  manager_.AddDefaultAttributeList(L"Label", L"b=\"shared\"", true);
  other.AddStyle(L"s", L"a=\"own\"");
  EXPECT_STREQ(manager_.GetStyle(L"s"), L"a=\"shared\"");
  EXPECT_STREQ(other.GetStyle(L"s"), L"a=\"own\"");
  // other has no default list for Label of its own, so it finds the shared one. Looking it up as
  // "label" returns null, so the names are compared with case.
  EXPECT_STREQ(other.GetDefaultAttributeList(L"Label"), L"b=\"shared\"");
  EXPECT_EQ(other.GetDefaultAttributeList(L"label"), nullptr);
  // Removing with true clears the shared tables, so later tests start without these entries.
  manager_.RemoveAllStyle(true);
  manager_.RemoveAllDefaultAttributeList(true);
  EXPECT_EQ(manager_.GetStyle(L"s"), nullptr);

  // A shared colour reaches windows that still show the old shared value.
  EXPECT_EQ(manager_.GetDefaultLinkFontColor(), 0xFF0000FFu);
  other.SetDefaultLinkFontColor(0xFF112233);
  // Managers still showing the old shared colour follow the change. other set its own colour and
  // keeps it, and a manager created afterwards starts with the new shared value.
  manager_.SetDefaultLinkFontColor(0xFF445566, true);
  EXPECT_EQ(manager_.GetDefaultLinkFontColor(), 0xFF445566u);
  EXPECT_EQ(other.GetDefaultLinkFontColor(), 0xFF112233u);
  CPaintManagerUI later;
  EXPECT_EQ(later.GetDefaultLinkFontColor(), 0xFF445566u);
  // Puts back the shared colour that manager_ reported at the start, so later tests see that
  // value.
  manager_.SetDefaultLinkFontColor(0xFF0000FF, true);

  // A shared font is found by every window; the window's own one of the same id wins.
  HFONT shared = manager_.AddFont(7, L"Sans", 11, false, false, false, true);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(other.GetFont(7), shared);
  // The second argument selects the shared table. Font 7 is found there but not among other's own
  // fonts.
  EXPECT_EQ(other.GetFontIndex(shared, true), 7);
  EXPECT_EQ(other.GetFontIndex(shared, false), -1);
  HFONT own = other.AddFont(7, L"Sans", 12, false, false, false);
  EXPECT_EQ(other.GetFont(7), own);
  manager_.RemoveAllFonts(true);
  // Once the shared fonts are removed, an unknown id falls back to the default font.
  EXPECT_EQ(manager_.GetFont(7), manager_.GetDefaultFontInfo()->hFont);
}

}  // namespace
}  // namespace builder_test
