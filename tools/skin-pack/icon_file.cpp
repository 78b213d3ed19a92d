/*
 * Builds an ICO byte stream: a 6-byte header, then one 16-byte directory entry per image, then the
 * PNG streams in the same order. Each entry records its stream's length and its offset from the
 * start of the file.
 */
#include "icon_file.h"

#include "little_endian.h"

namespace skinpack {

bool IconFile::FromPngs(const std::vector<Image>& images, std::vector<std::uint8_t>& out) {
  if (images.empty() || images.size() > 0xffff) return false;
  for (const Image& image : images)
    if (image.size < 1 || image.size > 256 || image.png.empty()) return false;

  out.clear();
  Put16(out, 0);  // reserved
  Put16(out, 1);  // type: icon
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // The first stream starts after the header and the directory: with two images, 6 + 32 = 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const Image& image : images) {
    const auto side = static_cast<std::uint8_t>(image.size & 0xff);  // 0 means 256
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    Put16(out, 1);     // colour planes
    Put16(out, 32);    // bits per pixel
    Put32(out, static_cast<std::uint32_t>(image.png.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(image.png.size());
  }
  for (const Image& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return true;
}

}  // namespace skinpack
