// The skin archive produced by the build, opened once for all tests, plus small image helpers.
#pragma once

#include "zip_view.h"

#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
  std::uint8_t r, g, b, a;
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;  // straight (not premultiplied) alpha, rows top-down

  const Rgba8& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class SkinFixture {
 public:
  // The archive of the build tree; null when it cannot be opened (the reason is in OpenError()).
  static ZipView* Archive();
  static const std::string& OpenError();

  // An entry's bytes, or empty when missing or unreadable.
  static std::vector<std::uint8_t> Entry(const std::string& name);
  static std::vector<std::uint8_t> SourceFile(const std::string& relative);

  static bool DecodePng(const std::vector<std::uint8_t>& png, DecodedImage& out);
};
