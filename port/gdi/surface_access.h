// How the window manager (port/user) and the backends reach the pixels behind device contexts and
// bitmaps. Pixels are 32-bit premultiplied BGRA (Cairo's ARGB32 in memory on little-endian), the
// layout of a 32-bit DIB section.
#pragma once

#include <cstdint>

#include "port/include/win_types.h"

namespace port::gdi {

struct PixelView {
  uint32_t* pixels = nullptr;  // first pixel of the TOP row
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the row below; negative for bottom-up bitmaps
};

// A device context that draws straight into pixels owned by the caller (a window's backing store).
// The pixels must outlive the DC; release it with DeleteDC. Null on failure.
HDC CreateDCForPixels(const PixelView& view);

// The pixels a DC draws into: the bitmap selected into a memory DC, or the caller's pixels of
// CreateDCForPixels. Pending drawing is flushed first. False if the DC has none.
bool GetDCPixels(HDC dc, PixelView* out);

// The pixels of a DIB section or compatible bitmap (flushed). False for an unknown handle.
bool GetBitmapPixels(HBITMAP bitmap, PixelView* out);

// Call after writing to pixels behind Cairo's back (e.g. a new frame from a backend).
void MarkPixelsDirty(HDC dc);

}  // namespace port::gdi
