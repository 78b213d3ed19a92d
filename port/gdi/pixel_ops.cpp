/*
 * Fills the part of an area the DC may draw into, writing one raw pixel value row by row straight
 * into the target surface between BeginDirect and EndDirect. A DC with no target does nothing, and
 * an inverted or empty rectangle is dropped before a Region is built.
 */
#include "port/gdi/pixel_ops.h"

#include <algorithm>

namespace port::gdi {

void FillDevice(DeviceContext& dc, const Region& area, uint32_t pixel) {
  Surface* surface = dc.target();
  if (surface == nullptr) return;
  surface->BeginDirect();
  ForEachVisible(dc, area, [&](const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      std::fill_n(surface->Row(y) + r.left, r.right - r.left, pixel);
    }
  });
  surface->EndDirect();
}

void FillDevice(DeviceContext& dc, const RECT& area, uint32_t pixel) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  FillDevice(dc, Region(area), pixel);
}

}  // namespace port::gdi
