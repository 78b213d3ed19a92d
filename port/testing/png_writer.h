// Writes 32-bit premultiplied BGRA pixels (Cairo's ARGB32) as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace port::testing {

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace port::testing
