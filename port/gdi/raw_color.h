// A Cairo source that writes a colour the way the GDI does (red, green, blue, alpha byte 0), for
// outlines and shapes drawn with CAIRO_OPERATOR_SOURCE and no antialiasing. Cairo's own colours
// are premultiplied and could not express that.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "port/include/gdi.h"

namespace port::gdi {

class RawColor {
 public:
  explicit RawColor(COLORREF color);
  ~RawColor();
  RawColor(const RawColor&) = delete;
  RawColor& operator=(const RawColor&) = delete;

  cairo_pattern_t* pattern() const { return pattern_; }

 private:
  // 2 x 2 rather than 1 x 1: Cairo turns a repeated single pixel into a premultiplied colour.
  uint32_t pixels_[4];
  cairo_surface_t* surface_ = nullptr;
  cairo_pattern_t* pattern_ = nullptr;
};

}  // namespace port::gdi
