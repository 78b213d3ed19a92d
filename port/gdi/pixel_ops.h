// Direct pixel work shared by the drawing calls: clipped solid fills, the GDI's colour layout and
// the premultiplied blend arithmetic of AlphaBlend.
#pragma once

#include <cstdint>

#include "port/gdi/device_context.h"
#include "port/gdi/region.h"

namespace port::gdi {

// The GDI writes a solid colour as red, green and blue with the alpha byte left 0.
inline uint32_t GdiPixel(COLORREF c) {
  return (static_cast<uint32_t>(c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// All four channels times factor / 255, each rounded like Div255, two channels per multiply.
inline uint32_t ScalePixel(uint32_t pixel, uint32_t factor) {
  const uint32_t rb = (pixel & 0x00FF00FF) * factor + 0x00800080;
  const uint32_t ag = ((pixel >> 8) & 0x00FF00FF) * factor + 0x00800080;
  return (((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF) |
         ((ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00);
}

// Premultiplied source over destination with a constant alpha (255 = the source as it is).
inline uint32_t BlendPixel(uint32_t src, uint32_t dst, uint32_t constant_alpha) {
  if (constant_alpha != 255) src = ScalePixel(src, constant_alpha);
  const uint32_t inverse = 255 - (src >> 24);
  if (inverse == 0) return src;
  return src + ScalePixel(dst, inverse);
}

// Calls fn(rect) for every device rectangle of `area` that the DC may draw into.
template <class Fn>
void ForEachVisible(const DeviceContext& dc, const Region& area, Fn&& fn) {
  Region visible = dc.Visible();
  visible.Combine(area, RGN_AND);
  const int n = visible.RectCount();
  for (int i = 0; i < n; ++i) fn(visible.RectAt(i));
}

// Fills device pixels (clipped) with one raw pixel value.
void FillDevice(DeviceContext& dc, const Region& area, uint32_t pixel);
void FillDevice(DeviceContext& dc, const RECT& area, uint32_t pixel);

}  // namespace port::gdi
