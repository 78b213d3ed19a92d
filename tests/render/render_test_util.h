// Helpers for drawing tests: 32-bit top-down DIB targets (the shared canvas), PNG bytes made from
// pixel functions, and a skin folder in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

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

#include "port/kernel/path_map.h"
#include "port/win32.h"
#include "tests/port/gdi/canvas.h"
#include "ui/host/paint_manager.h"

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

// A skin folder in a temporary directory set as the process-wide resource path.
class SkinDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lattice-render-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    setenv("VEXLA_PREFIX", (root_ / "prefix").c_str(), 1);
    port::PathMap::Reset();
    std::filesystem::create_directories(root_ / "skin");
    Lattice::CPaintManagerUI::SetResourceZip(L"", false);
    Lattice::CPaintManagerUI::SetResourcePath(
        (port::PathMap::ToWindows((root_ / "skin").string()) + L"\\").c_str());
  }
  void TearDown() override {
    Lattice::CPaintManagerUI::SetResourcePath(L"");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "skin" / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WritePattern(const std::string& name, int w, int h) { Write(name, EncodePng(w, h, Pattern)); }

  std::filesystem::path root_;
};

}  // namespace render_test
