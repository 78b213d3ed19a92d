// Bit-block copies, stretching, alpha blending, gradients and single pixels.
//
// Copies at 1:1 work on the pixels directly; blends and stretching go through Cairo, stretching
// with a pattern restricted to the source part so neighbouring pixels never bleed in.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "port/gdi/device_context.h"
#include "port/gdi/pixel_ops.h"
#include "port/win32.h"

using port::gdi::BlendPixel;
using port::gdi::DeviceContext;
using port::gdi::ForEachVisible;
using port::gdi::GdiPixel;
using port::gdi::Region;
using port::gdi::Surface;

namespace {

// Runs row(dst, src, count) over every visible run of the destination rectangle `dst_rect`
// (device pixels) whose source pixels, at (sx, sy) for the rectangle's top-left, exist.
template <class RowFn>
void Unscaled(DeviceContext& dst, Surface& src, RECT dst_rect, int sx, int sy, RowFn&& row) {
  // dx and dy shift source coordinates to destination ones: destination pixel (x, y) reads source
  // (x - dx, y - dy). The rectangle is then cut to where source pixels exist. For dst_rect.left 10
  // and sx -4, dx is 14, so the first four columns, which would read source columns -4 to -1, are
  // dropped.
  Surface* target = dst.target();
  const int dx = dst_rect.left - sx;
  const int dy = dst_rect.top - sy;
  dst_rect.left = std::max<LONG>(dst_rect.left, dx);
  dst_rect.top = std::max<LONG>(dst_rect.top, dy);
  dst_rect.right = std::min<LONG>(dst_rect.right, dx + src.width());
  dst_rect.bottom = std::min<LONG>(dst_rect.bottom, dy + src.height());
  if (dst_rect.right <= dst_rect.left || dst_rect.bottom <= dst_rect.top) return;

  target->BeginDirect();
  if (target != &src) src.BeginDirect();
  // Copying within one surface reads from a snapshot, so overlapping parts come out right.
  std::vector<uint32_t> snapshot;
  int snap_left = 0, snap_top = 0, snap_width = 0;
  // For a copy within one surface the source part is copied out first, so rows written early
  // cannot change what later rows read. Without this, an overlapping move down or right would
  // smear.
  if (target == &src) {
    snap_left = dst_rect.left - dx;
    snap_top = dst_rect.top - dy;
    snap_width = dst_rect.right - dst_rect.left;
    const int snap_height = dst_rect.bottom - dst_rect.top;
    snapshot.resize(static_cast<size_t>(snap_width) * snap_height);
    for (int y = 0; y < snap_height; ++y) {
      std::memcpy(&snapshot[static_cast<size_t>(y) * snap_width], src.Row(snap_top + y) + snap_left,
                  static_cast<size_t>(snap_width) * 4);
    }
  }
  // Only runs inside the context's visible region are written. Each run reaches `row` as a
  // destination pointer, a source pointer and a pixel count; snapshot reads also subtract the
  // snapshot's own origin.
  ForEachVisible(dst, Region(dst_rect), [&](const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t* from;
      if (snapshot.empty()) {
        from = src.Row(y - dy) + (r.left - dx);
      } else {
        from = &snapshot[static_cast<size_t>(y - dy - snap_top) * snap_width +
                         (r.left - dx - snap_left)];
      }
      row(target->Row(y) + r.left, from, r.right - r.left);
    }
  });
  target->EndDirect();
}

// Cairo matrices applied one after the other, left to right.
struct MatrixChain {
  cairo_matrix_t m;
  MatrixChain() { cairo_matrix_init_identity(&m); }
  // cairo_matrix_multiply applies `m` first and `next` second, so each call appends a step that
  // acts after all the earlier ones.
  MatrixChain& Then(const cairo_matrix_t& next) {
    cairo_matrix_t out;
    cairo_matrix_multiply(&out, &m, &next);
    m = out;
    return *this;
  }
  MatrixChain& Translate(double x, double y) {
    cairo_matrix_t t;
    cairo_matrix_init_translate(&t, x, y);
    return Then(t);
  }
  MatrixChain& Scale(double x, double y) {
    cairo_matrix_t s;
    cairo_matrix_init_scale(&s, x, y);
    return Then(s);
  }
};

// Draws the source part (device rectangle xs, ys, ws, hs of `src`) stretched onto the logical
// destination rectangle with Cairo. Negative sizes mirror.
bool Scaled(DeviceContext& dst, Surface& src, cairo_surface_t* src_cairo, int xd, int yd, int wd,
            int hd, int xs, int ys, int ws, int hs, cairo_operator_t op, double alpha) {
  // Any zero size draws nothing and counts as success. Failure means only that a Cairo context or
  // a source surface is missing.
  if (wd == 0 || hd == 0 || ws == 0 || hs == 0) return true;
  cairo_t* cr = dst.Cairo();
  if (cr == nullptr || src_cairo == nullptr) return false;
  // Unscaled, the whole surface serves as the pattern: the mapping is a whole-pixel translation
  // and Cairo takes its plain compositing path.
  const bool unscaled = ws == wd && hs == hd;
  int sx0 = 0, sx1 = src.width(), sy0 = 0, sy1 = src.height();
  // Scaling uses only the source part, normalised for mirrored sizes and clamped to the surface.
  // If the part lies wholly outside the source, there is nothing to draw.
  if (!unscaled) {
    sx0 = std::clamp(std::min(xs, xs + ws), 0, src.width());
    sx1 = std::clamp(std::max(xs, xs + ws), 0, src.width());
    sy0 = std::clamp(std::min(ys, ys + hs), 0, src.height());
    sy1 = std::clamp(std::max(ys, ys + hs), 0, src.height());
    if (sx1 <= sx0 || sy1 <= sy0) return true;
  }
  cairo_surface_flush(src_cairo);
  cairo_surface_t* part =
      unscaled ? cairo_surface_reference(src_cairo)
               : cairo_surface_create_for_rectangle(src_cairo, sx0, sy0, sx1 - sx0, sy1 - sy0);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  // PAD repeats the part's edge pixels when filtering samples past its border, instead of fading
  // towards transparency. NEAREST keeps 1:1 and non-halftone stretches on exact source pixels.
  cairo_pattern_set_extend(pattern, unscaled ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, dst.StretchMode() == HALFTONE && !unscaled
                                        ? CAIRO_FILTER_GOOD
                                        : CAIRO_FILTER_NEAREST);
  // The pattern matrix maps destination to pattern space: subtract the destination origin, scale
  // by source size over destination size, then shift into the part, whose origin is source (sx0,
  // sy0). With xd 0, wd 200, xs 10, ws 100 and sx0 10, destination x 100 becomes 50 in the part,
  // which is source column 60. A negative wd makes the scale negative and mirrors.
  MatrixChain map;
  map.Translate(-xd, -yd)
      .Scale(static_cast<double>(ws) / wd, static_cast<double>(hs) / hd)
      .Translate(xs - sx0, ys - sy0);
  cairo_pattern_set_matrix(pattern, &map.m);

  // The clip limits painting to the destination rectangle, using the normalised corner and the
  // absolute size for mirrored blits. Save and restore keep the clip and the operator from leaking
  // into later drawing on the context.
  cairo_save(cr);
  cairo_rectangle(cr, std::min(xd, xd + wd), std::min(yd, yd + hd), std::abs(wd), std::abs(hd));
  cairo_clip(cr);
  cairo_set_operator(cr, op);
  cairo_set_source(cr, pattern);
  if (alpha >= 1.0) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  dst.Touched();
  return true;
}

void CopyRow(uint32_t* dst, const uint32_t* src, int count) {
  std::memcpy(dst, src, static_cast<size_t>(count) * 4);
}

}  // namespace

// Source and destination sizes are equal, so this takes StretchBlt's direct copy path whenever the
// size is positive.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  auto dst = DeviceContext::Checked(hdcDest);
  auto src = DeviceContext::Checked(hdcSrc);
  if (!dst || !src) return FALSE;
  if (rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface* from = src->target();
  if (dst->target() == nullptr || from == nullptr) return FALSE;
  // Source coordinates become device ones by adding the source context's offset. The destination
  // rectangle is converted by ToDevice instead.
  const int sx = xSrc + src->OffsetX();
  const int sy = ySrc + src->OffsetY();
  // A same-size blit with positive sizes copies pixels directly. Any other size, including
  // mirrored or empty ones, goes through Cairo with the SOURCE operator, which replaces
  // destination pixels, alpha included.
  if (wDest == wSrc && hDest == hSrc && wDest > 0 && hDest > 0) {
    const RECT d = dst->ToDevice(RECT{xDest, yDest, xDest + wDest, yDest + hDest});
    Unscaled(*dst, *from, d, sx, sy, CopyRow);
    return TRUE;
  }
  return Scaled(*dst, *from, from->cairo(), xDest, yDest, wDest, hDest, sx, sy, wSrc, hSrc,
                CAIRO_OPERATOR_SOURCE, 1.0)
             ? TRUE
             : FALSE;
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                       HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                       BLENDFUNCTION ftn) {
  auto dst = DeviceContext::Checked(hdcDest);
  auto src = DeviceContext::Checked(hdcSrc);
  if (!dst || !src) return FALSE;
  Surface* from = src->target();
  if (ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 ||
      dst->target() == nullptr || from == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int sx = xoriginSrc + src->OffsetX();
  const int sy = yoriginSrc + src->OffsetY();
  // Like Windows, a source part reaching outside the source bitmap is refused.
  if (sx < 0 || sy < 0 || sx + wSrc > from->width() || sy + hSrc > from->height()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint32_t constant = ftn.SourceConstantAlpha;
  if (constant == 0 || wDest == 0 || hDest == 0) return TRUE;
  // Without AC_SRC_ALPHA, the Cairo paths take the source from cairo_opaque() and the loop forces
  // alpha to 0xFF, so the source's own alpha is ignored.
  const bool per_pixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
  cairo_surface_t* pattern_surface = per_pixel ? from->cairo() : from->cairo_opaque();
  const bool unscaled = wDest == wSrc && hDest == hSrc;
  if (unscaled && from != dst->target()) {
    // Cairo's vectorised compositing rounds exactly like the loop below, which is kept for
    // blends within one bitmap.
    return Scaled(*dst, *from, pattern_surface, xoriginDest, yoriginDest, wDest, hDest, sx, sy,
                  wSrc, hSrc, CAIRO_OPERATOR_OVER, constant / 255.0)
               ? TRUE
               : FALSE;
  }
  // Blends within one bitmap go through Unscaled, whose snapshot keeps the overlapping source and
  // destination apart.
  if (unscaled) {
    const RECT d =
        dst->ToDevice(RECT{xoriginDest, yoriginDest, xoriginDest + wDest, yoriginDest + hDest});
    Unscaled(*dst, *from, d, sx, sy, [&](uint32_t* out, const uint32_t* in, int count) {
      if (!per_pixel) {
        for (int i = 0; i < count; ++i) out[i] = BlendPixel(in[i] | 0xFF000000u, out[i], constant);
        return;
      }
      // At full constant alpha, fully opaque source pixels are stored as they are, and all-zero
      // pixels leave the destination untouched. Every other pixel goes through BlendPixel.
      if (constant == 255) {
        for (int i = 0; i < count; ++i) {
          const uint32_t s = in[i];
          const uint32_t a = s >> 24;
          if (a == 255) {
            out[i] = s;
          } else if (s != 0) {
            out[i] = BlendPixel(s, out[i], 255);
          }
        }
        return;
      }
      // With a partial constant alpha, only all-zero source pixels are skipped.
      for (int i = 0; i < count; ++i) {
        if (in[i] != 0) out[i] = BlendPixel(in[i], out[i], constant);
      }
    });
    return TRUE;
  }
  // Scaled blends, whether from the same bitmap or another, go through Cairo with OVER and the
  // constant as the paint alpha.
  return Scaled(*dst, *from, pattern_surface, xoriginDest, yoriginDest, wDest, hDest, sx, sy, wSrc,
                hSrc, CAIRO_OPERATOR_OVER, constant / 255.0)
             ? TRUE
             : FALSE;
}

BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                         ULONG ulMode) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  if (pVertex == nullptr || pMesh == nullptr ||
      (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface* target = dc->target();
  if (target == nullptr) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
  const bool vertical = ulMode == GRADIENT_FILL_RECT_V;
  for (ULONG m = 0; m < nMesh; ++m) {
    // Every mesh index is checked before any pixel changes, so a bad index anywhere fails the call
    // with nothing drawn.
    if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  target->BeginDirect();
  for (ULONG m = 0; m < nMesh; ++m) {
    TRIVERTEX a = pVertex[rects[m].UpperLeft];
    TRIVERTEX b = pVertex[rects[m].LowerRight];
    // The colours run from the vertex with the smaller coordinate along the gradient.
    if ((vertical ? a.y > b.y : a.x > b.x)) std::swap(a, b);
    const RECT logical{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y)};
    const RECT device = dc->ToDevice(logical);
    if (device.right <= device.left || device.bottom <= device.top) continue;
    const int start = vertical ? device.top : device.left;
    const int extent = vertical ? device.bottom - device.top : device.right - device.left;
    // Each channel is a 16-bit colour interpolated along the device extent and reduced to its high
    // byte. The arithmetic is 64-bit so that large extents cannot overflow. From 0x0000 to 0xFF00
    // over 4 pixels gives 0x00, 0x3F, 0x7F, 0xBF; the end colour itself lies on the excluded right
    // or bottom edge.
    auto color_at = [&](int position) {
      const int64_t offset = position - start;
      auto channel = [&](COLOR16 from, COLOR16 to) {
        const int64_t value = from + (static_cast<int64_t>(to) - from) * offset / extent;
        return static_cast<uint32_t>(value >> 8) & 0xFF;
      };
      return channel(a.Alpha, b.Alpha) << 24 | channel(a.Red, b.Red) << 16 |
             channel(a.Green, b.Green) << 8 | channel(a.Blue, b.Blue);
    };
    // Positions are measured from the unclipped device rectangle, so clipping hides parts of the
    // gradient without shifting it. Alpha is written into the pixel as computed, with no blending
    // against the destination.
    ForEachVisible(*dc, Region(device), [&](const RECT& r) {
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = target->Row(y);
        if (vertical) {
          // A vertical gradient has one colour per row, while a horizontal one is computed for
          // each pixel.
          std::fill(row + r.left, row + r.right, color_at(y));
        } else {
          for (int x = r.left; x < r.right; ++x) row[x] = color_at(x);
        }
      }
    });
  }
  target->EndDirect();
  return TRUE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || dc->target() == nullptr) return CLR_INVALID;
  // Logical coordinates become device ones through the context's offset alone. Points outside the
  // visible region give CLR_INVALID.
  const int dx = x + dc->OffsetX();
  const int dy = y + dc->OffsetY();
  if (!dc->Visible().Contains(dx, dy)) return CLR_INVALID;
  dc->target()->BeginDirect();
  const uint32_t p = dc->target()->Row(dy)[dx];
  // The stored alpha byte is dropped.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || dc->target() == nullptr) return CLR_INVALID;
  const int dx = x + dc->OffsetX();
  const int dy = y + dc->OffsetY();
  if (!dc->Visible().Contains(dx, dy)) return CLR_INVALID;
  dc->target()->BeginDirect();
  dc->target()->Row(dy)[dx] = GdiPixel(color);
  dc->target()->EndDirect();
  // The answer is the requested colour masked to 24 bits, not a value read back from the surface
  // after GdiPixel's conversion.
  return color & 0xFFFFFF;
}

namespace {

// "msimg32.dll" answers its two routines by name (LoadLibraryW/GetProcAddress). This file is
// linked whenever BitBlt is, which every painter calls, so the entries exist before anyone looks.
template <class Fn>
FARPROC AsFarProc(Fn* fn) {
  // Callers cast back to the real type before calling, as with GetProcAddress on Windows.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fn));
}

// The lambda runs during static initialisation, and the bool exists only to make that happen.
const bool kMsimg32Registered = [] {
  port::RegisterLibraryProc(L"msimg32.dll", "AlphaBlend", AsFarProc(&AlphaBlend));
  port::RegisterLibraryProc(L"msimg32.dll", "GradientFill", AsFarProc(&GradientFill));
  return true;
}();

}  // namespace
