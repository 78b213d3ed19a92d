// Wraps one PNG-encoded picture as a Windows icon file (.ico), the way icons of 256 pixels are
// stored since Windows Vista: a directory of one entry whose data is the PNG stream itself.
#pragma once

#include <cstdint>
#include <vector>

namespace skinpack {

class IconFile {
 public:
  // Width and height in pixels (1..256); the PNG must be 32-bit RGBA.
  static bool FromPng(const std::vector<std::uint8_t>& png, int width, int height,
                      std::vector<std::uint8_t>& out);
};

}  // namespace skinpack
