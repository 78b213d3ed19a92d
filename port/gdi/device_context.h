// The object behind an HDC: the pixels it draws into (a selected bitmap or a caller's pixels), the
// selected objects, colours and modes, the clip region, the SaveDC stack and the coordinate
// origins. Logical coordinates map to device pixels as device = logical - window origin +
// viewport origin.
//
// For the text code: take the DC with From(), call Cairo() for a context that already carries the
// clip and the logical-to-device mapping, bracket the drawing with cairo_save/cairo_restore and
// leave matrix and clip as found; SelectedFont() is what SelectObject(hdc, hfont) selected. A new
// DC holds the stock SYSTEM_FONT, a placeholder without a font of its own: when SelectedFont() is
// not one of the font code's objects, the stock DEFAULT_GUI_FONT stands in. Call Touched() after
// drawing through Cairo.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "port/gdi/drawing_objects.h"
#include "port/gdi/gdi_object.h"
#include "port/gdi/region.h"
#include "port/gdi/surface.h"

namespace port::gdi {

class DeviceContext : public GdiObject {
 public:
  // A memory DC (no pixels until a bitmap is selected).
  DeviceContext();
  // A DC over pixels that outlive it (a window's backing store).
  explicit DeviceContext(std::shared_ptr<Surface> target);
  ~DeviceContext() override;

  static std::shared_ptr<DeviceContext> From(HDC dc);
  // From() for the Win32 entry points: an unknown handle also sets ERROR_INVALID_HANDLE.
  static std::shared_ptr<DeviceContext> Checked(HDC dc);
  HDC handle() const { return handle_; }
  void set_handle(HDC handle) { handle_ = handle; }

  DWORD Type() const override { return memory_ ? OBJ_MEMDC : OBJ_DC; }

  // The pixels drawn into; null for a memory DC without a bitmap.
  Surface* target() const { return state_.surface.get(); }
  // Cairo over target() with the clip and the logical-to-device mapping applied; null without
  // pixels. Owned by the DC; valid until the next call that changes the target or the clip.
  cairo_t* Cairo();
  void Touched();

  // Selected objects and their handles.
  HGDIOBJ Select(HGDIOBJ handle);  // previous handle of the same kind; null on failure
  HGDIOBJ Current(UINT type) const;
  const std::shared_ptr<GdiObject>& SelectedFont() const { return state_.font; }
  HFONT Font() const { return static_cast<HFONT>(state_.font_handle); }
  const std::shared_ptr<Brush>& SelectedBrush() const { return state_.brush; }
  const std::shared_ptr<Pen>& SelectedPen() const { return state_.pen; }

  COLORREF TextColor() const { return state_.text_color; }
  COLORREF BkColor() const { return state_.bk_color; }
  int BkMode() const { return state_.bk_mode; }
  int StretchMode() const { return state_.stretch_mode; }
  COLORREF DcBrushColor() const { return state_.dc_brush; }
  COLORREF DcPenColor() const { return state_.dc_pen; }
  COLORREF BrushColor() const;  // resolves DC_BRUSH
  COLORREF PenColor() const;    // resolves DC_PEN
  COLORREF SetTextColor(COLORREF c);
  COLORREF SetBkColor(COLORREF c);
  int SetBkMode(int mode);
  int SetStretchMode(int mode);
  COLORREF SetDcBrushColor(COLORREF c);
  COLORREF SetDcPenColor(COLORREF c);

  // Coordinates.
  POINT ViewportOrg() const { return state_.viewport; }
  POINT WindowOrg() const { return state_.window; }
  void SetViewportOrg(POINT p);
  void SetWindowOrg(POINT p);
  int OffsetX() const { return state_.viewport.x - state_.window.x; }
  int OffsetY() const { return state_.viewport.y - state_.window.y; }
  RECT ToDevice(const RECT& logical) const;
  POINT Position() const { return state_.position; }
  void SetPosition(POINT p) { state_.position = p; }

  // Clip in device pixels; nullopt means no clip (the whole surface).
  const std::optional<Region>& Clip() const { return state_.clip; }
  void SetClip(std::optional<Region> clip);
  // The clip bounded by the surface: the pixels drawing may touch.
  Region Visible() const;
  bool ClipIsEmpty() const;

  int Save();
  bool Restore(int level);

 private:
  struct State {
    std::shared_ptr<Surface> surface;
    HGDIOBJ bitmap_handle = nullptr;
    std::shared_ptr<BitmapObject> bitmap;
    HGDIOBJ brush_handle = nullptr;
    std::shared_ptr<Brush> brush;
    HGDIOBJ pen_handle = nullptr;
    std::shared_ptr<Pen> pen;
    HGDIOBJ font_handle = nullptr;
    std::shared_ptr<GdiObject> font;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int stretch_mode = BLACKONWHITE;
    COLORREF dc_brush = 0xFFFFFF;
    COLORREF dc_pen = 0;
    std::optional<Region> clip;
    POINT viewport{0, 0};
    POINT window{0, 0};
    POINT position{0, 0};
  };

  void Invalidate();

  HDC handle_ = nullptr;
  bool memory_ = true;
  State state_;
  std::vector<State> saved_;
  cairo_t* cairo_ = nullptr;
  bool cairo_stale_ = true;
};

}  // namespace port::gdi
