/*
 * Fills the Win32 records that GetObjectW returns. Each Describe builds a zero-initialised record
 * and hands it, together with the caller's size and buffer, to CopyRecord.
 */
#include "port/gdi/drawing_objects.h"

namespace port::gdi {

// Without a surface a 1x1 monochrome bitmap is reported. A DIBSECTION is returned only for DIBs
// and only when the buffer can hold one; otherwise a BITMAP is. biHeight is positive for bottom-up
// pixels, and a 10x4 surface with stride 40 gives biSizeImage 160.
int BitmapObject::Describe(int size, void* out) const {
  BITMAP bm{};
  if (surface_) {
    bm.bmWidth = surface_->width();
    bm.bmHeight = surface_->height();
    bm.bmWidthBytes = surface_->memory_stride();
    bm.bmBitsPixel = 32;
    bm.bmBits = dib_ ? surface_->bits() : nullptr;
  } else {
    bm.bmWidth = 1;
    bm.bmHeight = 1;
    bm.bmWidthBytes = 2;
    bm.bmBitsPixel = 1;
  }
  bm.bmPlanes = 1;
  if (!dib_ || size < static_cast<int>(sizeof(DIBSECTION))) return CopyRecord(bm, size, out);
  DIBSECTION ds{};
  ds.dsBm = bm;
  ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
  ds.dsBmih.biWidth = bm.bmWidth;
  ds.dsBmih.biHeight = surface_->bottom_up() ? bm.bmHeight : -bm.bmHeight;
  ds.dsBmih.biPlanes = 1;
  ds.dsBmih.biBitCount = 32;
  ds.dsBmih.biCompression = BI_RGB;
  ds.dsBmih.biSizeImage = static_cast<DWORD>(bm.bmWidthBytes) * bm.bmHeight;
  return CopyRecord(ds, size, out);
}

int Brush::Describe(int size, void* out) const {
  LOGBRUSH lb{};
  lb.lbStyle = style_;
  lb.lbColor = color_;
  return CopyRecord(lb, size, out);
}

// PS_DASH at width 3 returns PS_SOLID, while PS_NULL stays PS_NULL at any width.
int Pen::dash_style() const {
  const int style = static_cast<int>(style_ & PS_STYLE_MASK);
  // CreatePen draws wide pens solid whatever the style asks; so does a geometric ExtCreatePen.
  if (width_ > 1 && style != PS_NULL) return PS_SOLID;
  if (style == PS_INSIDEFRAME) return PS_SOLID;
  return style;
}

// Extended pens report EXTLOGPEN with a solid brush style; plain pens report LOGPEN with the width
// in lopnWidth.x.
int Pen::Describe(int size, void* out) const {
  if (extended_) {
    EXTLOGPEN ep{};
    ep.elpPenStyle = style_;
    ep.elpWidth = static_cast<DWORD>(width_);
    ep.elpBrushStyle = BS_SOLID;
    ep.elpColor = color_;
    return CopyRecord(ep, size, out);
  }
  LOGPEN lp{};
  lp.lopnStyle = style_;
  lp.lopnWidth.x = width_;
  lp.lopnColor = color_;
  return CopyRecord(lp, size, out);
}

}  // namespace port::gdi
