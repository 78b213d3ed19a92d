// The skin pictures: real 8-bit RGBA PNGs at the sizes the markup cuts them at, distinct state
// cells, bars that cover their whole width, and pages that keep the texts readable.
#include "skin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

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
  for (const SkinPicture& expected : kSkinPictures) {
    SCOPED_TRACE(expected.name);
    const auto png = SkinFixture::Entry(expected.name);
    ASSERT_GE(png.size(), 33u);
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
    ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(Be32(png, 16), static_cast<std::uint32_t>(expected.width));
    EXPECT_EQ(Be32(png, 20), static_cast<std::uint32_t>(expected.height));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(png, img));
    EXPECT_EQ(img.width, expected.width);
    EXPECT_EQ(img.height, expected.height);
  }
}

TEST(SkinImages, StateCellsOfAStripAllDiffer) {
  for (const SkinPicture& expected : kSkinPictures) {
    if (expected.cells == 1) continue;
    SCOPED_TRACE(expected.name);
    DecodedImage img;
    ASSERT_TRUE(SkinFixture::DecodePng(SkinFixture::Entry(expected.name), img));
    const int cellH = expected.height / expected.cells;
    for (int a = 0; a < expected.cells; ++a) {
      bool blank = true;
      for (int y = a * cellH; y < (a + 1) * cellH && blank; ++y)
        for (int x = 0; x < expected.width && blank; ++x) blank = img.At(x, y).a == 0;
      EXPECT_FALSE(blank) << "cell " << a << " is empty";
      for (int b = a + 1; b < expected.cells; ++b)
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

struct IconImage {
  int width, height, bitsPerPixel;
  std::vector<std::uint8_t> data;
};

// The images of an .ico file; empty when the directory is malformed or points outside the file.
std::vector<IconImage> IconImages(const std::vector<std::uint8_t>& ico) {
  auto le16 = [&](std::size_t at) { return ico[at] | (ico[at + 1] << 8); };
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(le16(at)) | (static_cast<std::uint32_t>(le16(at + 2)) << 16);
  };
  std::vector<IconImage> images;
  if (ico.size() < 6 || le16(0) != 0 || le16(2) != 1) return images;
  const int count = le16(4);
  if (ico.size() < 6 + 16u * count) return images;
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16u * i;
    const std::uint32_t size = le32(entry + 8), offset = le32(entry + 12);
    if (offset < 6 + 16u * count || offset + size > ico.size()) return {};
    images.push_back({ico[entry] ? ico[entry] : 256, ico[entry + 1] ? ico[entry + 1] : 256,
                      le16(entry + 6),
                      std::vector<std::uint8_t>(ico.begin() + offset, ico.begin() + offset + size)});
  }
  return images;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// The archive's logo.ico is one 32-bit 256-pixel image; the program icon adds the small sizes.
TEST(SkinImages, IconsHoldTheirImagesAsDecodablePngs) {
  struct Icon {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<int> sizes;
  };
  const Icon icons[] = {
      {"logo.ico", SkinFixture::Entry("logo.ico"), {256}},
      {"program icon", ReadFile(SKIN_ICON_PATH), {16, 24, 32, 48, 256}},
  };
  for (const Icon& icon : icons) {
    SCOPED_TRACE(icon.what);
    const std::vector<IconImage> images = IconImages(icon.bytes);
    ASSERT_EQ(images.size(), icon.sizes.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
      EXPECT_EQ(images[i].width, icon.sizes[i]);
      EXPECT_EQ(images[i].height, icon.sizes[i]);
      EXPECT_EQ(images[i].bitsPerPixel, 32);
      DecodedImage img;
      ASSERT_TRUE(SkinFixture::DecodePng(images[i].data, img));
      EXPECT_EQ(img.width, icon.sizes[i]);
      EXPECT_EQ(img.height, icon.sizes[i]);
    }
  }
}

}  // namespace
