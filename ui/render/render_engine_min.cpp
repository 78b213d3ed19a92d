// The drawing routines controls need to paint colours, gradients, lines, outlines and clips.
// FIXME: image descriptors are not drawn yet; that needs the image loader and cache.
#include <algorithm>

#include "port/include/gdiplus_lite.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// GDI colours carry no alpha, so the top byte of the ARGB value is dropped.
COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Selects a GDI object for a scope and deletes it afterwards when it was created for it.
class SelectedObject {
 public:
  SelectedObject(HDC hDC, HGDIOBJ obj, bool owned)
      : m_hDC(hDC), m_hObj(obj), m_bOwned(owned), m_hOld(::SelectObject(hDC, obj)) {}
  // The previous object is reselected before the owned one is deleted, because GDI must not delete
  // an object that is still selected into a DC.
  ~SelectedObject() {
    ::SelectObject(m_hDC, m_hOld);
    if (m_bOwned && m_hObj != nullptr) ::DeleteObject(m_hObj);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC m_hDC;
  HGDIOBJ m_hObj;
  bool m_bOwned;
  HGDIOBJ m_hOld;
};

}  // namespace

// --- CRenderClip ---

CRenderClip::~CRenderClip() {
  // Restores a rectangle equal to the clip box that was in force when the clip was generated.
  // SelectClipRgn copies the region, so both handles can be deleted afterwards.
  if (hDC != nullptr) ::SelectClipRgn(hDC, hOldRgn);
  if (hOldRgn != nullptr) ::DeleteObject(hOldRgn);
  if (hRgn != nullptr) ::DeleteObject(hRgn);
}

// Intersects rc with the current clip box, so a nested clip can only narrow the drawing area. The
// destructor undoes it.
void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
  RECT rcClip = {0, 0, 0, 0};
  ::GetClipBox(hDC, &rcClip);
  clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
  clip.hRgn = ::CreateRectRgnIndirect(&rc);
  ::CombineRgn(clip.hRgn, clip.hRgn, clip.hOldRgn, RGN_AND);
  ::SelectClipRgn(hDC, clip.hRgn);
  clip.hDC = hDC;
  clip.rcItem = rc;
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height,
                                    CRenderClip& clip) {
  RECT rcClip = {0, 0, 0, 0};
  ::GetClipBox(hDC, &rcClip);
  clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
  clip.hRgn = ::CreateRectRgnIndirect(&rc);
  // CreateRoundRectRgn leaves out the right and bottom edges, so the +1 keeps rcItem's last row
  // and column inside the rounded region.
  HRGN round =
      ::CreateRoundRectRgn(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1, width,
                           height);
  ::CombineRgn(clip.hRgn, clip.hRgn, round, RGN_AND);
  ::CombineRgn(clip.hRgn, clip.hRgn, clip.hOldRgn, RGN_AND);
  ::DeleteObject(round);
  ::SelectClipRgn(hDC, clip.hRgn);
  clip.hDC = hDC;
  clip.rcItem = rc;
}

// Lets a caller paint outside the current clip for a moment. It must be paired with UseOldClipEnd,
// which selects the clip region again.
void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hOldRgn); }

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hRgn); }

// --- CRenderEngine ---

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT&, const RECT&,
                                    LPCTSTR, LPCTSTR, HINSTANCE) {
  (void)hDC;
  (void)pManager;
  return false;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  // A colour with zero alpha draws nothing. Otherwise GDI+ blends the colour by its alpha, which
  // plain GDI could not do.
  if ((color >> 24) == 0) return;
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::SolidBrush brush{Gdiplus::Color(static_cast<Gdiplus::ARGB>(color))};
  graphics.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left),
                         static_cast<INT>(rc.bottom - rc.top));
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                 bool bVertical, int nSteps) {
  (void)nSteps;
  // The average of the two alphas: 0x80 and 0xFF give (128 + 255) >> 1 = 191. The gradient is
  // skipped only when this comes to 0.
  const DWORD opacity = ((dwFirst >> 24) + (dwSecond >> 24)) >> 1;
  if (opacity == 0) return;
  // TRIVERTEX channels are 16-bit, so each 8-bit channel moves into the high byte; 0xAB becomes
  // 0xAB00.
  auto channel = [](DWORD c, int shift) {
    return static_cast<COLOR16>(((c >> shift) & 0xFF) << 8);
  };
  TRIVERTEX vert[2] = {
      {rc.left, rc.top, channel(dwFirst, 16), channel(dwFirst, 8), channel(dwFirst, 0), 0xFF00},
      {rc.right, rc.bottom, channel(dwSecond, 16), channel(dwSecond, 8), channel(dwSecond, 0),
       0xFF00},
  };
  // Vertex 0 is the upper-left corner and vertex 1 the lower-right corner of the single gradient
  // rectangle.
  GRADIENT_RECT mesh = {0, 1};
  // FIXME: a translucent gradient should be drawn off screen and blended with that opacity.
  ::GradientFill(hDC, vert, 2, &mesh, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  // GDI draws with the pen colour without alpha. LineTo stops one pixel short of rc's right-bottom
  // point.
  SelectedObject pen(hDC, ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor)), true);
  ::MoveToEx(hDC, rc.left, rc.top, nullptr);
  ::LineTo(hDC, rc.right, rc.bottom);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int) {
  Gdiplus::Graphics graphics(hDC);
  Gdiplus::Pen pen(Gdiplus::Color(static_cast<Gdiplus::ARGB>(dwPenColor)),
                   static_cast<Gdiplus::REAL>(nSize));
  // An inset pen keeps the whole border width inside the rectangle. Subtracting 1 from the size
  // keeps the outline off rc's exclusive right and bottom edges.
  pen.SetAlignment(Gdiplus::PenAlignmentInset);
  graphics.DrawRectangle(&pen, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left - 1),
                         static_cast<INT>(rc.bottom - rc.top - 1));
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                                  DWORD dwPenColor, int nStyle) {
  SelectedObject pen(hDC, ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor)), true);
  // The stock hollow brush leaves the inside unfilled. It is not owned, so it is only deselected,
  // never deleted.
  SelectedObject brush(hDC, ::GetStockObject(HOLLOW_BRUSH), false);
  ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
}

}  // namespace Lattice
