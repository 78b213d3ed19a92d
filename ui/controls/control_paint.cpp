// CControlUI painting: the fixed order background colour, background image, status image, fore
// colour, fore image, text, border.
#include <algorithm>

#include "ui/controls/control.h"
#include "ui/controls/control_host.h"
#include "ui/render/render_engine.h"

namespace Lattice {

// Returns false only when this control is pStopControl; every other path returns true.
// IntersectRect runs first and leaves in m_rcPaint the part of the item being repainted, which the
// paint steps below clip their drawing to; an item outside rcPaint gets an empty m_rcPaint and
// draws nothing. OnPaint can keep this control from drawing without ending the walk.
bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  if (pStopControl == this) return false;
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
  if (OnPaint(hDC)) return DoPaint(hDC, rcPaint, pStopControl);
  return true;
}

bool CControlUI::DoPaint(HDC hDC, const RECT&, CControlUI*) {
  const SIZE round = GetBorderRound();
  // roundClip lives until DoPaint returns, so a rounded clip, when one is generated, covers every
  // step below, the border included.
  CRenderClip roundClip;
  if (round.cx > 0 || round.cy > 0) {
    CRenderClip::GenerateRoundClip(hDC, m_rcPaint, m_rcItem, round.cx, round.cy, roundClip);
  }
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  return true;
}

// The gradient is horizontal only when m_sGradient is "hor" in any case; any other value gives a
// vertical one. With a third colour the item is cut at its vertical midpoint: top 10 and bottom 31
// give bands 10..20 (colour 1 to 2) and 20..31 (colour 2 to 3), each drawn with 8 where a single
// two-colour band passes 16.
void CControlUI::PaintBkColor(HDC hDC) {
  // A back colour of 0 means no background at all, even when the second and third gradient colours
  // are set.
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 != 0) {
    const bool vertical = m_sGradient.CompareNoCase(L"hor") != 0;
    if (m_dwBackColor3 != 0) {
      RECT rc = m_rcItem;
      rc.bottom = (m_rcItem.bottom + m_rcItem.top) / 2;
      CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor),
                                  GetAdjustColor(m_dwBackColor2), vertical, 8);
      rc.top = rc.bottom;
      rc.bottom = m_rcItem.bottom;
      CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor2),
                                  GetAdjustColor(m_dwBackColor3), vertical, 8);
    } else {
      CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor),
                                  GetAdjustColor(m_dwBackColor2), vertical, 16);
    }
    return;
  }
  // A translucent colour must cover the whole item the same way however it was invalidated;
  // an opaque one only needs the part being repainted.
  if (m_dwBackColor >= 0xFF000000) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwBackColor));
  } else {
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwBackColor));
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (m_sBkImage.IsEmpty()) return;
  DrawImage(hDC, m_sBkImage);
}

// Empty here. COptionUI overrides it to draw its selected images.
void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC hDC) {
  CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwForeColor));
}

void CControlUI::PaintForeImage(HDC hDC) {
  if (m_sForeImage.IsEmpty()) return;
  DrawImage(hDC, m_sForeImage);
}

// Empty here. CLabelUI overrides it to draw the text.
void CControlUI::PaintText(HDC) {}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage,
                                        pStrModify, m_hInstance);
}

// The focus colour wins over the hot colour, and the hot colour wins over the plain one. A state
// colour or a rounded corner draws one rectangle of GetBorderSize. Otherwise per-side widths win,
// always drawn in the plain colour. Example: focused, focus colour set, size 0 and left side 2
// gives a 2-pixel left line in the plain colour.
void CControlUI::PaintBorder(HDC hDC) {
  if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0 && m_dwHotBorderColor == 0) return;

  DWORD color = m_dwBorderColor;
  bool stateColor = false;
  if (m_bFocused && m_dwFocusBorderColor != 0) {
    color = m_dwFocusBorderColor;
    stateColor = true;
  } else if (m_bIsHot && m_dwHotBorderColor != 0) {
    color = m_dwHotBorderColor;
    stateColor = true;
  }
  color = GetAdjustColor(color);

  const int size = GetBorderSize();
  const SIZE round = GetBorderRound();

  if (size >= 1 && (round.cx > 0 || round.cy > 0)) {
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, round.cx, round.cy, color, m_nBorderStyle);
    return;
  }
  if (size >= 1 && stateColor) {
    CRenderEngine::DrawRect(hDC, m_rcItem, size, color, m_nBorderStyle);
    return;
  }
  if (PaintBorderSides(hDC, GetAdjustColor(m_dwBorderColor))) return;
  if (size >= 1) CRenderEngine::DrawRect(hDC, m_rcItem, size, color, m_nBorderStyle);
}

// The right and bottom lines sit one pixel inside m_rcItem because its right and bottom edges are
// exclusive. Returning false when no side is positive lets PaintBorder fall back to the uniform
// size.
bool CControlUI::PaintBorderSides(HDC hDC, DWORD dwColor) {
  const RECT sides = GetBorderRect();
  if (sides.left <= 0 && sides.top <= 0 && sides.right <= 0 && sides.bottom <= 0) return false;
  const RECT& r = m_rcItem;
  if (sides.left > 0) {
    CRenderEngine::DrawLine(hDC, RECT{r.left, r.top, r.left, r.bottom}, sides.left, dwColor,
                            m_nBorderStyle);
  }
  if (sides.top > 0) {
    CRenderEngine::DrawLine(hDC, RECT{r.left, r.top, r.right, r.top}, sides.top, dwColor,
                            m_nBorderStyle);
  }
  if (sides.right > 0) {
    CRenderEngine::DrawLine(hDC, RECT{r.right - 1, r.top, r.right - 1, r.bottom}, sides.right,
                            dwColor, m_nBorderStyle);
  }
  if (sides.bottom > 0) {
    CRenderEngine::DrawLine(hDC, RECT{r.left, r.bottom - 1, r.right, r.bottom - 1}, sides.bottom,
                            dwColor, m_nBorderStyle);
  }
  return true;
}

// The width is never below 1 device pixel. The inner ring is drawn only if the shrunk rectangle is
// still wider and taller than two widths. With width 2, a 10-pixel item shrinks to 6, and 6 > 4,
// so it is drawn. An 8-pixel item shrinks to 4 and gets only the outer ring.
void CControlUI::PaintFocusRing(HDC hDC) {
  if (!IsFocused() || m_pManager == nullptr || !m_pManager->AreFocusCuesShown()) return;
  // A dark ring with a light one inside stays visible on the blue bands, the light paper and the
  // white buttons alike.
  constexpr DWORD kOuter = 0xFF0B1F44;
  constexpr DWORD kInner = 0xFFFFFFFF;
  const int width = std::max(1, ScaleValue(1));
  RECT rc = m_rcItem;
  CRenderEngine::DrawRect(hDC, rc, width, kOuter);
  ::InflateRect(&rc, -width, -width);
  if (rc.right - rc.left > 2 * width && rc.bottom - rc.top > 2 * width) {
    CRenderEngine::DrawRect(hDC, rc, width, kInner);
  }
}

// Empty hook run after painting; nothing is drawn here.
void CControlUI::DoPostPaint(HDC, const RECT&) {}

}  // namespace Lattice
