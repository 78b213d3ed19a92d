// The pictures the archive carries for scaled screens: each at the size a scaled window cuts it
// at, with its state cells where the window's rounding puts them, drawn from the same art as the
// 100 % picture, and with edges as hard as at 100 % (drawn large, not resampled).
#include "skin_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kScales[] = {125, 150, 200};

// The window's rounding of a length at a scale: nearest pixel, halves up.
int Scaled(int length, int percent) { return (length * percent + 50) / 100; }

std::string VariantName(const std::string& name, int percent) {
  return name.substr(0, name.rfind('.')) + "@" + std::to_string(percent) + ".png";
}

DecodedImage Load(const std::string& name) {
  DecodedImage img;
  EXPECT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(name), img)) << name;
  return img;
}

// The longest run of consecutive rows, going down column x from y0 to y1, in which each pixel
// differs from the one above it by more than a gradient would (premultiplied, any channel). A hard
// edge is one such step; an edge blended over several pixels, as a resampled picture has, is two
// or more in a row.
int LongestStepRun(const DecodedImage& img, int x, int y0, int y1) {
  auto premultiplied = [&](int y, int channel) {
    const Rgba8& p = img.At(x, y);
    const int c = channel == 0 ? p.r : channel == 1 ? p.g : channel == 2 ? p.b : 255;
    return c * p.a / 255;
  };
  int longest = 0, run = 0;
  for (int y = y0 + 1; y < y1; ++y) {
    int step = 0;
    for (int channel = 0; channel < 4; ++channel)
      step = std::max(step, std::abs(premultiplied(y, channel) - premultiplied(y - 1, channel)));
    run = step > 12 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(SkinDpiVariants, AreCutWhereTheScaledWindowLooksForTheirCells) {
  for (const SkinPicture& picture : kSkinPictures) {
    for (int percent : kScales) {
      const std::string name = VariantName(picture.name, percent);
      SCOPED_TRACE(name);
      const DecodedImage img = Load(name);
      const int cellH = picture.height / picture.cells;
      EXPECT_EQ(img.width, Scaled(picture.width, percent));
      // The last cell's top is rounded on its own, so it may reach a row past the scaled height.
      const int lastBottom =
          Scaled((picture.cells - 1) * cellH, percent) + Scaled(cellH, percent);
      EXPECT_EQ(img.height, std::max(Scaled(picture.height, percent), lastBottom));
      if (percent == 200) {
        EXPECT_EQ(img.height, 2 * picture.height);
      }
    }
  }
}

// Halved again with a box filter, the 200 % picture is the 100 % one: the same art, so the pages
// keep their texts readable and the states keep their meaning.
TEST(SkinDpiVariants, DoubleSizeMatchesTheOriginalWhenHalved) {
  for (const SkinPicture& picture : kSkinPictures) {
    SCOPED_TRACE(picture.name);
    const DecodedImage one = Load(picture.name);
    const DecodedImage two = Load(VariantName(picture.name, 200));
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < one.height; ++y) {
      for (int x = 0; x < one.width; ++x) {
        int sum = 0;
        for (int d = 0; d < 4; ++d) sum += two.At(2 * x + d % 2, 2 * y + d / 2).a;
        const int diff = std::abs(sum / 4 - one.At(x, y).a);
        total += diff;
        worst = std::max(worst, diff);
      }
    }
    // Anti-aliased edges land differently at twice the resolution; nothing else may move.
    EXPECT_LT(static_cast<double>(total) / (one.width * one.height), 6.0);
    EXPECT_LT(worst, 160);
  }
}

// Down the middle of the install button's normal cell, from inside the face through its bottom
// border and shadow to the cell's end: every edge is one step at 200 % as at 100 %. The 100 %
// picture stretched to twice its size would blend each edge over two or three rows.
TEST(SkinDpiVariants, ButtonEdgesStayHardAtDoubleSize) {
  for (int percent : {100, 200}) {
    SCOPED_TRACE(percent);
    const DecodedImage img =
        Load(percent == 100 ? std::string("btn_setup.png") : VariantName("btn_setup.png", percent));
    const int x = img.width / 2;
    EXPECT_EQ(img.At(x, Scaled(30, percent)).a, 255);
    EXPECT_LT(img.At(x, Scaled(40, percent) - 1).a, 128) << "the cell ends in the shadow";
    EXPECT_EQ(LongestStepRun(img, x, Scaled(30, percent), Scaled(40, percent)), 1);
  }
}

}  // namespace
