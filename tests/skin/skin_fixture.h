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

// Every picture of the skin at 100 %: its size and how many state cells it stacks.
struct SkinPicture {
  const char* name;
  int width;
  int height;
  int cells;
};

inline constexpr SkinPicture kSkinPictures[] = {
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
