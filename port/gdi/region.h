// A set of pixels, kept as y-x banded rectangles (Cairo's region). Rounded rectangles and ellipses
// are turned into one span per row when made, so every operation is exact on pixels. An invalid
// Region (from a failed allocation) behaves as empty and reports ERROR where Windows would.
#pragma once

#include <cairo.h>

#include "port/include/gdi.h"

namespace port::gdi {

class Region {
 public:
  Region();  // empty
  explicit Region(const RECT& rect);
  ~Region();
  Region(const Region& other);
  Region& operator=(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;

  // Pixels whose centres lie inside the rounded rectangle (left, top)-(right - 1, bottom - 1)
  // with corner ellipses of (ew + 1) x (eh + 1): the pixels RoundRect(left, top, right - 1,
  // bottom - 1, ew, eh) paints with a 1-pixel pen. ew or eh below 2 gives square corners.
  static Region RoundRect(int left, int top, int right, int bottom, int ew, int eh);
  static Region Ellipse(int left, int top, int right, int bottom);

  bool valid() const { return region_ != nullptr; }
  bool empty() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION (ERROR when invalid).
  int Complexity() const;
  RECT Box() const;  // all zero when empty
  int RectCount() const;
  RECT RectAt(int i) const;
  bool Contains(int x, int y) const;
  bool Overlaps(const RECT& rect) const;
  bool Equals(const Region& other) const;

  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY of this and `other`, stored in this.
  bool Combine(const Region& other, int mode);
  void Intersect(const RECT& rect);
  void Subtract(const RECT& rect);
  void Offset(int dx, int dy);

  cairo_region_t* cairo() const { return region_; }

 private:
  explicit Region(cairo_region_t* adopted) : region_(adopted) {}
  cairo_region_t* region_ = nullptr;
};

}  // namespace port::gdi
