// Plain text: the platform's formatted text drawing, or GDI+ strings for layered windows and
// windows that ask for them.
#include <cwchar>

#include "port/include/gdiplus_lite.h"
#include "ui/render/render_context.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

using render::SelectedObject;
using render::ToColorRef;

namespace {

// GDI+ text: the glyphs blend with their coverage as alpha, which a layered window needs. The
// brush alpha is FE rather than FF: on Windows a fully opaque brush lets GDI+ pick ClearType,
// whose coloured fringes cannot be blended over transparent pixels.
void DrawGdiplusText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                     DWORD dwTextColor, int iFont, UINT uStyle) {
  // The font is selected first because the GDI+ Font is built from whatever font the DC currently
  // has selected.
  SelectedObject selected(hDC, pManager->GetFont(iFont), false);
  {
    // The inner scope destroys the Graphics and Font before the selection guard restores the
    // previous font.
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::Font font(hDC);
    const int hint = pManager->GetGdiplusTextRenderingHint();
    // A hint outside the GDI+ enumeration range falls back to the system default.
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(
        hint >= Gdiplus::TextRenderingHintSystemDefault &&
                hint <= Gdiplus::TextRenderingHintClearTypeGridFit
            ? hint
            : Gdiplus::TextRenderingHintSystemDefault));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left),
                                static_cast<Gdiplus::REAL>(rc.top),
                                static_cast<Gdiplus::REAL>(rc.right - rc.left),
                                static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
    Gdiplus::SolidBrush brush(Gdiplus::Color(254, (dwTextColor >> 16) & 0xFF,
                                             (dwTextColor >> 8) & 0xFF, dwTextColor & 0xFF));
    // GenericTypographic adds no padding around the text, so the measured and drawn extents match
    // the layout rectangle closely.
    Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
    if (uStyle & DT_END_ELLIPSIS) format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    INT flags = 0;
    if (uStyle & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
    if (uStyle & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
    format.SetFormatFlags(flags);
    if (uStyle & DT_CENTER) {
      format.SetAlignment(Gdiplus::StringAlignmentCenter);
    } else if (uStyle & DT_RIGHT) {
      format.SetAlignment(Gdiplus::StringAlignmentFar);
    } else {
      format.SetAlignment(Gdiplus::StringAlignmentNear);
    }
    if (uStyle & DT_VCENTER) {
      format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    } else if (uStyle & DT_BOTTOM) {
      format.SetLineAlignment(Gdiplus::StringAlignmentFar);
    } else {
      format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    }

    // DT_CALCRECT only grows rc to the measured size. The +1 covers the dropped fraction: a width
    // of 37.6 yields 38 pixels. If the measurement fails, rc is left unchanged.
    if (uStyle & DT_CALCRECT) {
      Gdiplus::RectF bounds;
      if (graphics.MeasureString(pstrText, -1, &font, layout, &format, &bounds) == Gdiplus::Ok) {
        rc.right = rc.left + static_cast<LONG>(bounds.Width) + 1;
        rc.bottom = rc.top + static_cast<LONG>(bounds.Height) + 1;
      }
    } else {
      graphics.DrawString(pstrText, -1, &font, layout, &format, &brush);
    }
  }
}

}  // namespace

void CRenderEngine::DrawText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
  if (pstrText == nullptr || pManager == nullptr) return;
  // Layered windows need text that blends through its alpha, which the GDI path below cannot
  // produce.
  if (pManager->IsLayered() || pManager->IsUseGdiplusText()) {
    DrawGdiplusText(hDC, pManager, rc, pstrText, dwTextColor, iFont, uStyle);
    return;
  }
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(dwTextColor));
  SelectedObject selected(hDC, pManager->GetFont(iFont), false);
  // Only the first entity counts, and any other text in the string is not drawn. "&#xE710;" takes
  // the four characters "E710"; a shorter code such as "&#xF1;" takes "F1;" and has its trailing
  // ';' or space stripped.
  if (LPCTSTR entity = wcsstr(pstrText, L"&#x")) {
    // One character written as a hexadecimal entity (an icon font's glyph) replaces the text.
    CDuiString code = CDuiString(entity + 3).Left(4);
    if (!code.IsEmpty() && code.GetAt(code.GetLength() - 1) == L' ') {
      code = code.Left(code.GetLength() - 1);
    }
    if (!code.IsEmpty() && code.GetAt(code.GetLength() - 1) == L';') {
      code = code.Left(code.GetLength() - 1);
    }
    // Parsed as hexadecimal and cut to one 16-bit character, so "E710" draws the single glyph
    // U+E710.
    const WCHAR ch[2] = {static_cast<WCHAR>(wcstoul(code, nullptr, 16) & 0xFFFF), 0};
    ::DrawTextW(hDC, ch, 1, &rc, uStyle);
  } else {
    ::DrawTextW(hDC, pstrText, -1, &rc, uStyle);
  }
}

void CRenderEngine::DrawText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle, DWORD dwTextBKColor) {
  // The background is filled before the text is drawn, and a zero-alpha background colour leaves
  // it unpainted.
  DrawColor(hDC, rc, dwTextBKColor);
  DrawText(hDC, pManager, rc, pstrText, dwTextColor, iFont, uStyle);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, IRenderContextUI* pManager, LPCTSTR pstrText, int iFont,
                                UINT) {
  SIZE size = {0, 0};
  if (pstrText == nullptr || pManager == nullptr) return size;
  // The extent is measured with the same font that DrawText would select. The style argument is
  // not used.
  SelectedObject selected(hDC, pManager->GetFont(iFont), false);
  ::GetTextExtentPoint32W(hDC, pstrText, static_cast<int>(wcslen(pstrText)), &size);
  return size;
}

}  // namespace Lattice
