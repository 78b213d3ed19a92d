/*
 * Wraps a Cairo integer region with the rules of Windows regions. Every created or copied Cairo
 * region passes through Checked, so an allocation failure leaves a null pointer that the queries
 * treat as empty and that Complexity reports as ERROR. RoundRect turns a rounded rectangle into
 * one span per pixel row, merging runs of equal rows into taller rectangles, and Ellipse is a
 * RoundRect with full-size corners. Copies make a new Cairo region, while moves hand the pointer
 * over.
 */
#include "port/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace port::gdi {
namespace {

// An inverted rectangle gets zero width or height, and so an empty region, instead of a negative
// size.
cairo_rectangle_int_t ToCairo(const RECT& r) {
  cairo_rectangle_int_t c;
  c.x = r.left;
  c.y = r.top;
  c.width = r.right > r.left ? r.right - r.left : 0;
  c.height = r.bottom > r.top ? r.bottom - r.top : 0;
  return c;
}

// A region in an error state is destroyed and replaced by null, the invalid state the rest of the
// class tests for.
cairo_region_t* Checked(cairo_region_t* region) {
  if (region != nullptr && cairo_region_status(region) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(region);
    return nullptr;
  }
  return region;
}

}  // namespace

Region::Region() : region_(Checked(cairo_region_create())) {}

Region::Region(const RECT& rect) {
  RECT r = rect;
  // Windows orders the corners of a rectangle region.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  const cairo_rectangle_int_t c = ToCairo(r);
  region_ = Checked(cairo_region_create_rectangle(&c));
}

Region::~Region() {
  if (region_ != nullptr) cairo_region_destroy(region_);
}

Region::Region(const Region& other)
    : region_(other.region_ ? Checked(cairo_region_copy(other.region_)) : nullptr) {}

// Copy then swap: the old region is destroyed with the temporary, and a failed copy leaves this
// object invalid.
Region& Region::operator=(const Region& other) {
  if (this != &other) {
    Region copy(other);
    std::swap(region_, copy.region_);
  }
  return *this;
}

Region::Region(Region&& other) noexcept : region_(std::exchange(other.region_, nullptr)) {}

// The moved-from object receives the old region and destroys it in its own destructor.
Region& Region::operator=(Region&& other) noexcept {
  std::swap(region_, other.region_);
  return *this;
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ew, int eh) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The shape's box excludes the right and bottom edge, as the outline RoundRect draws.
  const int box_right = right - 1;
  const int box_bottom = bottom - 1;
  // A box with no interior pixel gives an empty region.
  if (box_right <= left || box_bottom <= top) return Region();
  // Below 2 the corners would be square anyway, so a plain rectangle is built over the box,
  // without its right and bottom edge.
  if (ew < 2 || eh < 2) return Region(RECT{left, top, box_right, box_bottom});
  // The corners are those of the figure RoundRect draws in the box with a 1-pixel pen: its path
  // runs through the centres of the border pixels, and the pen adds half a pixel outside.
  const double rx = std::min(ew, box_right - left - 1) / 2.0 + 0.5;
  const double ry = std::min(eh, box_bottom - top - 1) / 2.0 + 0.5;
  std::vector<cairo_rectangle_int_t> rows;
  rows.reserve(box_bottom - top);
  for (int y = top; y < box_bottom; ++y) {
    const double cy = y + 0.5;
    double dy = 0;
    if (cy < top + ry) {
      dy = top + ry - cy;
    } else if (cy > box_bottom - ry) {
      dy = cy - (box_bottom - ry);
    }
    // Continuing the example at row 0: cy = 0.5 gives dy = 2, t = 0.8 and dx = 2.5 * 0.6 = 1.5. So
    // a = 1 and b = 8, and the row covers pixels 1 to 7.
    const double t = dy / ry;
    const double dx = t >= 1 ? 0 : rx * std::sqrt(1 - t * t);
    const double a = left + rx - dx;
    const double b = box_right - rx + dx;
    // Pixels whose centre lies inside [a, b]; a tiny tolerance keeps exact tangents inside.
    const int x0 = static_cast<int>(std::ceil(a - 0.5 - 1e-9));
    const int x1 = static_cast<int>(std::floor(b - 0.5 + 1e-9)) + 1;
    if (x1 <= x0) continue;
    // A row identical to the one above extends that rectangle downward, so straight sides become a
    // single rectangle.
    if (!rows.empty() && rows.back().x == x0 && rows.back().width == x1 - x0 &&
        rows.back().y + rows.back().height == y) {
      ++rows.back().height;
    } else {
      rows.push_back(cairo_rectangle_int_t{x0, y, x1 - x0, 1});
    }
  }
  // No rows at all gives an empty region.
  return Region(Checked(cairo_region_create_rectangles(rows.data(), static_cast<int>(rows.size()))));
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
  // Corners as large as the box make the rounded rectangle an ellipse.
  return RoundRect(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

bool Region::empty() const { return region_ == nullptr || cairo_region_is_empty(region_); }

int Region::Complexity() const {
  if (region_ == nullptr) return ERROR;
  const int n = cairo_region_num_rectangles(region_);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Box() const {
  if (empty()) return RECT{0, 0, 0, 0};
  cairo_rectangle_int_t c;
  cairo_region_get_extents(region_, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

int Region::RectCount() const { return region_ ? cairo_region_num_rectangles(region_) : 0; }

// The region must be valid and i must lie in [0, RectCount()).
RECT Region::RectAt(int i) const {
  cairo_rectangle_int_t c;
  cairo_region_get_rectangle(region_, i, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

bool Region::Contains(int x, int y) const {
  return region_ != nullptr && cairo_region_contains_point(region_, x, y);
}

bool Region::Overlaps(const RECT& rect) const {
  if (region_ == nullptr) return false;
  const cairo_rectangle_int_t c = ToCairo(rect);
  // A rectangle with no area never overlaps.
  if (c.width == 0 || c.height == 0) return false;
  return cairo_region_contains_rectangle(region_, &c) != CAIRO_REGION_OVERLAP_OUT;
}

bool Region::Equals(const Region& other) const {
  // An invalid region never equals anything, not even another invalid one.
  if (region_ == nullptr || other.region_ == nullptr) return false;
  return cairo_region_equal(region_, other.region_);
}

bool Region::Combine(const Region& other, int mode) {
  if (region_ == nullptr || other.region_ == nullptr) return false;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_AND:
      status = cairo_region_intersect(region_, other.region_);
      break;
    case RGN_OR:
      status = cairo_region_union(region_, other.region_);
      break;
    case RGN_XOR:
      status = cairo_region_xor(region_, other.region_);
      break;
    case RGN_DIFF:
      status = cairo_region_subtract(region_, other.region_);
      break;
    // Copy replaces this region with a copy of other, so success means the copy succeeded.
    case RGN_COPY:
      *this = other;
      return valid();
    default:
      return false;
  }
  return status == CAIRO_STATUS_SUCCESS;
}

// Unlike Combine, this and the next two methods report no failure; a null region is left as it is.
void Region::Intersect(const RECT& rect) {
  if (region_ == nullptr) return;
  const cairo_rectangle_int_t c = ToCairo(rect);
  cairo_region_intersect_rectangle(region_, &c);
}

void Region::Subtract(const RECT& rect) {
  if (region_ == nullptr) return;
  const cairo_rectangle_int_t c = ToCairo(rect);
  cairo_region_subtract_rectangle(region_, &c);
}

void Region::Offset(int dx, int dy) {
  if (region_ != nullptr) cairo_region_translate(region_, dx, dy);
}

}  // namespace port::gdi
