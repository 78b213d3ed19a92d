// Text metrics, extents and output on a DC.
#include <algorithm>
#include <cwchar>
#include <memory>

#include "port/gdi/device_context.h"
#include "port/gdi/font_object.h"
#include "port/gdi/text_painter.h"
#include "port/win32.h"

using port::gdi::DeviceContext;
using port::gdi::FontObject;
using port::gdi::TextColors;
using port::gdi::TextPainter;

namespace {

// The background is painted only when BkMode is OPAQUE; TRANSPARENT and any other mode leave it
// untouched.
TextColors ColorsOf(const DeviceContext& dc) {
  return {dc.TextColor(), dc.BkMode() == OPAQUE, dc.BkColor()};
}

// Sets the thread's last error and returns false, which callers return as FALSE.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  auto font = FontObject::ForDC(hdc);
  if (font == nullptr || lptm == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const auto& m = font->font().metrics();
  const LOGFONTW& lf = font->logfont();
  *lptm = {};
  lptm->tmHeight = m.height;
  lptm->tmAscent = m.ascent;
  lptm->tmDescent = m.descent;
  lptm->tmInternalLeading = m.internal_leading;
  lptm->tmExternalLeading = m.external_leading;
  lptm->tmAveCharWidth = m.ave_char_width;
  lptm->tmMaxCharWidth = m.max_char_width;
  lptm->tmWeight = m.weight;
  lptm->tmDigitizedAspectX = 96;
  lptm->tmDigitizedAspectY = 96;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFFFC;
  lptm->tmDefaultChar = 0x1F;
  lptm->tmBreakChar = 0x20;
  // Flags are reported as 255 or 0.
  lptm->tmItalic = m.italic ? 255 : 0;
  lptm->tmUnderlined = lf.lfUnderline ? 255 : 0;
  lptm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  lptm->tmPitchAndFamily = 0x07;  // variable pitch, vector, TrueType
  // DEFAULT_CHARSET is reported as ANSI_CHARSET; every other charset passes through unchanged.
  lptm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  auto font = FontObject::ForDC(hdc);
  // A null string is accepted only with a zero count, and negative counts are refused.
  if (font == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  psizl->cx = font->font().Extent(lpString, static_cast<size_t>(c));
  // The height is the font's full height, whatever the string holds.
  psizl->cy = font->font().metrics().height;
  return TRUE;
}

BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC) {
  auto font = FontObject::ForDC(hdc);
  // lpABC must hold wLast - wFirst + 1 entries; for example, 'A'..'Z' fills 26.
  if (font == nullptr || lpABC == nullptr || wLast < wFirst) return Fail(ERROR_INVALID_PARAMETER);
  for (UINT ch = wFirst; ch <= wLast; ++ch) {
    const auto abc = font->font().Abc(static_cast<wchar_t>(ch));
    lpABC[ch - wFirst] = {abc.a, abc.b, abc.c};
    // Without this break, ++ch would wrap to 0 when wLast is the largest UINT, and the loop would
    // never end.
    if (ch == 0xFFFFFFFFu) break;
  }
  return TRUE;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx) {
  auto dc = DeviceContext::From(hdc);
  auto font = FontObject::ForDC(hdc);
  if (dc == nullptr || font == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (lpString == nullptr && c > 0) return Fail(ERROR_INVALID_PARAMETER);
  cairo_t* cr = dc->Cairo();
  if (cr == nullptr) return TRUE;  // a memory DC without a bitmap draws nothing
  cairo_save(cr);
  // The rectangle is used only with ETO_OPAQUE or ETO_CLIPPED. When both are set, fill_preserve
  // keeps the path so the same rectangle also becomes the clip. The cairo_save above lets
  // cairo_restore undo that clip and the source colour.
  if (lprect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    cairo_rectangle(cr, lprect->left, lprect->top, lprect->right - lprect->left,
                    lprect->bottom - lprect->top);
    if (options & ETO_OPAQUE) {
      TextPainter::SetColor(cr, dc->BkColor());
      if (options & ETO_CLIPPED) {
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (options & ETO_CLIPPED) cairo_clip(cr);
  }
  TextPainter painter(cr, font->font(), ColorsOf(*dc));
  if (lpDx == nullptr) {
    // Without lpDx the whole run is laid out once, with the font's own advances.
    painter.Draw(lpString, c, x, y);
  } else {
    // Caller-given advances: each character at its own position.
    int pen = x;
    // lpDx must hold c entries. The font's own advances are ignored, and each character is drawn,
    // with its own opaque box when OPAQUE, at the accumulated pen position.
    for (UINT i = 0; i < c; ++i) {
      painter.Draw(lpString + i, 1, pen, y);
      pen += lpDx[i];
    }
  }
  cairo_restore(cr);
  dc->Touched();
  return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  // This check runs before the cast, because -1 as a UINT would become 4294967295 characters.
  if (c < 0) return Fail(ERROR_INVALID_PARAMETER);
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}
