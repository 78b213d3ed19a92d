// Formatted text on a DC.
#include <cwchar>

#include "port/gdi/device_context.h"
#include "port/gdi/draw_text_formatter.h"
#include "port/gdi/font_object.h"
#include "port/win32.h"

// The font is resolved from the DC by FontObject::ForDC. A negative cchText means the text ends
// with a null, and its length comes from wcslen.
int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = port::gdi::DeviceContext::From(hdc);
  auto font = port::gdi::FontObject::ForDC(hdc);
  if (dc == nullptr || font == nullptr || lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t count = cchText < 0 ? std::wcslen(lpchText) : static_cast<size_t>(cchText);
  // DT_CALCRECT never fetches a context. A memory DC without a bitmap also gets null, so the
  // formatter only measures and Touched is skipped.
  cairo_t* cr = (format & DT_CALCRECT) ? nullptr : dc->Cairo();
  port::gdi::TextColors colors{dc->TextColor(), dc->BkMode() == OPAQUE, dc->BkColor()};
  port::gdi::DrawTextFormatter formatter(font->font(), format);
  int height = formatter.Run(cr, colors, lpchText, count, lprc);
  if (cr != nullptr) dc->Touched();
  return height;
}
