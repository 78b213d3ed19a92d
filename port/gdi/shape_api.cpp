// Brushes, pens, rectangle fills, lines and shapes. Solid colours are written the GDI's way (see
// pixel_ops.h): outlines and shapes go through Cairo without antialiasing, rectangle fills
// straight into the pixels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "port/gdi/device_context.h"
#include "port/gdi/drawing_objects.h"
#include "port/gdi/pixel_ops.h"
#include "port/gdi/raw_color.h"
#include "port/win32.h"

using port::gdi::Brush;
using port::gdi::DeviceContext;
using port::gdi::FillDevice;
using port::gdi::GdiObjects;
using port::gdi::GdiPixel;
using port::gdi::Pen;
using port::gdi::RawColor;
using port::gdi::Region;

namespace {

// Windows' classic system colours, for FillRect(..., (HBRUSH)(COLOR_xxx + 1)).
bool SystemColor(uintptr_t index, COLORREF* out) {
  // The index is the COLOR_xxx value. Any index not listed returns false, which makes FillRect and
  // the other brush users fail.
  switch (index) {
    case 0:  // COLOR_SCROLLBAR
      *out = RGB(200, 200, 200);
      return true;
    case 1:  // COLOR_BACKGROUND
      *out = RGB(0, 0, 0);
      return true;
    case 5:  // COLOR_WINDOW
    case 14:  // COLOR_HIGHLIGHTTEXT
      *out = RGB(255, 255, 255);
      return true;
    case 6:  // COLOR_WINDOWFRAME
    case 8:  // COLOR_WINDOWTEXT
    case 18:  // COLOR_BTNTEXT
      *out = RGB(0, 0, 0);
      return true;
    case 13:  // COLOR_HIGHLIGHT
      *out = RGB(0, 120, 215);
      return true;
    case 15:  // COLOR_BTNFACE
      *out = RGB(240, 240, 240);
      return true;
    case 16:  // COLOR_BTNSHADOW
      *out = RGB(160, 160, 160);
      return true;
    default:
      return false;
  }
}

// The colour a brush argument paints with; false for a hollow or unknown brush.
bool BrushColorOf(const DeviceContext& dc, HBRUSH hbr, COLORREF* out) {
  const auto value = reinterpret_cast<uintptr_t>(hbr);
  // Values 1 to 31 are read as COLOR_xxx + 1, so 6 gives index 5, COLOR_WINDOW, which is white.
  if (value != 0 && value <= 31) return SystemColor(value - 1, out);
  auto brush = GdiObjects::Get<Brush>(hbr);
  if (!brush || brush->hollow()) return false;
  *out = brush->follows_dc() ? dc.DcBrushColor() : brush->color();
  return true;
}

constexpr double kPi = std::numbers::pi;

// Dash lengths are in user units. Styles not listed set no dash pattern.
void SetDash(cairo_t* cr, const Pen& pen) {
  static const double kDash[] = {18, 6};
  static const double kDot[] = {3, 3};
  static const double kDashDot[] = {9, 6, 3, 6};
  static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (pen.dash_style()) {
    case PS_DASH:
      cairo_set_dash(cr, kDash, 2, 0);
      break;
    case PS_DOT:
    case PS_ALTERNATE:
      cairo_set_dash(cr, kDot, 2, 0);
      break;
    case PS_DASHDOT:
      cairo_set_dash(cr, kDashDot, 4, 0);
      break;
    case PS_DASHDOTDOT:
      cairo_set_dash(cr, kDashDotDot, 6, 0);
      break;
    default:
      break;
  }
}

// kPen uses the pen's own end cap, kThinButt uses flat caps for 1-pixel pens only, and kClosed
// always uses flat caps.
enum class Caps { kPen, kThinButt, kClosed };

// Strokes the path that build(cr) makes with the DC's pen. Closed figures take flat caps: they
// have no ends, and round caps send Cairo down a stroker that fills tiny holes without
// antialiasing.
template <class Build>
void Stroke(DeviceContext& dc, Build&& build, Caps caps) {
  const auto& pen = dc.SelectedPen();
  if (!pen || pen->null()) return;
  cairo_t* cr = dc.Cairo();
  if (cr == nullptr) return;
  // The colour is made before cairo_save, so it outlives cairo_restore, which lets go of its
  // pattern. Its destructor then finishes the pixel surface.
  RawColor color(dc.PenColor());
  cairo_save(cr);
  // SOURCE writes the raw colour with its 0 alpha byte as it is, instead of blending, and turning
  // antialiasing off keeps every pixel the full colour.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source(cr, color.pattern());
  cairo_set_line_width(cr, pen->width());
  SetDash(cr, *pen);
  if (caps == Caps::kClosed || (caps == Caps::kThinButt && pen->width() == 1)) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  } else {
    switch (pen->end_cap()) {
      case PS_ENDCAP_SQUARE:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        break;
      case PS_ENDCAP_FLAT:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        break;
      default:
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        break;
    }
  }
  switch (pen->join()) {
    case PS_JOIN_BEVEL:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
      break;
    case PS_JOIN_MITER:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      break;
    default:
      // With the default join, a 1-pixel pen gets sharp mitred corners and a wider pen gets round
      // ones.
      cairo_set_line_join(cr, pen->width() == 1 ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
      break;
  }
  // The path is built only after all the stroke settings are in place; cairo_stroke then uses it
  // up.
  build(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
  dc.Touched();
}

// Fills the path that build(cr) makes with the DC's brush colour, without antialiasing.
template <class Build>
void Fill(DeviceContext& dc, Build&& build, cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING) {
  // A DC without a Cairo context, such as a memory DC with no bitmap, draws nothing. Settings and
  // colour lifetime work as in Stroke.
  cairo_t* cr = dc.Cairo();
  if (cr == nullptr) return;
  RawColor color(dc.BrushColor());
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, rule);
  cairo_set_source(cr, color.pattern());
  build(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  dc.Touched();
}

// A line between pixel centres that leaves out its last pixel, as the GDI draws it.
void LineSegment(cairo_t* cr, const DeviceContext& dc, POINT from, POINT to) {
  // Example: a 1-pixel line from (0, 0) to (4, 0) is pulled back half a pixel and runs from x = 0
  // to 4 along y = 0.5. Its butt ends cover pixels 0 to 3 and leave pixel 4 out. Wider pens are
  // not pulled back.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A zero-length segment adds nothing to the path.
  if (length == 0) return;
  const bool thin = dc.SelectedPen() && dc.SelectedPen()->width() == 1;
  const double back_x = thin ? 0.5 * dx / length : 0;
  const double back_y = thin ? 0.5 * dy / length : 0;
  cairo_move_to(cr, from.x + 0.5 - back_x, from.y + 0.5 - back_y);
  cairo_line_to(cr, to.x + 0.5 - back_x, to.y + 0.5 - back_y);
}

// A rounded rectangle through the centres of the border pixels of (l, t, r, b).
void RoundedPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh) {
  // Each corner's width is clamped to the range from 0 to the box's size and then halved. A zero
  // radius on either axis gives a plain rectangle.
  const double rx = std::min(std::max(ew, 0.0), r - l) / 2;
  const double ry = std::min(std::max(eh, 0.0), b - t) / 2;
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  // The scale turns a unit circle into a quarter ellipse. The save and restore keep that scale off
  // the rest of the path.
  auto corner = [cr, rx, ry](double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
  };
  // A new sub-path stops the first arc from joining a current point left by earlier drawing.
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -kPi / 2, 0);
  corner(r - rx, b - ry, 0, kPi / 2);
  corner(l + rx, b - ry, kPi / 2, kPi);
  corner(l + rx, t + ry, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Rectangle, RoundRect and Ellipse: brush inside, pen on the border, within (l, t)-(r - 1, b - 1).
BOOL Shape(HDC hdc, int left, int top, int right, int bottom, int ew, int eh, bool rounded) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // A shape with no width or height still counts as a success but draws nothing.
  if (right - left < 1 || bottom - top < 1) return TRUE;
  const auto& pen = dc->SelectedPen();
  const bool has_pen = pen && !pen->null();
  const auto& brush = dc->SelectedBrush();
  const bool has_brush = brush && !brush->hollow();
  // Rectangles are filled straight into the pixels. Example: Rectangle(0, 0, 10, 10) with a pen
  // fills pixels 0 to 9 and the pen then covers the border, while without a pen the fill covers
  // only pixels 0 to 8.
  if (has_brush && !rounded) {
    // Without a pen the GDI fills one pixel less to the right and below.
    const int shrink = has_pen ? 0 : 1;
    FillDevice(*dc, dc->ToDevice(RECT{left, top, right - shrink, bottom - shrink}),
               GdiPixel(dc->BrushColor()));
  }
  double inset = 0.5;
  // An inset of 0.5 puts a 1-pixel path through the border pixel centres. An inside-frame pen of
  // width 4 is inset 2, so its stroke stays within the box.
  if (has_pen && pen->inside_frame() && pen->width() > 1) inset = pen->width() / 2.0;
  const double l = left + inset;
  const double t = top + inset;
  const double r = right - inset;
  const double b = bottom - inset;
  if (has_brush && rounded) {
    // The inside of a curved figure is the area within the pen's path, so the brush never shows
    // outside the outline.
    Fill(*dc, [&](cairo_t* cr) {
      if (has_pen) {
        RoundedPath(cr, l, t, r, b, ew, eh);
      } else {
        // Without a pen, the path runs along the edges of the shape's own pixels, from (left, top)
        // to (right - 1, bottom - 1).
        RoundedPath(cr, left, top, right - 1, bottom - 1, ew, eh);
      }
    });
  }
  // A pen-less shape ends after its fill.
  if (!has_pen) return TRUE;
  Stroke(*dc, [&](cairo_t* cr) {
    if (rounded) {
      RoundedPath(cr, l, t, r, b, ew, eh);
    } else {
      cairo_rectangle(cr, l, t, r - l, b - t);
    }
  }, Caps::kClosed);
  return TRUE;
}

}  // namespace

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(GdiObjects::Insert(std::make_shared<Brush>(BS_SOLID, color)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  // Only solid and null brush styles are accepted; any other style fails with
  // ERROR_INVALID_PARAMETER.
  if (plbrush == nullptr || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBRUSH>(
      GdiObjects::Insert(std::make_shared<Brush>(plbrush->lbStyle, plbrush->lbColor)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  // Styles outside PS_SOLID to PS_INSIDEFRAME are rejected.
  if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPEN>(GdiObjects::Insert(
      std::make_shared<Pen>(static_cast<DWORD>(iStyle), cWidth, color, false)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  if (plpen == nullptr) return nullptr;
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                         const DWORD* pstyle) {
  // Solid-coloured pens with the predefined styles only.
  if (plbrush == nullptr || plbrush->lbStyle != BS_SOLID || cStyle != 0 || pstyle != nullptr ||
      (iPenStyle & PS_STYLE_MASK) == PS_USERSTYLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool cosmetic = (iPenStyle & PS_TYPE_MASK) == PS_COSMETIC;
  // A cosmetic pen is always 1 pixel wide, whatever width is asked for.
  const int width = cosmetic ? 1 : static_cast<int>(cWidth);
  return static_cast<HPEN>(
      GdiObjects::Insert(std::make_shared<Pen>(iPenStyle, width, plbrush->lbColor, true)));
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = DeviceContext::Checked(hDC);
  COLORREF color = 0;
  if (!dc || lprc == nullptr || !BrushColorOf(*dc, hbr, &color)) return 0;
  // The rectangle is clipped by FillDevice, and the call returns 1 even when nothing in it is
  // visible.
  FillDevice(*dc, dc->ToDevice(*lprc), GdiPixel(color));
  return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = DeviceContext::Checked(hDC);
  COLORREF color = 0;
  if (!dc || lprc == nullptr || !BrushColorOf(*dc, hbr, &color)) return 0;
  const RECT r = dc->ToDevice(*lprc);
  // An empty rectangle still succeeds.
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  Region frame(r);
  // Taking the inner rectangle away leaves a 1-pixel ring. In a rectangle 2 pixels wide the inner
  // rectangle is empty, so the whole rectangle is filled.
  frame.Subtract(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  FillDevice(*dc, frame, GdiPixel(color));
  return 1;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  auto dc = DeviceContext::Checked(hdc);
  auto rgn = GdiObjects::Get<port::gdi::RegionObject>(hrgn);
  COLORREF color = 0;
  if (!dc || !rgn || !BrushColorOf(*dc, hbr, &color)) return FALSE;
  Region area = rgn->region;
  // The handle's region is copied and then moved into device space, so the HRGN itself stays
  // unchanged.
  area.Offset(dc->OffsetX(), dc->OffsetY());
  FillDevice(*dc, area, GdiPixel(color));
  return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  if (lppt != nullptr) *lppt = dc->Position();
  dc->SetPosition(POINT{x, y});
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || lppt == nullptr) return FALSE;
  *lppt = dc->Position();
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  const POINT from = dc->Position();
  const POINT to{x, y};
  // The current position moves to the end point even when the DC has no pen to draw with.
  Stroke(*dc, [&](cairo_t* cr) { LineSegment(cr, *dc, from, to); }, Caps::kThinButt);
  dc->SetPosition(to);
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || apt == nullptr || cpt < 2) return FALSE;
  Stroke(*dc, [&](cairo_t* cr) {
    // Each segment starts with its own move_to, so vertices get two segment ends rather than a
    // join.
    for (int i = 1; i < cpt; ++i) LineSegment(cr, *dc, apt[i - 1], apt[i]);
  }, Caps::kThinButt);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || apt == nullptr || cpt < 2) return FALSE;
  auto path = [&](cairo_t* cr) {
    // Vertices sit on pixel centres. The fill uses the even-odd rule, and the outline is drawn
    // over it.
    cairo_move_to(cr, apt[0].x + 0.5, apt[0].y + 0.5);
    for (int i = 1; i < cpt; ++i) cairo_line_to(cr, apt[i].x + 0.5, apt[i].y + 0.5);
    cairo_close_path(cr);
  };
  const auto& brush = dc->SelectedBrush();
  if (brush && !brush->hollow()) Fill(*dc, path, CAIRO_FILL_RULE_EVEN_ODD);
  Stroke(*dc, path, Caps::kClosed);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return Shape(hdc, left, top, right, bottom, 0, 0, false);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return Shape(hdc, left, top, right, bottom, width, height, true);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  // Corners as wide and tall as the box turn the rounded rectangle into an ellipse.
  return Shape(hdc, left, top, right, bottom, std::abs(right - left), std::abs(bottom - top), true);
}
