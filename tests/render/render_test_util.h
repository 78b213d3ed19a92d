// Helpers for drawing tests: 32-bit top-down DIB targets (the shared canvas), PNG bytes made from
// pixel functions, and a skin folder of pattern images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "port/win32.h"
#include "tests/support/canvas.h"
#include "tests/support/skin_folder.h"

namespace render_test {

// RGBA pixel of a test image.
struct Rgba {
  uint8_t r, g, b, a;
};

inline std::string EncodePng(int w, int h, const std::function<Rgba(int, int)>& px) {
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba c = px(x, y);
      uint8_t* p = &raw[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, 4, raw.data(), w * 4);
  return out;
}

// A pattern where every pixel of a 256 x 256 area differs: red = x, green = y.
inline Rgba Pattern(int x, int y) {
  return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255};
}

// The shared DIB canvas, top-down and filled with one colour; pixels are AARRGGBB as stored
// (premultiplied).
class Canvas : public ::Canvas {
 public:
  Canvas(int w, int h, uint32_t fill = 0xFF102030) : ::Canvas(w, h) { Fill(fill); }
  RECT all() const { return RECT{0, 0, width(), height()}; }
};

// Opaque pattern pixel as stored in a bitmap.
inline uint32_t Stored(int x, int y) {
  const Rgba c = Pattern(x, y);
  return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

// The shared skin folder, with pattern images.
class SkinDir : public testsupport::SkinFolderTest {
 protected:
  void WritePattern(const std::string& name, int w, int h) { Write(name, EncodePng(w, h, Pattern)); }
};

}  // namespace render_test
