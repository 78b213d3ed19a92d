/*
 * Checks BitBlt and StretchBlt between 32-bit canvases: exact four-byte copies across row orders,
 * trimming to the source edge under a viewport origin, overlapping copies within one bitmap, pixel
 * repetition in COLORONCOLOR and averaging in HALFTONE. Marker gives each pixel an opaque value
 * built from its coordinates, so any pixel moved to the wrong place shows in the comparison.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/canvas.h"

namespace {

// x sits in the low byte and y in the next, unique while both are under 256.
uint32_t Marker(int x, int y) { return 0xFF000000u | (y << 8) | x; }

void Paint(Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) canvas.at(x, y) = Marker(x, y);
}

TEST(BitBlt, CopiesAllFourBytesBetweenRowOrders) {
  struct Case {
    bool src_bottom_up;
    bool dst_bottom_up;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "src bottom-up " << c.src_bottom_up << ", dst bottom-up "
                                    << c.dst_bottom_up);
    Canvas src(4, 3, c.src_bottom_up);
    Canvas dst(4, 4, c.dst_bottom_up);
    Paint(src);
    src.at(1, 1) = 0x00123456;  // alpha 0 is copied as it is
    // The 2x2 block from source (1, 1) lands at destination (0, 1), so destination (x, y) holds
    // source (x + 1, y).
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 1, 2, 2, src.dc(), 1, 1, SRCCOPY));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        uint32_t expected = 0;
        if (x < 2 && y >= 1 && y < 3) expected = src.at(x + 1, y);
        EXPECT_EQ(expected, dst.at(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(BitBlt, StopsAtTheSourceEdgeAndHonoursOrigins) {
  Canvas src(2, 2);
  Canvas dst(5, 5);
  Paint(src);
  dst.Fill(0xAAAAAAAA);
  POINT old{};
  ASSERT_TRUE(SetViewportOrgEx(dst.dc(), 2, 1, &old));
  // The origin shifts the destination by (2, 1), and the 4x4 request is cut to the 2x2 source, so
  // only columns 2-3 of rows 1-2 change.
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool copied = x >= 2 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(copied ? Marker(x - 2, y - 1) : 0xAAAAAAAAu, dst.at(x, y)) << x << "," << y;
    }
  }
  // Raster operations other than SRCCOPY, here SRCAND, are refused.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, SRCAND));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  for (bool bottom_up : {false, true}) {
    Canvas canvas(3, 4, bottom_up);
    Paint(canvas);
    // Scroll the picture down one row, then right one column.
    ASSERT_TRUE(BitBlt(canvas.dc(), 0, 1, 3, 3, canvas.dc(), 0, 0, SRCCOPY));
    // Shifting right one column keeps column 0, so it still holds the row-shifted first column.
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 2, 4, canvas.dc(), 0, 0, SRCCOPY));
    for (int y = 1; y < 4; ++y) {
      EXPECT_EQ(Marker(0, y - 1), canvas.at(0, y));
      for (int x = 1; x < 3; ++x) EXPECT_EQ(Marker(x - 1, y - 1), canvas.at(x, y)) << x << "," << y;
    }
  }
}

TEST(StretchBlt, ColorOnColorRepeatsPixels) {
  Canvas src(2, 2, true);
  Canvas dst(4, 4);
  Paint(src);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  // 2x2 to 4x4 doubles each source pixel, hence x / 2 and y / 2.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Marker(x / 2, y / 2), dst.at(x, y)) << x << "," << y;
}

TEST(StretchBlt, HalftoneAveragesWhenShrinking) {
  Canvas src(4, 4);
  Canvas dst(2, 2, true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.at(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  // SetStretchBltMode answers the previous mode, BLACKONWHITE on a fresh DC.
  EXPECT_EQ(BLACKONWHITE, SetStretchBltMode(dst.dc(), HALFTONE));
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      const uint32_t p = dst.at(x, y);
      EXPECT_EQ(0xFFu, p >> 24);
      // Each destination pixel covers two black and two white pixels of the checkerboard, so its
      // green is about 128 while alpha stays opaque.
      EXPECT_NEAR(128, static_cast<int>((p >> 8) & 0xFF), 2) << x << "," << y;
    }
  }
}

TEST(StretchBlt, OnlyTheSourcePartIsSampled) {
  // A part stretched with filtering must not pick up the pixels around it (nine-grid pieces).
  Canvas src(4, 3);
  src.Fill(0xFFFF0000);
  src.at(1, 1) = src.at(2, 1) = 0xFF00FF00;
  Canvas dst(12, 5);
  SetStretchBltMode(dst.dc(), HALFTONE);
  // The 2x1 green block at (1, 1) is surrounded by red; any red read from beyond the given part
  // would show in the 10x3 result.
  ASSERT_TRUE(StretchBlt(dst.dc(), 1, 1, 10, 3, src.dc(), 1, 1, 2, 1, SRCCOPY));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 1 && x < 11 && y >= 1 && y < 4;
      EXPECT_EQ(inside ? 0xFF00FF00u : 0u, dst.at(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
