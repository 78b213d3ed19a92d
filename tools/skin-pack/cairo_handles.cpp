/*
 * Makes blank ARGB32 Cairo image surfaces and turns a surface into PNG bytes in memory, with the
 * PNG writer handing each chunk it produces to AppendBytes, which appends it to the caller's
 * vector.
 */
#include "cairo_handles.h"

namespace skinpack {

SurfacePtr NewImage(int width, int height) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Cairo reports a bad size through the surface's status, not a null pointer, so returning
  // nullptr here destroys that error surface through the deleter.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

static cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

bool EncodePng(cairo_surface_t* surface, std::vector<std::uint8_t>& out) {
  out.clear();
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png_stream(surface, AppendBytes, &out) == CAIRO_STATUS_SUCCESS;
}

}  // namespace skinpack
