// TextOutW and ExtTextOutW: placement, colours, background modes, opaque fill and clipping, and
// underlined fonts.
#include <gtest/gtest.h>

#include <algorithm>

#include "port/win32.h"
#include "text_canvas.h"

namespace {

TEST(TextOutTest, DrawsInTheTextColourWithinTheTextBox) {
  TextCanvas canvas(200, 60, L"微软雅黑", -16);
  SetTextColor(canvas.dc(), RGB(200, 0, 0));
  ASSERT_TRUE(TextOutW(canvas.dc(), 20, 10, L"Hi 你好", 5));
  const TEXTMETRICW tm = canvas.Metrics();
  RECT ink = canvas.Ink();
  EXPECT_GE(ink.left, 20);
  // Ink starts at the origin and ends within the measured extent plus 1 px; vertically it stays
  // within one cell.
  EXPECT_LE(ink.right, 20 + canvas.Extent(L"Hi 你好") + 1);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
  // Greyscale antialiasing: edge pixels are blends of red and white, never coloured fringes.
  int strongest = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      uint32_t p = canvas.Pixel(x, y);
      // Splits the 0xRRGGBB value. Red (200, 0, 0) blended over white leaves green equal to blue
      // and red at least as large.
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      EXPECT_EQ(g, b) << x << "," << y;
      EXPECT_GE(r, g);
      strongest = std::max(strongest, r - g);
    }
  }
  // The difference r - g reaches 200 at full coverage, so 150 or more means some pixels are almost
  // solid.
  EXPECT_GE(strongest, 150) << "stems reach (nearly) the text colour";
  // TextOutW takes no -1 length, so the call fails.
  EXPECT_FALSE(TextOutW(canvas.dc(), 0, 0, L"x", -1));
}

TEST(TextOutTest, OpaqueModeFillsTheTextBoxTransparentLeavesIt) {
  TextCanvas canvas(200, 60, L"MS Shell Dlg", -14);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetBkMode(canvas.dc(), OPAQUE);
  TextOutW(canvas.dc(), 10, 10, L"Box", 3);
  const int width = canvas.Extent(L"Box"), height = canvas.Metrics().tmHeight;
  RECT ink = canvas.Ink();
  // The opaque fill covers exactly Extent wide by tmHeight tall from the origin, and the top-left
  // pixel takes the background colour.
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 10 + width);
  EXPECT_EQ(ink.bottom, 10 + height);
  EXPECT_EQ(canvas.Pixel(10, 10), 0x0000FFu);

  canvas.Clear();
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOutW(canvas.dc(), 10, 10, L"Box", 3);
  // In transparent mode the corner pixel, which lies outside the glyphs, stays white.
  EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFFu);
}

TEST(TextOutTest, ExtTextOutFillsAndClipsToItsRectangle) {
  TextCanvas canvas(200, 60, L"MS Shell Dlg", -14);
  SetBkColor(canvas.dc(), RGB(0, 255, 0));
  RECT fill{5, 5, 50, 30};
  // No characters: the classic way to fill a rectangle with the background colour.
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
  RECT ink = canvas.Ink();
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 50);
  EXPECT_EQ(ink.bottom, 30);
  EXPECT_EQ(canvas.Pixel(20, 20), 0x00FF00u);

  canvas.Clear();
  RECT clip{10, 0, 40, 60};
  // ETO_CLIPPED keeps the text inside the clip rectangle's x range of 10 to 40.
  ExtTextOutW(canvas.dc(), 10, 10, ETO_CLIPPED, &clip, L"Clipped text", 12, nullptr);
  ink = canvas.Ink();
  EXPECT_GT(ink.right, ink.left);
  EXPECT_LE(ink.right, 40);
  EXPECT_EQ(canvas.InkIn({40, 0, 200, 60}).right, 0) << "nothing drawn past the clip";

  // Caller advances place every character.
  canvas.Clear();
  // Each of the three characters advances 30 px whatever its own width, so the glyphs span at
  // least 60 px.
  const INT dx[] = {30, 30, 30};
  ExtTextOutW(canvas.dc(), 10, 10, 0, nullptr, L"iii", 3, dx);
  ink = canvas.Ink();
  EXPECT_GE(ink.right - ink.left, 60);
}

TEST(TextOutTest, UnderlinedFontDrawsALineUnderTheBaseline) {
  TextCanvas plain(200, 40, L"微软雅黑", -16);
  TextCanvas underlined(200, 40, L"微软雅黑", -16, FW_NORMAL, false, true);
  EXPECT_NE(underlined.Metrics().tmUnderlined, 0);
  TextOutW(plain.dc(), 10, 5, L"mmmm", 4);
  TextOutW(underlined.dc(), 10, 5, L"mmmm", 4);
  // The baseline is the origin's y plus the ascent, and rows from there down lie below the glyphs.
  const int baseline = 5 + plain.Metrics().tmAscent;
  const int width = plain.Extent(L"mmmm");
  // "m" has no descender: below the baseline only the underline can have ink.
  RECT below_plain = plain.InkIn({0, baseline, 200, 40});
  RECT below_under = underlined.InkIn({0, baseline, 200, 40});
  EXPECT_EQ(below_plain.right, 0);
  // The underline must run nearly the whole text width, with 2 px of slack.
  EXPECT_GE(below_under.right - below_under.left, width - 2);
}

}  // namespace
