#include "port/gdi/raw_color.h"

#include "port/gdi/pixel_ops.h"

namespace port::gdi {

RawColor::RawColor(COLORREF color) {
  const uint32_t pixel = GdiPixel(color);
  for (uint32_t& p : pixels_) p = pixel;
  surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_),
                                                 CAIRO_FORMAT_ARGB32, 2, 2, 8);
  pattern_ = cairo_pattern_create_for_surface(surface_);
  cairo_pattern_set_extend(pattern_, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
}

RawColor::~RawColor() {
  cairo_pattern_destroy(pattern_);
  // The pixels die with this object: make sure Cairo keeps no use of them.
  cairo_surface_finish(surface_);
  cairo_surface_destroy(surface_);
}

}  // namespace port::gdi
