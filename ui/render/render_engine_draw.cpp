// Drawing primitives: placed image descriptors, the nine-grid, colours, gradients and outlines.
#include <algorithm>
#include <cstdint>

#include "port/include/gdiplus_lite.h"
#include "ui/render/render_context.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

using render::MemoryDC;
using render::SelectedObject;
using render::ToColorRef;

namespace {

// Returns whether the two rectangles overlap. IntersectRect reports FALSE when the overlap is
// empty, so an empty or inverted rectangle never intersects anything.
bool Intersects(const RECT& a, const RECT& b) {
  RECT tmp;
  return ::IntersectRect(&tmp, &a, &b) != FALSE;
}

// Copies or blends one source part onto a destination, stretching when the sizes differ.
class PieceWriter {
 public:
  // The fade is the constant alpha applied on top of the source's own per-pixel alpha
  // (AC_SRC_ALPHA). AlphaBlend expects premultiplied source pixels when that flag is set.
  PieceWriter(HDC target, HDC source, bool blend, BYTE fade)
      : m_hTarget(target), m_hSource(source), m_bBlend(blend) {
    m_bf = BLENDFUNCTION{AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
  }

  void Stretch(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const {
    // Pieces of zero or negative size are skipped rather than handed to GDI. An example is a side
    // band whose corners fill the whole width.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (m_bBlend) {
      ::AlphaBlend(m_hTarget, dx, dy, dw, dh, m_hSource, sx, sy, sw, sh, m_bf);
    } else {
      ::StretchBlt(m_hTarget, dx, dy, dw, dh, m_hSource, sx, sy, sw, sh, SRCCOPY);
    }
  }
  // Converts edge coordinates to origin plus size for the main overload.
  void Stretch(const RECT& d, const RECT& s) const {
    Stretch(d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
            s.bottom - s.top);
  }
  // Unstretched copy (the tiles of a doubly tiled middle).
  void Copy(int dx, int dy, int w, int h, int sx, int sy) const {
    // A clipped edge tile can be smaller than the source tile. It then shows only the source's
    // top-left part.
    if (w <= 0 || h <= 0) return;
    if (m_bBlend) {
      ::AlphaBlend(m_hTarget, dx, dy, w, h, m_hSource, sx, sy, w, h, m_bf);
    } else {
      ::BitBlt(m_hTarget, dx, dy, w, h, m_hSource, sx, sy, SRCCOPY);
    }
  }

 private:
  HDC m_hTarget;
  HDC m_hSource;
  bool m_bBlend;
  BLENDFUNCTION m_bf;
};

// m is the destination middle, b the bitmap part and c the corner widths. The source middle is b
// inset by c on every side.
void DrawMiddle(const PieceWriter& out, const RECT& m, const RECT& b, const RECT& c, bool xtiled,
                bool ytiled) {
  const RECT src = {b.left + c.left, b.top + c.top, b.right - c.right, b.bottom - c.bottom};
  const int tw = src.right - src.left;
  const int th = src.bottom - src.top;
  // Without tiling, the source middle is stretched once over the whole destination middle.
  if (!xtiled && !ytiled) {
    out.Stretch(m, src);
    return;
  }
  // An empty source middle would divide by zero in the tile counts below.
  if (tw <= 0 || th <= 0) return;
  // This is a ceiling division of the middle's size by the tile's size. For a 100-wide middle with
  // 30-wide tiles: (30 + 100 - 1) / 30 = 4 columns, the last one 10 wide.
  const int columns = (tw - m.left + m.right - 1) / tw;
  const int rows = (th - m.top + m.bottom - 1) / th;
  if (xtiled && ytiled) {
    for (int j = 0; j < rows; ++j) {
      const int top = m.top + j * th;
      // The last row is cut at the middle's bottom edge instead of running past it.
      const int h = std::min(th, static_cast<int>(m.bottom) - top);
      for (int i = 0; i < columns; ++i) {
        const int left = m.left + i * tw;
        const int w = std::min(tw, static_cast<int>(m.right) - left);
        out.Copy(left, top, w, h, src.left, src.top);
      }
    }
  } else if (xtiled) {
    // Only horizontal tiling: each column keeps the tile's width 1:1 and is stretched vertically
    // over the full middle height.
    for (int i = 0; i < columns; ++i) {
      const int left = m.left + i * tw;
      const int w = std::min(tw, static_cast<int>(m.right) - left);
      out.Stretch(left, m.top, w, m.bottom - m.top, src.left, src.top, w, th);
    }
  } else {
    for (int j = 0; j < rows; ++j) {
      const int top = m.top + j * th;
      const int h = std::min(th, static_cast<int>(m.bottom) - top);
      // Only vertical tiling: each row keeps the tile's height 1:1 and is stretched horizontally
      // over the full middle width.
      out.Stretch(m.left, top, m.right - m.left, h, src.left, src.top, tw, h);
    }
  }
}

}  // namespace

// Resolves the image string and modifier to a draw descriptor through the manager, then paints it
// with DrawImageInfo.
bool CRenderEngine::DrawImageString(HDC hDC, IRenderContextUI* pManager, const RECT& rcItem,
                                    const RECT& rcPaint, LPCTSTR pStrImage, LPCTSTR pStrModify,
                                    HINSTANCE instance) {
  if (pManager == nullptr || hDC == nullptr) return false;
  const TDrawInfo* info = pManager->GetDrawInfo(pStrImage, pStrModify);
  return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info, instance);
}

bool CRenderEngine::DrawImageInfo(HDC hDC, IRenderContextUI* pManager, const RECT& rcItem,
                                  const RECT& rcPaint, const TDrawInfo* pDrawInfo,
                                  HINSTANCE instance) {
  // Returns false for a missing manager, DC or descriptor. A placement that falls outside the item
  // still returns true later.
  if (pManager == nullptr || hDC == nullptr || pDrawInfo == nullptr) return false;
  // Descriptor numbers may be any 32-bit value: the placement is worked out in 64 bits and
  // saturated into the rectangle's range rather than wrapping.
  const RECT& d = pDrawInfo->rcDest;
  const RECT& p = pDrawInfo->rcPadding;
  // An all-zero rcDest means the image covers the whole item.
  const bool hasDest = d.left != 0 || d.top != 0 || d.right != 0 || d.bottom != 0;
  int64_t left = rcItem.left;
  int64_t top = rcItem.top;
  int64_t right = rcItem.right;
  int64_t bottom = rcItem.bottom;
  // Destination offsets are relative to the item's top-left corner. Right and bottom are capped at
  // the item's edges; left and top are not.
  if (hasDest) {
    left = int64_t{rcItem.left} + d.left;
    top = int64_t{rcItem.top} + d.top;
    right = std::min<int64_t>(int64_t{rcItem.left} + d.right, rcItem.right);
    bottom = std::min<int64_t>(int64_t{rcItem.top} + d.bottom, rcItem.bottom);
  }
  const int64_t w = hasDest ? int64_t{d.right} - d.left : 0;
  const int64_t h = hasDest ? int64_t{d.bottom} - d.top : 0;
  // Centring example: for an item spanning 0..100 and w = 40, left = (100 - 40) / 2 = 30 and right
  // = 70.
  if (pDrawInfo->uAlign & kImageAlignRight) {
    right = rcItem.right;
    left = rcItem.right - w;
  } else if (pDrawInfo->uAlign & kImageAlignCenter) {
    left = rcItem.left + (int64_t{rcItem.right} - rcItem.left - w) / 2;
    right = left + w;
  }
  if (pDrawInfo->uAlign & kImageAlignBottom) {
    bottom = rcItem.bottom;
    top = rcItem.bottom - h;
  } else if (pDrawInfo->uAlign & kImageAlignVCenter) {
    top = rcItem.top + (int64_t{rcItem.bottom} - rcItem.top - h) / 2;
    bottom = top + h;
  }
  // Padding shifts the placement rather than shrinking it. With left 4 and right 1, the image
  // moves 3 pixels right.
  const int64_t dx = int64_t{p.left} - p.right;
  const int64_t dy = int64_t{p.top} - p.bottom;
  auto saturate = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // After the shift, right and bottom are capped at the item again. The 64-bit values are then
  // clamped into LONG.
  RECT rc = {saturate(left + dx), saturate(top + dy),
             saturate(std::min<int64_t>(right + dx, rcItem.right)),
             saturate(std::min<int64_t>(bottom + dy, rcItem.bottom))};

  // The image is looked up only after placement. A descriptor without an image name fails.
  if (pDrawInfo->sImageName.IsEmpty()) return false;
  const TImageInfo* image = pManager->GetImageEx(
      pDrawInfo->sImageName,
      pDrawInfo->sResType.IsEmpty() ? nullptr : pDrawInfo->sResType.GetData(),
      pDrawInfo->dwMask, pDrawInfo->width, pDrawInfo->height, pDrawInfo->dwFillColor, false,
      instance);
  if (image == nullptr) return false;

  // An all-zero source means the whole image. Any source is then cut to the image's size, so it
  // never reads past the bitmap.
  RECT source = pDrawInfo->rcSource;
  if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
    source = RECT{0, 0, image->nX, image->nY};
  }
  source.right = std::min(source.right, static_cast<LONG>(image->nX));
  source.bottom = std::min(source.bottom, static_cast<LONG>(image->nY));

  // A placement wholly outside the item draws nothing but counts as success. Drawing also requires
  // touching the paint rectangle.
  if (!Intersects(rc, rcItem)) return true;
  if (Intersects(rc, rcPaint)) {
    // Layered windows always blend, whatever the image's own alpha flag says.
    const bool alpha = pManager->IsLayered() ? true : image->bAlpha;
    DrawImage(hDC, image->hBitmap, rc, rcPaint, source, pDrawInfo->rcCorner, alpha,
              pDrawInfo->uFade, pDrawInfo->bHole, pDrawInfo->bTiledX, pDrawInfo->bTiledY);
  }
  return true;
}

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha,
                              BYTE uFade, bool hole, bool xtiled, bool ytiled) {
  if (hBitmap == nullptr || hDC == nullptr) return;
  MemoryDC memory(hDC);
  if (memory.get() == nullptr) return;
  SelectedObject selected(memory.get(), hBitmap, false);
  ::SetStretchBltMode(hDC, HALFTONE);

  // Blending is needed when the bitmap carries alpha or the fade is below fully opaque.
  const bool blend = bAlpha || uFade < 255;
  const RECT& d = rc;
  const RECT& b = rcBmpPart;
  const RECT& c = rcCorners;

  const bool noCorners = c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0;
  // This is the fast path: an opaque image at its natural size with no nine-grid corners.
  if (!blend && noCorners && d.right - d.left == b.right - b.left &&
      d.bottom - d.top == b.bottom - b.top) {
    // Only the invalid part is copied, unstretched.
    RECT t;
    // The source offset follows the clipped area. For example, with d.left 10, b.left 0 and t.left
    // 25, copying starts at source x 15.
    if (::IntersectRect(&t, &d, &rcPaint)) {
      ::BitBlt(hDC, t.left, t.top, t.right - t.left, t.bottom - t.top, memory.get(),
               b.left + t.left - d.left, b.top + t.top - d.top, SRCCOPY);
    }
    return;
  }

  // The nine-grid is drawn as the middle first, then the eight border pieces. Each piece is
  // stretched from the matching bitmap part and drawn only when it touches the paint rectangle.
  const PieceWriter out(hDC, memory.get(), blend, uFade);
  auto piece = [&](bool wanted, const RECT& dst, const RECT& src) {
    if (wanted && Intersects(dst, rcPaint)) out.Stretch(dst, src);
  };
  // A hole leaves the middle undrawn, so only the frame is painted.
  if (!hole) {
    const RECT m = {d.left + c.left, d.top + c.top, d.right - c.right, d.bottom - c.bottom};
    if (Intersects(m, rcPaint)) DrawMiddle(out, m, b, c, xtiled, ytiled);
  }
  // A corner needs both of its widths to be positive, while each edge band needs only its own.
  piece(c.left > 0 && c.top > 0, {d.left, d.top, d.left + c.left, d.top + c.top},
        {b.left, b.top, b.left + c.left, b.top + c.top});
  piece(c.top > 0, {d.left + c.left, d.top, d.right - c.right, d.top + c.top},
        {b.left + c.left, b.top, b.right - c.right, b.top + c.top});
  piece(c.right > 0 && c.top > 0, {d.right - c.right, d.top, d.right, d.top + c.top},
        {b.right - c.right, b.top, b.right, b.top + c.top});
  piece(c.left > 0, {d.left, d.top + c.top, d.left + c.left, d.bottom - c.bottom},
        {b.left, b.top + c.top, b.left + c.left, b.bottom - c.bottom});
  piece(c.right > 0, {d.right - c.right, d.top + c.top, d.right, d.bottom - c.bottom},
        {b.right - c.right, b.top + c.top, b.right, b.bottom - c.bottom});
  piece(c.left > 0 && c.bottom > 0, {d.left, d.bottom - c.bottom, d.left + c.left, d.bottom},
        {b.left, b.bottom - c.bottom, b.left + c.left, b.bottom});
  piece(c.bottom > 0, {d.left + c.left, d.bottom - c.bottom, d.right - c.right, d.bottom},
        {b.left + c.left, b.bottom - c.bottom, b.right - c.right, b.bottom});
  piece(c.right > 0 && c.bottom > 0, {d.right - c.right, d.bottom - c.bottom, d.right, d.bottom},
        {b.right - c.right, b.bottom - c.bottom, b.right, b.bottom});
}

// A colour whose RGB part is zero gets 1 added, keeping its alpha. For example, 0xFF000000 becomes
// 0xFF000001, and other colours pass unchanged.
DWORD CRenderEngine::CheckAlphaColor(DWORD dwColor) {
  return (dwColor & 0x00FFFFFF) == 0 ? dwColor + 1 : dwColor;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  // The top byte is alpha in the ARGB layout, so a fully transparent colour draws nothing.
  if ((color >> 24) == 0) return;
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::SolidBrush brush{Gdiplus::Color(static_cast<Gdiplus::ARGB>(color))};
  graphics.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left),
                         static_cast<INT>(rc.bottom - rc.top));
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                 bool bVertical, int) {
  // NOTE: the platform always has a gradient fill here, so the banded fallback (the steps
  // argument) is not needed.
  const DWORD opacity = ((dwFirst >> 24) + (dwSecond >> 24)) >> 1;
  if (opacity == 0) return;
  const int cx = rc.right - rc.left;
  const int cy = rc.bottom - rc.top;
  if (cx <= 0 || cy <= 0) return;
  // Moves an 8-bit channel into the high byte of TRIVERTEX's 16-bit channel, so 0xAB becomes
  // 0xAB00.
  auto channel = [](DWORD c, int shift) {
    return static_cast<COLOR16>(((c >> shift) & 0xFF) << 8);
  };
  auto fill = [&](HDC target, LONG x, LONG y) {
    TRIVERTEX vert[2] = {
        {x, y, channel(dwFirst, 16), channel(dwFirst, 8), channel(dwFirst, 0), 0xFF00},
        {x + cx, y + cy, channel(dwSecond, 16), channel(dwSecond, 8), channel(dwSecond, 0),
         0xFF00},
    };
    // The gradient runs between vertex 0 at the top-left and vertex 1 at the bottom-right.
    GRADIENT_RECT mesh = {0, 1};
    ::GradientFill(target, vert, 2, &mesh, 1,
                   bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
  };
  // At full opacity the gradient goes straight onto the target DC.
  if (opacity >= 255) {
    fill(hDC, rc.left, rc.top);
    return;
  }
  // A translucent gradient is drawn opaque off screen, then blended with the mean opacity.
  MemoryDC memory(hDC);
  if (memory.get() == nullptr) return;
  // The off-screen bitmap is exactly the rectangle's size, so the gradient is filled at the
  // origin.
  HBITMAP bitmap = ::CreateCompatibleBitmap(hDC, cx, cy);
  if (bitmap == nullptr) return;
  {
    // The inner block ends `selected` before DeleteObject runs on the bitmap.
    SelectedObject selected(memory.get(), bitmap, false);
    fill(memory.get(), 0, 0);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, static_cast<BYTE>(opacity), AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rc.left, rc.top, cx, cy, memory.get(), 0, 0, cx, cy, bf);
  }
  ::DeleteObject(bitmap);
}

// Draws from rc's top-left to its bottom-right. GDI's LineTo leaves out the final point.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  SelectedObject pen(hDC, ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor)), true);
  ::MoveToEx(hDC, rc.left, rc.top, nullptr);
  ::LineTo(hDC, rc.right, rc.bottom);
}

// The style argument is ignored. The inset pen and the sizes reduced by 1 keep the outline inside
// rc.
void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int) {
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::Pen pen(Gdiplus::Color(static_cast<Gdiplus::ARGB>(dwPenColor)),
                   static_cast<Gdiplus::REAL>(nSize));
  pen.SetAlignment(Gdiplus::PenAlignmentInset);
  graphics.DrawRectangle(&pen, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left - 1),
                         static_cast<INT>(rc.bottom - rc.top - 1));
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                                  DWORD dwPenColor, int nStyle) {
  SelectedObject pen(hDC, ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor)), true);
  // The hollow brush leaves the interior unfilled. width and height set the ellipse that rounds
  // the corners.
  SelectedObject brush(hDC, ::GetStockObject(HOLLOW_BRUSH), false);
  ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
}

// The positive biHeight makes a bottom-up DIB, so the first row at *pBits is the image's bottom
// row.
HBITMAP CRenderEngine::CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  bmi.bmiHeader.biHeight = cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  // 32-bit rows need no padding, so the size is cx * cy * 4. For example, 10 by 20 gives 800
  // bytes.
  bmi.bmiHeader.biSizeImage = static_cast<DWORD>(cx) * static_cast<DWORD>(cy) * 4;
  return ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(pBits), nullptr,
                            0);
}

}  // namespace Lattice
