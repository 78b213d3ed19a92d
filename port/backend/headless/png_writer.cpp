/*
 * Encodes a row-major buffer of 32-bit pixels, blue in the low byte, into a minimal PNG with IHDR,
 * one IDAT and IEND, then writes it with one fwrite. Every row gets filter byte 0, and the whole
 * image is compressed with zlib at level 6.
 */
#include "port/backend/headless/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace port::backend {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // PNG stores integers big-endian, most significant byte first.
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, which is why start is taken after the
  // length is written.
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              bool premultiplied) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Undoes premultiplication with rounding: a = 128 and r = 64 give (64·255 + 64) / 128 = 128.
      // Fully transparent and fully opaque pixels are left as they are.
      if (premultiplied && a && a < 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      // Bytes are written in PNG's R, G, B, A order, taken from the source's B, G, R, A bytes.
      raw.push_back(static_cast<uint8_t>(r));
      raw.push_back(static_cast<uint8_t>(g));
      raw.push_back(static_cast<uint8_t>(b));
      raw.push_back(static_cast<uint8_t>(a));
    }
  }
  // compressBound gives the worst-case size; compress2 then sets zlen to the real length.
  uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    return false;
  }
  z.resize(zlen);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  return std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

}  // namespace port::backend
