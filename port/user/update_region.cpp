/*
 * Keeps the update region as a list of non-empty rectangles in which no rectangle lies inside
 * another. Add drops a rectangle that an existing one already covers and removes the ones the new
 * rectangle covers. Subtract splits each overlapped rectangle into the pieces outside the cut and
 * re-adds them through Add, so the same rules hold. Once the list grows past kMaxRects, it becomes
 * the single Bounds rectangle.
 */
#include "port/user/update_region.h"

#include <algorithm>

namespace port::user {

namespace {

// Right and bottom edges are exclusive, so a zero width or height counts as empty.
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

void UpdateRegion::Add(const RECT& r) {
  if (EmptyRect(r)) return;
  for (const RECT& have : rects_) {
    if (Contains(have, r)) return;
  }
  std::erase_if(rects_, [&](const RECT& have) { return Contains(r, have); });
  rects_.push_back(r);
  // With kMaxRects at 8, adding a ninth distinct rectangle replaces the whole list with one
  // bounding box.
  if (rects_.size() > kMaxRects) {
    RECT all = Bounds();
    rects_.assign(1, all);
  }
}

void UpdateRegion::Subtract(const RECT& cut) {
  if (EmptyRect(cut)) return;
  std::vector<RECT> out;
  for (const RECT& r : rects_) {
    RECT i{std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
           std::min(r.bottom, cut.bottom)};
    if (EmptyRect(i)) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces around the intersection.
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  rects_.clear();
  for (const RECT& r : out) Add(r);
}

RECT UpdateRegion::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace port::user
