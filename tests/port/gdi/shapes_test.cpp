/*
 * Checks GDI shape drawing on canvases: FillRect colours, pen lines and the pixel they leave out
 * at the end, dash and dot patterns, wide and null pens, Rectangle and RoundRect outlines and
 * fills, and GradientFill interpolation. RoundRect is compared pixel by pixel with a rounded
 * region built one pixel larger, and expected pictures are written as Mask rows.
 */
#include <gtest/gtest.h>

#include "tests/support/canvas.h"

namespace {

using Rows = std::vector<std::string>;

TEST(FillRect, WritesColourWithoutAlphaInsideTheRectangle) {
  Canvas canvas(4, 3, true);
  canvas.Fill(0xFF000000);
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  RECT r{1, 1, 3, 5};
  // The rectangle runs below the 3-row canvas; the colour is written with alpha zero even over the
  // opaque background.
  ASSERT_EQ(1, FillRect(canvas.dc(), &r, brush));
  EXPECT_EQ((Rows{"....", ".##.", ".##."}), canvas.Mask(0x00123456));
  // A system colour index + 1 is a brush too.
  RECT corner{0, 0, 1, 1};
  ASSERT_EQ(1, FillRect(canvas.dc(), &corner, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
  // The COLOR_WINDOW brush fills white with alpha zero.
  EXPECT_EQ(0x00FFFFFFu, canvas.at(0, 0));
  DeleteObject(brush);
}

struct LineCase {
  POINT from;
  POINT to;
  Rows expected;
};

TEST(Pens, LinesLeaveOutTheirLastPixel) {
  // Each line stops short of its end point: (0,1) to (4,1) covers x 0-3, the reversed line x 4
  // down to 1, and the diagonal ends at (3,3).
  const LineCase cases[] = {
      {{0, 1}, {4, 1}, {".....", "####.", ".....", ".....", "....."}},
      {{4, 3}, {0, 3}, {".....", ".....", ".....", ".####", "....."}},
      {{2, 0}, {2, 3}, {"..#..", "..#..", "..#..", ".....", "....."}},
      {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
  };
  for (const LineCase& c : cases) {
    Canvas canvas(5, 5);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    EXPECT_EQ(c.expected, canvas.Mask(Gdi(RGB(255, 0, 0))))
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    POINT at{};
    GetCurrentPositionEx(canvas.dc(), &at);
    // The current position still moves to the end point the line leaves out.
    EXPECT_EQ(c.to.x, at.x);
    EXPECT_EQ(c.to.y, at.y);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(Pens, DashesDotsAndWidePens) {
  struct Case {
    int style;
    int width;
    std::string row;  // row 0 for width 1; the middle row for wider pens
  } cases[] = {
      {PS_DASH, 1, std::string(18, '#') + std::string(6, '.') + std::string(6, '#')},
      {PS_DOT, 1, "###...###...###...###...###..."},
      {PS_DASH, 3, std::string(30, '#')},  // wide pens draw solid
      {PS_NULL, 1, std::string(30, '.')},
  };
  for (const Case& c : cases) {
    Canvas canvas(31, 5);
    HPEN pen = CreatePen(c.style, c.width, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // Wider pens are drawn on row 2 so a 3-pixel pen spans rows 1-3.
    const int y = c.width == 1 ? 0 : 2;
    MoveToEx(canvas.dc(), 0, y, nullptr);
    LineTo(canvas.dc(), 30, y);
    const std::string row = canvas.Mask(Gdi(RGB(0, 0, 255)))[y].substr(0, 30);
    EXPECT_EQ(c.row, row) << "style " << c.style << " width " << c.width;
    if (c.width == 3) {
      EXPECT_EQ(Gdi(RGB(0, 0, 255)), canvas.at(15, 1));
      EXPECT_EQ(Gdi(RGB(0, 0, 255)), canvas.at(15, 3));
      // Row 4 stays empty, so the wide pen is exactly three pixels thick.
      EXPECT_EQ(0u, canvas.at(15, 4));
    }
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
}

TEST(Rectangle, OutlineWithPenAndInsideWithBrush) {
  Canvas canvas(6, 5);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  // The outline covers columns 0-4 and rows 0-3 because right and bottom are exclusive; the brush
  // fills only the inside, columns 1-3 of rows 1-2.
  ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 5, 4));
  EXPECT_EQ((Rows{"#####.", "#...#.", "#...#.", "#####.", "......"}),
            canvas.Mask(Gdi(RGB(255, 0, 0))));
  EXPECT_EQ((Rows{"......", ".###..", ".###..", "......", "......"}),
            canvas.Mask(Gdi(RGB(0, 255, 0))));

  // Without a pen the fill is one pixel narrower and shorter.
  canvas.Fill(0);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(canvas.dc(), 0, 0, 5, 4));
  EXPECT_EQ((Rows{"####..", "####..", "####..", "......", "......"}),
            canvas.Mask(Gdi(RGB(0, 255, 0))));

  // A hollow brush leaves the inside alone.
  canvas.Fill(0);
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), GetStockObject(HOLLOW_BRUSH));
  ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 4, 4));
  EXPECT_EQ((Rows{"......", ".###..", ".#.#..", ".###..", "......"}),
            canvas.Mask(Gdi(RGB(255, 0, 0))));
  // Stock objects go back in so the created pen and brush are no longer selected when deleted.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(RoundRect, CutsCornersAndMatchesTheRoundedRegion) {
  Canvas canvas(12, 10, true);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), brush);
  // Corners of 6x6 are cut from (1,1)-(11,9).
  ASSERT_TRUE(RoundRect(canvas.dc(), 1, 1, 11, 9, 6, 6));
  const uint32_t outline = Gdi(RGB(255, 0, 0));
  const uint32_t inside = Gdi(RGB(0, 0, 255));
  // Corners are cut, edge middles are drawn by the pen, the centre by the brush.
  EXPECT_EQ(0u, canvas.at(1, 1));
  EXPECT_EQ(0u, canvas.at(10, 8));
  EXPECT_EQ(outline, canvas.at(6, 1));
  EXPECT_EQ(outline, canvas.at(1, 5));
  EXPECT_EQ(outline, canvas.at(10, 5));
  EXPECT_EQ(outline, canvas.at(6, 8));
  EXPECT_EQ(inside, canvas.at(6, 5));
  // Nothing outside the shape's box.
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(0u, canvas.at(x, 0));
    // Row 9 stays empty because bottom is exclusive.
    EXPECT_EQ(0u, canvas.at(x, 9));
  }

  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(RoundRect, PaintsExactlyTheRegionOnePixelLarger) {
  struct Case {
    RECT box;
    int ew, eh;
  } cases[] = {{{1, 1, 11, 9}, 6, 6}, {{0, 0, 12, 10}, 9, 7}, {{2, 1, 9, 9}, 20, 3}};
  for (const Case& c : cases) {
    Canvas canvas(12, 10);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(LTGRAY_BRUSH));
    // A pixel counts as painted when it differs from the opaque black background, and every pixel
    // must be painted exactly when the region built with right and bottom one larger contains it;
    // the last case has a corner width larger than the box.
    canvas.Fill(0xFF000000);
    ASSERT_TRUE(RoundRect(canvas.dc(), c.box.left, c.box.top, c.box.right, c.box.bottom, c.ew,
                          c.eh));
    HRGN region = CreateRoundRectRgn(c.box.left, c.box.top, c.box.right + 1, c.box.bottom + 1,
                                     c.ew, c.eh);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(canvas.at(x, y) != 0xFF000000, static_cast<bool>(PtInRegion(region, x, y)))
            << x << "," << y << " corners " << c.ew << "x" << c.eh;
      }
    }
    DeleteObject(region);
  }
}

TEST(GradientFill, InterpolatesAcrossAndDownWithAlpha) {
  struct Case {
    ULONG mode;
    bool bottom_up;
  } cases[] = {{GRADIENT_FILL_RECT_H, false}, {GRADIENT_FILL_RECT_V, true}};
  for (const Case& c : cases) {
    Canvas canvas(6, 6, c.bottom_up);
    // From (1,1) in green to (5,5) in red with blue 0x8000, channels in 16 bits and alpha 0xFF00
    // at both ends.
    TRIVERTEX v[2] = {{1, 1, 0x0000, 0xFF00, 0x0000, 0xFF00}, {5, 5, 0xFF00, 0x0000, 0x8000, 0xFF00}};
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &mesh, 1, c.mode));
    // Four steps from 0 to 0xFF00: 0, 63, 127, 191 for red; the reverse for green.
    const uint32_t expected[] = {0xFF00FF00, 0xFF3FBF20, 0xFF7F7F40, 0xFFBF3F60};
    for (int i = 0; i < 4; ++i) {
      // Horizontal fills are sampled along row 3, vertical fills down column 3.
      const int x = c.mode == GRADIENT_FILL_RECT_H ? 1 + i : 3;
      const int y = c.mode == GRADIENT_FILL_RECT_H ? 3 : 1 + i;
      EXPECT_EQ(expected[i], canvas.at(x, y)) << "step " << i << " mode " << c.mode;
    }
    // Pixels outside (1,1)-(5,5) stay zero, since right and bottom are exclusive.
    EXPECT_EQ(0u, canvas.at(0, 0));
    EXPECT_EQ(0u, canvas.at(5, 5));
  }
  Canvas canvas(2, 2);
  TRIVERTEX v[2] = {};
  // The mesh names vertex 2, past the two given, so the fill fails.
  GRADIENT_RECT bad{0, 2};
  EXPECT_FALSE(GradientFill(canvas.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

}  // namespace
