// The part of a window that needs painting: a short list of rectangles in client coordinates.
// Small lists stay exact; beyond a few rectangles the list collapses into its bounding box, which
// is what a paint handler redraws anyway.
#pragma once

#include <vector>

#include "port/win32.h"

namespace port::user {

class UpdateRegion {
 public:
  bool Empty() const { return rects_.empty(); }
  void Clear() { rects_.clear(); }
  void Add(const RECT& r);
  // Removes `r`; rectangles that only partly overlap it are split.
  void Subtract(const RECT& r);
  RECT Bounds() const;
  const std::vector<RECT>& Rects() const { return rects_; }

 private:
  static constexpr size_t kMaxRects = 8;
  std::vector<RECT> rects_;
};

}  // namespace port::user
