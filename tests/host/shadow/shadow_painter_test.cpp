// The computed shadow picture without any window: the outline scan of a window region, and the
// band the steps produce, checked pixel by pixel against values worked out by hand from the
// kernel formula (alpha = trunc((1 - (r - core) / (sharpness + 1)) * darkness)).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/host/shadow_painter.h"

namespace Lattice {
namespace {

// A painted picture read from the top-left, as the steps count rows.
class Picture {
 public:
  Picture(int width, int height, const TShadowParams& params)
      : m_outline(static_cast<size_t>(height), TShadowSpan{0, width}), m_params(params) {
    m_size = CShadowPainter::PictureSize(width, height, params.size);
    m_pixels.assign(static_cast<size_t>(m_size.cx) * m_size.cy, 0);
    m_painted = CShadowPainter::Paint(m_pixels.data(), width, m_outline, m_params);
  }
  bool painted() const { return m_painted; }
  SIZE size() const { return m_size; }
  DWORD At(int x, int y) const {
    return m_pixels[static_cast<size_t>(m_size.cy - 1 - y) * m_size.cx + x];  // bottom-up
  }
  DWORD Alpha(int x, int y) const { return At(x, y) >> 24; }
  // Pixels of the rectangle [x0, x1) x [y0, y1) that are not 0.
  int NonZero(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += At(x, y) != 0;
    }
    return count;
  }

 private:
  std::vector<TShadowSpan> m_outline;
  TShadowParams m_params;
  SIZE m_size{};
  std::vector<DWORD> m_pixels;
  bool m_painted = false;
};

TShadowParams MainWindowShadow() {
  TShadowParams p;
  p.size = 5;
  p.sharpness = 5;
  p.darkness = 122;
  p.color = 0xCCCCCC;
  return p;
}

// 0xCC scaled by alpha / 255 with integer division, in all three channels.
DWORD Grey(DWORD alpha) {
  const DWORD c = 0xCC * alpha / 255;
  return alpha << 24 | c << 16 | c << 8 | c;
}

// Size 5, sharpness 5 on a 600 x 400 rectangle: the kernel's full darkness lies on the outline,
// which the cut-out clears, so the band outside runs 101, 81, 61, 40, 20 outwards.
TEST(ShadowPainter, MainWindowCaseIsASoftBandAroundATransparentHole) {
  const Picture pic(600, 400, MainWindowShadow());
  ASSERT_TRUE(pic.painted());
  EXPECT_EQ(610, pic.size().cx);
  EXPECT_EQ(410, pic.size().cy);
  EXPECT_EQ(0, pic.NonZero(5, 5, 605, 405)) << "under the window";

  const DWORD outwards[] = {101, 81, 61, 40, 20};
  for (int d = 0; d < 5; ++d) {
    SCOPED_TRACE(d + 1);
    EXPECT_EQ(Grey(outwards[d]), pic.At(300, 4 - d)) << "top";
    EXPECT_EQ(Grey(outwards[d]), pic.At(300, 405 + d)) << "bottom";
    EXPECT_EQ(Grey(outwards[d]), pic.At(4 - d, 200)) << "left";
    EXPECT_EQ(Grey(outwards[d]), pic.At(605 + d, 200)) << "right";
  }
  // Corners fade radially from the window's corner pixel (5, 5).
  const struct {
    int x, y;
    DWORD alpha;
  } corner[] = {{4, 4, 93},     {3, 3, 64},     {2, 2, 35},   {1, 1, 0},   {0, 0, 0},
                {1, 4, 38},     {0, 4, 0},      {605, 405, 93}, {609, 409, 0}, {606, 3, 64},
                {3, 406, 64}};
  for (const auto& c : corner) {
    EXPECT_EQ(c.alpha, pic.Alpha(c.x, c.y)) << c.x << "," << c.y;
  }
}

// Offsets move the hole, not the band: what the parent no longer covers is filled at full
// darkness, and the cut-out follows the parent.
TEST(ShadowPainter, OffsetsFillUncoveredSpanAtFullDarkness) {
  TShadowParams p = MainWindowShadow();
  p.xOffset = 3;
  p.yOffset = 4;
  const Picture pic(600, 400, p);
  ASSERT_TRUE(pic.painted());
  // The parent sits at picture (2, 1)..(602, 401).
  EXPECT_EQ(0, pic.NonZero(2, 1, 602, 401));
  const DWORD full = Grey(122);
  EXPECT_EQ(full, pic.At(602, 200));
  EXPECT_EQ(full, pic.At(604, 200));
  EXPECT_EQ(Grey(101), pic.At(605, 200)) << "blur outside the span";
  EXPECT_EQ(full, pic.At(300, 401));
  EXPECT_EQ(full, pic.At(300, 404));
  EXPECT_EQ(Grey(20), pic.At(300, 0)) << "above the first filled row";
  EXPECT_EQ(Grey(40), pic.At(1, 200)) << "left of the hole: blur only";
  EXPECT_EQ(Grey(20), pic.At(0, 200));
}

// Sharpness above size erodes the outline first: the kernel (radius = sharpness) is stamped
// inside the window, so the band is wider and fainter.
TEST(ShadowPainter, SharpnessAboveSizeErodesBeforeBlurring) {
  TShadowParams p;
  p.size = 2;
  p.sharpness = 6;
  p.darkness = 255;
  p.color = 0x000000;
  const Picture pic(100, 60, p);
  ASSERT_TRUE(pic.painted());
  EXPECT_EQ(104, pic.size().cx);
  // Eroded boundary at picture column 6; (1 - 5/7) * 255 and (1 - 6/7) * 255.
  EXPECT_EQ(72u, pic.Alpha(1, 30));
  EXPECT_EQ(36u, pic.Alpha(0, 30));
  EXPECT_EQ(0u, pic.At(0, 30) & 0xFFFFFF) << "black stays black when premultiplied";
  EXPECT_EQ(0, pic.NonZero(2, 2, 102, 62));
}

// Size larger than sharpness has a solid core of radius size - sharpness.
TEST(ShadowPainter, SizeAboveSharpnessHasASolidCore) {
  TShadowParams p;
  p.size = 6;
  p.sharpness = 2;
  p.darkness = 200;
  p.color = 0xFF0000;
  const Picture pic(50, 50, p);
  ASSERT_TRUE(pic.painted());
  // Core radius 4: distances 1..3 from the outline are full; 4 -> 200; 5 -> (1 - 1/3) * 200.
  EXPECT_EQ(200u << 24 | 200u << 16, pic.At(5, 30));
  EXPECT_EQ(200u, pic.Alpha(3, 30));
  EXPECT_EQ(200u, pic.Alpha(2, 30));
  EXPECT_EQ(133u, pic.Alpha(1, 30));
  EXPECT_EQ(66u, pic.Alpha(0, 30));
}

// Pictures that cannot exist are refused without writing anything.
TEST(ShadowPainter, EmptyPicturesAreRefused) {
  const struct {
    int width, height, size;
  } cases[] = {{10, 10, -5}, {10, 40, -6}, {0, 0, 0}, {4, 30, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const SIZE size = CShadowPainter::PictureSize(c.width, c.height, c.size);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
    TShadowParams p;
    p.size = c.size;
    DWORD sentinel = 0x12345678;
    EXPECT_FALSE(CShadowPainter::Paint(&sentinel, c.width,
                                       std::vector<TShadowSpan>(c.height, TShadowSpan{0, c.width}),
                                       p));
    EXPECT_EQ(0x12345678u, sentinel);
  }
  TShadowParams bad;
  bad.size = 3;
  bad.darkness = 256;
  std::vector<DWORD> pixels(16 * 16, 0);
  EXPECT_FALSE(CShadowPainter::Paint(pixels.data(), 10, std::vector<TShadowSpan>(10, {0, 10}), bad));
}

// A negative size makes the picture smaller than the window; it is still computed in bounds.
TEST(ShadowPainter, NegativeSizeShrinksThePicture) {
  TShadowParams p = MainWindowShadow();
  p.size = -3;
  const Picture pic(40, 30, p);
  ASSERT_TRUE(pic.painted());
  EXPECT_EQ(34, pic.size().cx);
  EXPECT_EQ(24, pic.size().cy);
  // The parent (shifted by -3) covers the whole picture: nothing shows.
  EXPECT_EQ(0, pic.NonZero(0, 0, 34, 24));
}

TEST(ShadowPainter, OutlineFollowsTheWindowRegion) {
  EXPECT_EQ(3u, CShadowPainter::ScanOutline(NULL, 7, 3).size());
  for (const TShadowSpan& span : CShadowPainter::ScanOutline(NULL, 7, 3)) {
    EXPECT_EQ(0, span.left);
    EXPECT_EQ(7, span.right);
  }

  HRGN round = ::CreateRoundRectRgn(0, 0, 101, 81, 20, 20);
  const std::vector<TShadowSpan> outline = CShadowPainter::ScanOutline(round, 100, 80);
  ::DeleteObject(round);
  ASSERT_EQ(80u, outline.size());
  EXPECT_GT(outline[0].left, 3) << "corners are cut";
  EXPECT_EQ(0, outline[40].left);
  EXPECT_EQ(100, outline[40].right);
  for (int y = 0; y < 80; ++y) {
    EXPECT_EQ(outline[y].left, 100 - outline[y].right) << "symmetric, row " << y;
    EXPECT_EQ(outline[y].left, outline[79 - y].left) << "row " << y;
  }

  // Two bands with a gap and a region reaching outside the window.
  HRGN bands = ::CreateRectRgn(-10, 0, 30, 10);
  HRGN lower = ::CreateRectRgn(15, 20, 200, 30);
  ::CombineRgn(bands, bands, lower, RGN_OR);
  ::DeleteObject(lower);
  const std::vector<TShadowSpan> gap = CShadowPainter::ScanOutline(bands, 50, 30);
  ::DeleteObject(bands);
  EXPECT_EQ(0, gap[5].left);
  EXPECT_EQ(30, gap[5].right);
  EXPECT_EQ(50, gap[15].left) << "empty row";
  EXPECT_EQ(0, gap[15].right);
  EXPECT_EQ(15, gap[25].left);
  EXPECT_EQ(50, gap[25].right) << "clipped to the window";
}

}  // namespace
}  // namespace Lattice
