// Writes 32-bit BGRA pixels as an RGBA PNG (zlib-compressed, no filtering).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port::backend {

// `premultiplied` pixels are converted to straight alpha first.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              bool premultiplied);

}  // namespace port::backend
