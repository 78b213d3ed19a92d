/*
 * Owns or borrows the 32-bit pixel memory behind device contexts and gives Cairo views of it.
 * Create allocates zeroed memory and Wrap adopts a caller's PixelView. Both fill in the geometry
 * and then call Attach, which points an ARGB32 Cairo surface at the top picture row, using a
 * negative stride when the memory is bottom-up. cairo_opaque adds an RGB24 view of the same memory
 * on demand. Code that writes the memory itself calls BeginDirect before and EndDirect after, so
 * Cairo's view stays in step with memory.
 */
#include "port/gdi/surface.h"

#include <climits>
#include <new>

namespace port::gdi {

std::shared_ptr<Surface> Surface::Create(int width, int height, bool bottom_up) {
  // This guards against overflow. Short-circuiting rules out width > INT_MAX / 4 before width * 4
  // is computed, and the second test keeps stride * height within int. For example, width 1000
  // allows heights up to 2147483647 / 4000 = 536870.
  if (width <= 0 || height <= 0 || width > (INT_MAX / 4) || height > INT_MAX / (width * 4)) {
    return nullptr;
  }
  std::shared_ptr<Surface> surface(new Surface);
  const size_t bytes = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
  // The empty parentheses zero the bytes, and nothrow turns out-of-memory into a null result
  // instead of an exception.
  surface->owned_.reset(new (std::nothrow) uint8_t[bytes]());
  if (!surface->owned_) return nullptr;
  surface->memory_ = surface->owned_.get();
  surface->width_ = width;
  surface->height_ = height;
  surface->stride_ = width * 4;
  surface->bottom_up_ = bottom_up;
  // Attach needs memory_, the size, stride_ and bottom_up_ already set, because Row(0) is computed
  // from them.
  if (!surface->Attach()) return nullptr;
  return surface;
}

std::shared_ptr<Surface> Surface::Wrap(const PixelView& view) {
  if (view.pixels == nullptr || view.width <= 0 || view.height <= 0) return nullptr;
  const int magnitude = view.stride < 0 ? -view.stride : view.stride;
  // The stride's magnitude must cover width * 4 bytes and be a whole number of pixels.
  if (magnitude < view.width * 4 || magnitude % 4 != 0) return nullptr;
  std::shared_ptr<Surface> surface(new Surface);
  surface->width_ = view.width;
  surface->height_ = view.height;
  surface->stride_ = magnitude;
  // A negative stride means the view is bottom-up. For height 3 and stride -400, memory_ is pixels
  // - 800, which is the bottom row.
  surface->bottom_up_ = view.stride < 0;
  // Memory starts at the row that comes first in memory: the bottom one when bottom-up.
  surface->memory_ = reinterpret_cast<uint8_t*>(view.pixels) +
                     (surface->bottom_up_ ? static_cast<ptrdiff_t>(view.height - 1) * view.stride
                                          : 0);
  if (!surface->Attach()) return nullptr;
  return surface;
}

bool Surface::Attach() {
  // Row(0) is the top picture row, and the negative stride walks Cairo upward through bottom-up
  // memory, so Cairo's y is always picture y.
  cairo_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Row(0)),
                                               CAIRO_FORMAT_ARGB32, width_, height_,
                                               bottom_up_ ? -stride_ : stride_);
  // Cairo reports failure as an error surface, not null, so that surface still has to be
  // destroyed.
  if (cairo_surface_status(cairo_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(cairo_);
    cairo_ = nullptr;
    return false;
  }
  return true;
}

Surface::~Surface() {
  // owned_ is a member and is destroyed after this body, so both Cairo surfaces are released while
  // the memory still exists.
  if (opaque_ != nullptr) cairo_surface_destroy(opaque_);
  if (cairo_ != nullptr) {
    cairo_surface_finish(cairo_);
    cairo_surface_destroy(cairo_);
  }
}

cairo_surface_t* Surface::cairo_opaque() {
  // The opaque view is made on first request. A failure returns null and is retried on the next
  // call.
  if (opaque_ == nullptr) {
    cairo_surface_t* made = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(Row(0)), CAIRO_FORMAT_RGB24, width_, height_,
        bottom_up_ ? -stride_ : stride_);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(made);
      return nullptr;
    }
    opaque_ = made;
  } else {
    // Another view of the same memory may have changed it.
    cairo_surface_mark_dirty(opaque_);
  }
  return opaque_;
}

void Surface::EndDirect() {
  // Tells Cairo that memory changed outside its drawing, for both views.
  cairo_surface_mark_dirty(cairo_);
  if (opaque_ != nullptr) cairo_surface_mark_dirty(opaque_);
}

PixelView Surface::View() const {
  PixelView view;
  view.pixels = Row(0);
  view.width = width_;
  view.height = height_;
  // Returns the top row plus a signed stride, the PixelView convention, so Wrap(View()) reproduces
  // the same layout.
  view.stride = bottom_up_ ? -stride_ : stride_;
  return view;
}

}  // namespace port::gdi
