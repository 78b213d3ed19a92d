// The small GDI objects behind HBITMAP, HBRUSH, HPEN and HRGN.
#pragma once

#include <memory>

#include "port/gdi/gdi_object.h"
#include "port/gdi/region.h"
#include "port/gdi/surface.h"

namespace port::gdi {

// A DIB section or compatible bitmap. `dib` tells GetObjectW whether to report the pixel pointer
// and DIBSECTION record, like Windows does only for DIB sections.
class BitmapObject : public GdiObject {
 public:
  BitmapObject(std::shared_ptr<Surface> surface, bool dib)
      : surface_(std::move(surface)), dib_(dib) {}
  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* out) const override;
  const std::shared_ptr<Surface>& surface() const { return surface_; }

 private:
  std::shared_ptr<Surface> surface_;
  bool dib_;
};

class Brush : public GdiObject {
 public:
  Brush(UINT style, COLORREF color) : style_(style), color_(color & 0xFFFFFF) {}
  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* out) const override;
  bool hollow() const { return style_ == BS_NULL; }
  COLORREF color() const { return color_; }
  // Stock DC_BRUSH: the colour comes from the DC (SetDCBrushColor).
  bool follows_dc() const { return follows_dc_; }
  void set_follows_dc() { follows_dc_ = true; }

 private:
  UINT style_;
  COLORREF color_;
  bool follows_dc_ = false;
};

class Pen : public GdiObject {
 public:
  Pen(DWORD style, int width, COLORREF color, bool extended)
      : style_(style), width_(width < 1 ? 1 : width), color_(color & 0xFFFFFF),
        extended_(extended) {}
  DWORD Type() const override { return extended_ ? OBJ_EXTPEN : OBJ_PEN; }
  int Describe(int size, void* out) const override;
  // PS_SOLID, PS_DASH, PS_DOT, ... PS_NULL; wide pens of CreatePen are solid.
  int dash_style() const;
  bool null() const { return (style_ & PS_STYLE_MASK) == PS_NULL; }
  bool inside_frame() const { return (style_ & PS_STYLE_MASK) == PS_INSIDEFRAME; }
  int width() const { return width_; }
  COLORREF color() const { return color_; }
  DWORD end_cap() const { return extended_ ? (style_ & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND; }
  DWORD join() const { return extended_ ? (style_ & PS_JOIN_MASK) : PS_JOIN_ROUND; }
  bool follows_dc() const { return follows_dc_; }
  void set_follows_dc() { follows_dc_ = true; }

 private:
  DWORD style_;
  int width_;
  COLORREF color_;
  bool extended_;
  bool follows_dc_ = false;
};

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(Region region) : region(std::move(region)) {}
  DWORD Type() const override { return OBJ_REGION; }
  Region region;
};

}  // namespace port::gdi
