// Draws one line of text with a font onto a Cairo context, top-left anchored like TextOutW with
// TA_TOP | TA_LEFT: the font's ascent below `y` is the baseline, whatever fallback fonts the text
// pulls in.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/gdi/font.h"

namespace port::gdi {

struct TextColors {
  uint32_t text = 0;       // COLORREF (0x00BBGGRR)
  bool opaque = false;     // OPAQUE background mode: the text box is filled first
  uint32_t background = 0xFFFFFF;
};

class TextPainter {
 public:
  TextPainter(cairo_t* cr, const Font& font, const TextColors& colors)
      : cr_(cr), font_(font), colors_(colors) {}

  // Draws text[0, count) with its top-left at (x, y); characters listed in `underlined` (indices
  // into text) get an underline (mnemonic prefixes). Returns the advance width.
  int Draw(const wchar_t* text, size_t count, double x, double y,
           const std::vector<size_t>* underlined = nullptr);

  static void SetColor(cairo_t* cr, uint32_t colorref);

 private:
  cairo_t* cr_;
  const Font& font_;
  TextColors colors_;
};

}  // namespace port::gdi
