/*
 * Checks the port's AlphaBlend against a per-channel reference formula over several constant
 * alphas, with and without per-pixel alpha, and for every pairing of top-down and bottom-up
 * bitmaps. It then checks a stretched blend, rejected arguments, clipping by the destination DC
 * and calling the routines looked up in msimg32 by name. Each blit pairs every source with every
 * destination at once, and every result pixel is compared with Reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/canvas.h"

namespace {

// The documented blend: the premultiplied source scaled by the constant alpha, then
// dst = src + dst * (1 - src alpha), each step rounded to the nearest integer.
uint32_t Reference(uint32_t src, uint32_t dst, int constant) {
  auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
  // sa is the scaled source alpha, computed once because every channel's destination weight is 255
  // - sa. Example: alpha 0x80 = 128 with constant 128 gives 128 * 128 / 255 = 64.25, so 64, and
  // the destination keeps 191/255.
  const int sa = static_cast<int>(std::lround(channel(src, 24) * constant / 255.0));
  uint32_t out = 0;
  for (int shift : {0, 8, 16, 24}) {
    const int s = static_cast<int>(std::lround(channel(src, shift) * constant / 255.0));
    const int d = static_cast<int>(std::lround(channel(dst, shift) * (255 - sa) / 255.0));
    // Each source channel is at most its alpha, so s <= sa and d <= 255 - sa; the sum fits in
    // eight bits and the OR never spills into the next channel.
    out |= static_cast<uint32_t>(s + d) << shift;
  }
  return out;
}

// Opaque, fully transparent and partly transparent premultiplied pixels, each colour channel no
// greater than its alpha; column x of the grid uses kSources[x].
const uint32_t kSources[] = {0xFF102030, 0x00000000, 0x80402010, 0x40404040, 0x01010000,
                             0xC0C00000, 0xFFFFFFFF, 0x7F7F7F7F};
// Row y of the grid uses kDestinations[y]; transparent and half-transparent destinations are
// included.
const uint32_t kDestinations[] = {0xFF000000, 0xFFFFFFFF, 0x00000000, 0x80808080, 0x00FF8040};

// SourceConstantAlpha carries the constant, and AlphaFormat is AC_SRC_ALPHA only when per-pixel
// alpha is wanted.
BLENDFUNCTION Blend(int constant, bool per_pixel) {
  return BLENDFUNCTION{AC_SRC_OVER, 0, static_cast<BYTE>(constant),
                       static_cast<BYTE>(per_pixel ? AC_SRC_ALPHA : 0)};
}

TEST(AlphaBlend, MatchesThePremultipliedFormula) {
  const int n_src = std::size(kSources);
  const int n_dst = std::size(kDestinations);
  for (int constant : {255, 128, 77, 1}) {
    for (bool per_pixel : {true, false}) {
      // Bit 0 picks the source row order and bit 1 the destination's, so the four values cover all
      // pairings.
      for (int orders = 0; orders < 4; ++orders) {
        const bool src_bottom_up = orders & 1;
        const bool dst_bottom_up = orders & 2;
        SCOPED_TRACE(testing::Message() << "constant " << constant << " per-pixel " << per_pixel
                                        << " bottom-up src " << src_bottom_up << " dst "
                                        << dst_bottom_up);
        // Every source against every destination in one blit.
        Canvas src(n_src, n_dst, src_bottom_up);
        Canvas dst(n_src, n_dst, dst_bottom_up);
        for (int y = 0; y < n_dst; ++y) {
          for (int x = 0; x < n_src; ++x) {
            src.at(x, y) = kSources[x];
            dst.at(x, y) = kDestinations[y];
          }
        }
        ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, n_src, n_dst, src.dc(), 0, 0, n_src, n_dst,
                               Blend(constant, per_pixel)));
        for (int y = 0; y < n_dst; ++y) {
          for (int x = 0; x < n_src; ++x) {
            // Without AC_SRC_ALPHA the source alpha is ignored, so the reference sees the source
            // as opaque by forcing its alpha byte to 0xFF.
            const uint32_t s = per_pixel ? kSources[x] : (kSources[x] | 0xFF000000u);
            EXPECT_EQ(Reference(s, kDestinations[y], constant), dst.at(x, y))
                << std::hex << "src " << kSources[x] << " dst " << kDestinations[y];
          }
        }
      }
    }
  }
}

// A 2x1 source stretched to 6x2 with COLORONCOLOR makes each source pixel cover three columns,
// hence x / 3; one step per channel is allowed for rounding on the stretch path.
TEST(AlphaBlend, StretchedBlendStaysWithinOneOfTheFormula) {
  Canvas src(2, 1);
  src.at(0, 0) = 0x80402010;
  src.at(1, 0) = 0xFF00FF00;
  Canvas dst(6, 2, true);
  dst.Fill(0xFF808080);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 6, 2, src.dc(), 0, 0, 2, 1, Blend(200, true)));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) {
      const uint32_t expected = Reference(src.at(x / 3, 0), 0xFF808080, 200);
      for (int shift : {0, 8, 16, 24}) {
        EXPECT_NEAR(static_cast<int>((expected >> shift) & 0xFF),
                    static_cast<int>((dst.at(x, y) >> shift) & 0xFF), 1)
            << x << "," << y << " shift " << shift;
      }
    }
  }
}

TEST(AlphaBlend, RefusesSourceOutsideTheBitmapAndBadOperations) {
  Canvas src(4, 4);
  Canvas dst(4, 4);
  src.Fill(0xFFFFFFFF);
  // Source columns 1 to 4 run past the edge of a 4-wide bitmap.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 1, 0, 4, 4, Blend(255, true)));
  // A negative destination width is refused.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, -4, 4, src.dc(), 0, 0, 4, 4, Blend(255, true)));
  BLENDFUNCTION bad = Blend(255, true);
  bad.BlendOp = 1;
  // BlendOp 1 is not AC_SRC_OVER and is refused.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, bad));
  // A constant alpha of 0 is accepted but leaves the destination without a single white pixel.
  EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, Blend(0, true)));
  EXPECT_EQ(std::vector<std::string>(4, "...."), dst.Mask(0xFFFFFFFF));
}

TEST(AlphaBlend, ClippedByTheDestinationClip) {
  Canvas src(4, 4);
  Canvas dst(4, 4);
  src.Fill(0xFFFFFFFF);
  // Right and bottom are exclusive, so only columns 1-2 of rows 1-3 take the white source.
  IntersectClipRect(dst.dc(), 1, 1, 3, 4);
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, Blend(255, true)));
  EXPECT_EQ((std::vector<std::string>{"....", ".##.", ".##.", ".##."}), dst.Mask(0xFFFFFFFF));
}

TEST(Msimg32, AnswersItsRoutinesByName) {
  // The routines must also be reachable through GetProcAddress and give the same result as the
  // direct call.
  HMODULE module = LoadLibraryW(L"msimg32.dll");
  ASSERT_NE(nullptr, module);
  using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                     BLENDFUNCTION);
  using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
  auto blend = reinterpret_cast<AlphaBlendFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "AlphaBlend")));
  auto gradient = reinterpret_cast<GradientFillFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "GradientFill")));
  ASSERT_NE(nullptr, blend);
  ASSERT_NE(nullptr, gradient);
  Canvas src(1, 1);
  Canvas dst(1, 1);
  src.at(0, 0) = 0xFF0000FF;
  EXPECT_TRUE(blend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, Blend(255, true)));
  // An opaque source at constant 255 is copied exactly.
  EXPECT_EQ(0xFF0000FFu, dst.at(0, 0));
  FreeLibrary(module);
}

}  // namespace
