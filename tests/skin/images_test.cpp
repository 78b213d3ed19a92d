// The skin pictures: real 8-bit RGBA PNGs at the sizes the markup cuts them at, distinct state
// cells, bars that cover their whole width, and pages that keep the texts readable.
#include "skin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct ExpectedImage {
  const char* name;
  int width;
  int height;
  int cells;
};

const ExpectedImage kImages[] = {
    {"page_home.png", 600, 400, 1},     {"page_install.png", 600, 400, 1},
    {"page_finished.png", 600, 400, 1}, {"page_home_chs.png", 600, 400, 1},
    {"btn_close.png", 14, 56, 4},       {"btn_dlgclose.png", 14, 56, 4},
    {"btn_setup.png", 160, 160, 4},     {"btn_startrun.png", 160, 160, 4},
    {"btn_alter.png", 74, 128, 4},      {"btn_Browser.png", 74, 128, 4},
    {"btn_dlgyes.png", 96, 128, 4},     {"btn_dlgno.png", 96, 128, 4},
    {"common_choose.png", 15, 120, 8},  {"checkbox.png", 15, 120, 8},
    {"pro_bk.png", 520, 10, 1},         {"pro_loading.png", 520, 10, 1},
    {"png_question.png", 48, 48, 1},    {"png_message.png", 48, 48, 1},
};

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

bool CellsEqual(const DecodedImage& img, int cellH, int a, int b) {
  for (int y = 0; y < cellH; ++y)
    if (std::memcmp(&img.At(0, a * cellH + y), &img.At(0, b * cellH + y),
                    img.width * sizeof(Rgba8)) != 0)
      return false;
  return true;
}

double Luma(const Rgba8& p) { return (0.299 * p.r + 0.587 * p.g + 0.114 * p.b) / 255.0; }

TEST(SkinImages, ArePngWithEightBitRgbaAtTheirSizes) {
  for (const ExpectedImage& spec : kImages) {
    SCOPED_TRACE(spec.name);
    const auto png = SkinFixture::Entry(spec.name);
    ASSERT_GE(png.size(), 33u);
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
    ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(Be32(png, 16), static_cast<std::uint32_t>(spec.width));
    EXPECT_EQ(Be32(png, 20), static_cast<std::uint32_t>(spec.height));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(png, img));
    EXPECT_EQ(img.width, spec.width);
    EXPECT_EQ(img.height, spec.height);
  }
}

TEST(SkinImages, StateCellsOfAStripAllDiffer) {
  for (const ExpectedImage& spec : kImages) {
    if (spec.cells == 1) continue;
    SCOPED_TRACE(spec.name);
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(spec.name), img));
    const int cellH = spec.height / spec.cells;
    for (int a = 0; a < spec.cells; ++a) {
      bool blank = true;
      for (int y = a * cellH; y < (a + 1) * cellH && blank; ++y)
        for (int x = 0; x < spec.width && blank; ++x) blank = img.At(x, y).a == 0;
      EXPECT_FALSE(blank) << "cell " << a << " is empty";
      for (int b = a + 1; b < spec.cells; ++b)
        EXPECT_FALSE(CellsEqual(img, cellH, a, b)) << "cells " << a << " and " << b;
    }
  }
}

// The fill is revealed from the left without stretching, so both bars must run the full width.
TEST(SkinImages, ProgressBarsCoverTheirWholeWidth) {
  for (const char* name : {"pro_bk.png", "pro_loading.png"}) {
    SCOPED_TRACE(name);
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(name), img));
    for (int x = 0; x < img.width; ++x) ASSERT_GT(img.At(x, img.height / 2).a, 200) << "x " << x;
  }
  // The fill stands out from the track.
  DecodedImage track, fill;
  ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry("pro_bk.png"), track));
  ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry("pro_loading.png"), fill));
  EXPECT_GT(Luma(track.At(260, 5)) - Luma(fill.At(260, 5)), 0.25);
}

// White markup texts need a dark enough band behind them and 0x444444 texts a light one. The
// rectangles are where the markup places those texts on each page.
TEST(SkinImages, PagesKeepTheirTextsReadable) {
  struct Zone {
    const char* page;
    int left, top, right, bottom;
    bool forWhiteText;
  };
  const Zone zones[] = {
      {"page_home.png", 0, 162, 600, 199, true},   // product name
      {"page_home.png", 20, 284, 300, 304, true},  // licence line (light grey text)
      {"page_home.png", 0, 212, 600, 252, true},  // failed page: product name and retry button band
      {"page_home.png", 0, 318, 600, 400, false},      // install folder row; failed page's messages
      {"page_install.png", 54, 20, 400, 38, true},     // product name
      {"page_install.png", 53, 104, 460, 230, true},   // three tips
      {"page_install.png", 40, 300, 560, 390, false},  // progress, percentage, offline link
      {"page_finished.png", 249, 118, 560, 178, true},  // "installation complete" and its tip
      {"page_finished.png", 0, 300, 600, 400, false},   // run button area
  };
  for (const Zone& z : zones) {
    SCOPED_TRACE(std::string(z.page) + " zone at y " + std::to_string(z.top));
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(z.page), img));
    double lightest = 0, darkest = 1;
    for (int y = z.top; y < z.bottom; ++y)
      for (int x = z.left; x < z.right; ++x) {
        lightest = std::max(lightest, Luma(img.At(x, y)));
        darkest = std::min(darkest, Luma(img.At(x, y)));
      }
    if (z.forWhiteText)
      EXPECT_LT(lightest, 0.72);
    else
      EXPECT_GT(darkest, 0.88);
  }
}

TEST(SkinImages, LogoIconHoldsOne32BitImageOf256Pixels) {
  const auto ico = SkinFixture::Entry("logo.ico");
  ASSERT_GE(ico.size(), 22u);
  auto le16 = [&](std::size_t at) { return ico[at] | (ico[at + 1] << 8); };
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(le16(at) | (le16(at + 2) << 16));
  };
  EXPECT_EQ(le16(0), 0);
  EXPECT_EQ(le16(2), 1) << "icon type";
  ASSERT_EQ(le16(4), 1) << "image count";
  EXPECT_EQ(ico[6], 0) << "width byte 0 means 256";
  EXPECT_EQ(ico[7], 0);
  EXPECT_EQ(le16(12), 32) << "bits per pixel";
  const std::uint32_t size = le32(14), offset = le32(18);
  ASSERT_EQ(offset + size, ico.size());
  DecodedImage img;
  ASSERT_TRUE(
      SkinFixture::DecodePng(std::vector<std::uint8_t>(ico.begin() + offset, ico.end()), img));
  EXPECT_EQ(img.width, 256);
  EXPECT_EQ(img.height, 256);
}

}  // namespace
