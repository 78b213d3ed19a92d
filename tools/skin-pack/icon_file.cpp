#include "icon_file.h"

namespace skinpack {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

}  // namespace

bool IconFile::FromPng(const std::vector<std::uint8_t>& png, int width, int height,
                       std::vector<std::uint8_t>& out) {
  if (width < 1 || width > 256 || height < 1 || height > 256 || png.empty()) return false;
  constexpr std::uint32_t kHeaderSize = 6 + 16;
  out.clear();
  Put16(out, 0);                                           // reserved
  Put16(out, 1);                                           // type: icon
  Put16(out, 1);                                           // one image
  out.push_back(static_cast<std::uint8_t>(width & 0xff));  // 0 means 256
  out.push_back(static_cast<std::uint8_t>(height & 0xff));
  out.push_back(0);  // no palette
  out.push_back(0);  // reserved
  Put16(out, 1);     // colour planes
  Put16(out, 32);    // bits per pixel
  Put32(out, static_cast<std::uint32_t>(png.size()));
  Put32(out, kHeaderSize);
  out.insert(out.end(), png.begin(), png.end());
  return true;
}

}  // namespace skinpack
