/*
 * Checks the port's lightweight GDI+ layer drawing onto a DC: solid ARGB fills blended over
 * premultiplied pixels, inset pen outlines of rectangles, and respect for the DC's clip and
 * viewport origin. Each test runs between GdiplusStartup in SetUp and GdiplusShutdown in TearDown,
 * tied together by the fixture's token.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/canvas.h"
#include "port/include/gdiplus_lite.h"

namespace {

using Rows = std::vector<std::string>;

// Straight ARGB over a premultiplied pixel, rounded per step.
uint32_t Over(uint32_t argb, uint32_t dst) {
  // Colour channels are premultiplied by a and the alpha byte is kept as given. Example:
  // 0x80FF0000 over 0xFF204060 gives red 128 + round(32 * 127 / 255) = 128 + 16 = 144.
  const double a = (argb >> 24) / 255.0;
  uint32_t out = 0;
  for (int shift : {0, 8, 16, 24}) {
    const int s = shift == 24 ? static_cast<int>(argb >> 24)
                              : static_cast<int>(std::lround(((argb >> shift) & 0xFF) * a));
    const int d = static_cast<int>(std::lround(((dst >> shift) & 0xFF) * (1 - a)));
    out |= static_cast<uint32_t>(s + d) << shift;
  }
  return out;
}

class GdiplusTest : public testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    // Startup must succeed before any Graphics is made; the token it fills is what TearDown passes
    // to shutdown.
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token_, &input, nullptr));
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }
  ULONG_PTR token_ = 0;
};

TEST_F(GdiplusTest, FillRectangleBlendsTheArgbColour) {
  for (uint32_t argb : {0x80FF0000u, 0xFF123456u, 0x01FFFFFFu, 0x00FFFFFFu}) {
    Canvas canvas(4, 3, true);
    canvas.Fill(0xFF204060);
    Gdiplus::Graphics graphics(canvas.dc());
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    // The height of 5 runs past the 3-row canvas, so rows 1-2 of columns 1-2 are filled; alpha 0
    // leaves the background as Over computes it.
    ASSERT_EQ(Gdiplus::Ok, graphics.FillRectangle(&brush, 1, 1, 2, 5));
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool inside = x >= 1 && x < 3 && y >= 1;
        EXPECT_EQ(inside ? Over(argb, 0xFF204060) : 0xFF204060u, canvas.at(x, y))
            << std::hex << argb << " at " << std::dec << x << "," << y;
      }
    }
  }
}

TEST_F(GdiplusTest, InsetOutlineCoversTheBoxIncludingItsFarEdge) {
  struct Case {
    float width;
    Rows expected;
  } cases[] = {
      {1.0f, {"#####.", "#...#.", "#...#.", "#...#.", "#####.", "......"}},
      {2.0f, {"#####.", "#####.", "##.##.", "#####.", "#####.", "......"}},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 6);
    Gdiplus::Graphics graphics(canvas.dc());
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 255), c.width);
    // Inset alignment keeps the stroke within the box, which runs from 0 to 4 inclusive; width 2
    // leaves only the centre pixel (2,2) empty.
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    // The framework outlines a w x h rectangle as DrawRectangle(x, y, w - 1, h - 1).
    ASSERT_EQ(Gdiplus::Ok, graphics.DrawRectangle(&pen, 0, 0, 4, 4));
    EXPECT_EQ(c.expected, canvas.Mask(0xFF0000FF)) << "width " << c.width;
  }
}

TEST_F(GdiplusTest, HonoursTheDcClipAndOrigin) {
  Canvas canvas(5, 3);
  SetViewportOrgEx(canvas.dc(), 1, 0, nullptr);
  // With origin (1, 0) the clip covers device columns 1-2 of rows 0-1, so the oversized fill stops
  // there.
  IntersectClipRect(canvas.dc(), 0, 0, 2, 2);
  Gdiplus::Graphics graphics(canvas.dc());
  Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
  graphics.FillRectangle(&brush, -1, 0, 10, 10);
  EXPECT_EQ((Rows{".##..", ".##..", "....."}), canvas.Mask(0xFFFFFFFF));
  // A null brush answers InvalidParameter.
  EXPECT_EQ(Gdiplus::InvalidParameter, graphics.FillRectangle(nullptr, 0, 0, 1, 1));
}

}  // namespace
