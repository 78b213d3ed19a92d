// Pixels that device contexts draw into: 32-bit premultiplied BGRA, Cairo's ARGB32. The memory is
// in Windows' row order, so a bottom-up DIB section keeps its bottom row first in memory; Cairo
// sees it through a negative stride from the top row, so every Cairo coordinate is a picture
// coordinate whatever the row order and blits between the two orders stay plain translations.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "port/gdi/surface_access.h"

namespace port::gdi {

class Surface {
 public:
  // Zeroed pixels owned by the surface. Null when the size is not positive or memory runs out.
  static std::shared_ptr<Surface> Create(int width, int height, bool bottom_up);
  // Pixels owned by the caller (PixelView: top row first, negative stride for bottom-up).
  static std::shared_ptr<Surface> Wrap(const PixelView& view);

  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool bottom_up() const { return bottom_up_; }
  // The first pixel in memory (the bottom row's first pixel when bottom-up).
  void* bits() const { return memory_; }
  int memory_stride() const { return stride_; }

  // Row `y` counted from the top of the picture.
  uint32_t* Row(int y) const {
    const int memory_row = bottom_up_ ? height_ - 1 - y : y;
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory_) +
                                       static_cast<ptrdiff_t>(memory_row) * stride_);
  }
  PixelView View() const;

  // Cairo's view of the memory; alpha ignored in the RGB24 one.
  cairo_surface_t* cairo() const { return cairo_; }
  cairo_surface_t* cairo_opaque();

  // Call before touching memory directly when Cairo may have drawn, and after writing it.
  void BeginDirect() { cairo_surface_flush(cairo_); }
  void EndDirect();

 private:
  Surface() = default;
  bool Attach();

  std::unique_ptr<uint8_t[]> owned_;
  void* memory_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  bool bottom_up_ = false;
  cairo_surface_t* cairo_ = nullptr;
  cairo_surface_t* opaque_ = nullptr;
};

}  // namespace port::gdi
