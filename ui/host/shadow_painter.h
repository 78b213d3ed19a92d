// The computed window shadow: the parent's outline, scanned from its window region, turned into a
// soft band of colour around it that is transparent where the parent itself covers the picture.
//
// Kept apart from CShadowUI so the picture can be computed (and fuzzed) without any window.
#pragma once

#include <vector>

#include "port/win32.h"

namespace Lattice {

// The inside columns [left, right) of one row; empty when left >= right.
struct TShadowSpan {
  int left;
  int right;
};

// What the computed picture depends on besides the outline. CShadowUI enforces the settings'
// ranges; the painter needs only sharpness >= 0 and 0 <= darkness <= 255, and stays inside the
// picture for any size, offsets and outline.
struct TShadowParams {
  int size = 0;
  int sharpness = 5;
  int darkness = 150;
  DWORD color = 0;  // RGB in the low 24 bits; the alpha byte is ignored
  int xOffset = 0;
  int yOffset = 0;
};

class CShadowPainter {
 public:
  // The outline of a width x height parent: per row, the first column inside the region and one
  // past the last; (width, 0) for a row without inside pixels. A null region is the whole window.
  static std::vector<TShadowSpan> ScanOutline(HRGN hRgn, int width, int height);

  // The picture of a parent whose outline has outline.size() rows: (width + 2 size) x
  // (rows + 2 size); empty (0 x 0) when either side would not be positive.
  static SIZE PictureSize(int width, int rows, int size);

  // Computes the picture into pBits: PictureSize pixels of premultiplied ARGB, rows bottom-up as
  // a DIB section stores them, cleared to 0 by the caller. False (nothing written) when the picture
  // is empty or the parameters are out of range.
  static bool Paint(DWORD* pBits, int width, const std::vector<TShadowSpan>& outline,
                    const TShadowParams& params);
};

}  // namespace Lattice
