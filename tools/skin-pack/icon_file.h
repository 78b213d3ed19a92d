// Writes Windows icon files (.ico) whose images are PNG streams, the form Windows has read since
// Vista: a directory of entries, each pointing at one complete PNG file.
#pragma once

#include <cstdint>
#include <vector>

namespace skinpack {

class IconFile {
 public:
  struct Image {
    std::vector<std::uint8_t> png;  // 32-bit RGBA
    int size;                       // square, 1..256 pixels
  };

  static bool FromPngs(const std::vector<Image>& images, std::vector<std::uint8_t>& out);
};

}  // namespace skinpack
