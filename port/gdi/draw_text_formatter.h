// DrawTextW's layout: mnemonic prefixes, line breaks, word wrapping (at spaces and between CJK
// characters), end ellipsis, alignment, clipping, and the DT_CALCRECT measure.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "port/gdi/font.h"
#include "port/gdi/text_painter.h"
#include "port/include/win_types.h"

namespace port::gdi {

class DrawTextFormatter {
 public:
  DrawTextFormatter(const Font& font, unsigned format) : font_(font), format_(format) {}

  // Lays out text[0, count) in `rect`. With DT_CALCRECT only rect's right and bottom change;
  // otherwise the lines are drawn on `cr` (which may be null to only measure). Returns DrawTextW's
  // result: the text height, or the offset from rect.top to the text bottom with DT_VCENTER or
  // DT_BOTTOM.
  int Run(cairo_t* cr, const TextColors& colors, const wchar_t* text, size_t count, RECT* rect);

 private:
  struct Line {
    std::wstring text;
    std::vector<size_t> underlined;  // mnemonic characters, indices into text
    int width = 0;
  };

  void StripPrefixes(const wchar_t* text, size_t count, std::wstring* out,
                     std::vector<bool>* underline) const;
  void AddParagraph(const std::wstring& text, const std::vector<bool>& underline, int width);
  void AddLine(const std::wstring& text, const std::vector<bool>& underline, size_t begin,
               size_t end);
  void Ellipsize(Line* line, int width) const;

  const Font& font_;
  unsigned format_;
  std::vector<Line> lines_;
};

}  // namespace port::gdi
