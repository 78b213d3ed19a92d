/*
 * Copies a tightly packed pixel array into a buffer laid out with Cairo's row stride, wraps it in
 * a Cairo image surface and has Cairo encode it as a PNG; false on bad input or any Cairo failure.
 */
#include "port/testing/png_writer.h"

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace port::testing {

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  // Cairo wants its own stride; copy row by row into a buffer laid out for it.
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // The vector zero-fills, so any padding past each row's pixels stays zero; each row copies
  // exactly `width` pixels.
  std::vector<unsigned char> data(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels + static_cast<size_t>(y) * width, width,
                reinterpret_cast<uint32_t*>(data.data() + static_cast<size_t>(y) * stride));
  }
  // The surface borrows `data` without copying; it is destroyed here before `data` is freed.
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width, height, stride),
      &cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace port::testing
