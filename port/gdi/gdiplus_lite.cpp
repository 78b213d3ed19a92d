// The GDI+ subset: rectangle fills and inset outlines blended straight into the DC's pixels with
// the same arithmetic as AlphaBlend, so results are exact and need no Cairo round trip.
#include "port/include/gdiplus_lite.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "port/gdi/device_context.h"
#include "port/gdi/pixel_ops.h"

namespace Gdiplus {
namespace {

std::atomic<int> g_started{0};

// The colour premultiplied into Cairo's pixel layout.
uint32_t Premultiplied(const Color& color) {
  const uint32_t a = color.GetA();
  using port::gdi::Div255;
  return a << 24 | Div255(color.GetR() * a) << 16 | Div255(color.GetG() * a) << 8 |
         Div255(color.GetB() * a);
}

// Blends the colour over every visible pixel of `area` (logical coordinates of the DC).
Status BlendArea(HDC hdc, port::gdi::Region area, const Color& color) {
  auto dc = port::gdi::DeviceContext::From(hdc);
  if (!dc) return InvalidParameter;
  port::gdi::Surface* target = dc->target();
  if (target == nullptr) return WrongState;
  if (color.GetA() == 0) return Ok;
  const uint32_t pixel = Premultiplied(color);
  area.Offset(dc->OffsetX(), dc->OffsetY());
  if (pixel >> 24 == 255) {
    port::gdi::FillDevice(*dc, area, pixel);
    return Ok;
  }
  target->BeginDirect();
  port::gdi::ForEachVisible(*dc, area, [&](const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = target->Row(y);
      for (int x = r.left; x < r.right; ++x) row[x] = port::gdi::BlendPixel(pixel, row[x], 255);
    }
  });
  target->EndDirect();
  return Ok;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output) {
  (void)output;
  if (token == nullptr || input == nullptr) return InvalidParameter;
  *token = static_cast<ULONG_PTR>(++g_started);
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  if (token != 0) --g_started;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  if (brush == nullptr) return InvalidParameter;
  if (width <= 0 || height <= 0) return Ok;
  return BlendArea(hdc_, port::gdi::Region(RECT{x, y, x + width, y + height}), brush->GetColor());
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  if (pen == nullptr || width < 0 || height < 0) return InvalidParameter;
  Color color;
  pen->GetColor(&color);
  // The outlined box spans the pixels x .. x + width; a pen of p pixels covers p pixels of it
  // from each edge inward when inset, and straddles the edges when centred.
  const int p = std::max(1, static_cast<int>(std::lround(pen->GetWidth())));
  const int outside = pen->GetAlignment() == PenAlignmentInset ? 0 : (p - 1) / 2;
  const RECT outer{x - outside, y - outside, x + width + 1 + outside, y + height + 1 + outside};
  port::gdi::Region frame(outer);
  frame.Subtract(RECT{outer.left + p, outer.top + p, outer.right - p, outer.bottom - p});
  return BlendArea(hdc_, std::move(frame), color);
}

Status Graphics::Clear(const Color& color) {
  auto dc = port::gdi::DeviceContext::From(hdc_);
  if (!dc || dc->target() == nullptr) return InvalidParameter;
  // Clear replaces the visible pixels rather than blending over them.
  port::gdi::FillDevice(*dc, dc->Visible(), Premultiplied(color));
  return Ok;
}

}  // namespace Gdiplus
