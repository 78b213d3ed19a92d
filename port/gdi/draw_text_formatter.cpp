/*
 * Lays out and paints DrawTextW text. Run strips '&' prefixes into plain text plus per-character
 * underline flags, then splits it into paragraphs at CR, LF or CRLF. Each paragraph becomes one or
 * more Lines, wrapped through Pango when word breaking is asked for. Lines may then be ellipsized,
 * and are finally positioned and painted through TextPainter. lines_ is cleared at the start of
 * each Run, and the font and format stay fixed for the formatter's lifetime.
 */
#include "port/gdi/draw_text_formatter.h"

#include <algorithm>

#include "port/gdi/font_system.h"
#include "port/gdi/text_utf8.h"
#include "port/include/gdi_text.h"

namespace port::gdi {
namespace {

constexpr wchar_t kEllipsis[] = L"...";

bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

}  // namespace

// out and underline grow in step. "&&" gives a literal unmarked '&', and "&x" gives x marked:
// "&File && Exit" becomes "File & Exit" with only index 0 marked. With DT_SINGLELINE even a
// prefixed line break is dropped.
void DrawTextFormatter::StripPrefixes(const wchar_t* text, size_t count, std::wstring* out,
                                      std::vector<bool>* underline) const {
  const bool prefixes = (format_ & DT_NOPREFIX) == 0;
  const bool single = (format_ & DT_SINGLELINE) != 0;
  out->reserve(count);
  underline->reserve(count);
  for (size_t i = 0; i < count; ++i) {
    wchar_t c = text[i];
    bool marked = false;
    if (prefixes && c == L'&') {
      if (i + 1 == count) break;  // a trailing prefix has nothing to mark
      c = text[++i];
      marked = c != L'&';
    }
    // One line only: line breaks have no meaning and would make Pango start a new line.
    if (single && IsLineBreak(c)) continue;
    out->push_back(c);
    underline->push_back(marked);
  }
}

// Underline indices are rebased to the line: with begin 4, a mark at 6 becomes 2.
void DrawTextFormatter::AddLine(const std::wstring& text, const std::vector<bool>& underline,
                                size_t begin, size_t end) {
  Line line;
  line.text = text.substr(begin, end - begin);
  for (size_t i = begin; i < end; ++i) {
    if (underline[i]) line.underlined.push_back(i - begin);
  }
  line.width = font_.Extent(line.text.data(), line.text.size());
  lines_.push_back(std::move(line));
}

// Without word breaking, in single-line mode or for empty text, the paragraph is one line.
// Otherwise Pango lays it out in UTF-8, and each Pango line's byte range is mapped back to wchar
// indices with CharOf.
void DrawTextFormatter::AddParagraph(const std::wstring& text, const std::vector<bool>& underline,
                                     int width) {
  if ((format_ & DT_WORDBREAK) == 0 || (format_ & DT_SINGLELINE) != 0 || text.empty()) {
    AddLine(text, underline, 0, text.size());
    return;
  }
  // Pango breaks by the Unicode line-breaking rules: at spaces, and between CJK characters. A word
  // longer than the line overflows, unless edit-control breaking is asked for, which splits it.
  TextUtf8 utf8(text.data(), text.size());
  PangoLayout* layout = FontSystem::Current().Layout(font_.antialias());
  pango_layout_set_font_description(layout, font_.description());
  pango_layout_set_text(layout, utf8.bytes().data(), static_cast<int>(utf8.bytes().size()));
  // Pango widths are in Pango units; a negative rectangle width is clamped to 0 first.
  pango_layout_set_width(layout, std::max(width, 0) * PANGO_SCALE);
  pango_layout_set_wrap(layout, (format_ & DT_EDITCONTROL) ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
  std::vector<std::pair<size_t, size_t>> ranges;
  for (GSList* it = pango_layout_get_lines_readonly(layout); it != nullptr; it = it->next) {
    auto* pl = static_cast<PangoLayoutLine*>(it->data);
    ranges.emplace_back(utf8.CharOf(pl->start_index), utf8.CharOf(pl->start_index + pl->length));
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    auto [begin, end] = ranges[i];
    // The spaces a line was broken at belong to no line.
    if (i + 1 < ranges.size()) {
      while (end > begin && (text[end - 1] == L' ' || text[end - 1] == L'\t')) --end;
    }
    AddLine(text, underline, begin, end);
  }
}

// A binary search finds the largest prefix whose width plus the dots fits. Rounding mid up
// guarantees that lo = mid makes progress. If even the dots alone overflow, lo stays 0 and the
// line becomes just "...". Underlines past the cut are dropped.
void DrawTextFormatter::Ellipsize(Line* line, int width) const {
  if (line->width <= width) return;
  const int dots = font_.Extent(kEllipsis, 3);
  // Largest prefix that still leaves room for the dots.
  size_t lo = 0, hi = line->text.size();
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (font_.Extent(line->text.data(), mid) + dots <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  line->text.resize(lo);
  line->text += kEllipsis;
  std::erase_if(line->underlined, [lo](size_t index) { return index >= lo; });
  line->width = font_.Extent(line->text.data(), line->text.size());
}

int DrawTextFormatter::Run(cairo_t* cr, const TextColors& colors, const wchar_t* text,
                           size_t count, RECT* rect) {
  lines_.clear();
  const int width = rect->right - rect->left;
  const bool single = (format_ & DT_SINGLELINE) != 0;

  std::wstring plain;
  std::vector<bool> underline;
  StripPrefixes(text, count, &plain, &underline);
  // A single line is one paragraph even when empty; in multi-line mode empty text adds no lines,
  // so the total is 0.
  if (single) {
    AddParagraph(plain, underline, width);
  } else if (!plain.empty()) {
    size_t start = 0;
    // i runs up to size so the last paragraph is closed, and CRLF counts as one break. "a\r\nb"
    // gives "a" and "b", while "a\n" gives "a" and an empty trailing line.
    for (size_t i = 0; i <= plain.size(); ++i) {
      if (i < plain.size() && !IsLineBreak(plain[i])) continue;
      std::vector<bool> marks(underline.begin() + start, underline.begin() + i);
      AddParagraph(plain.substr(start, i - start), marks, width);
      if (i + 1 < plain.size() && plain[i] == L'\r' && plain[i + 1] == L'\n') ++i;
      start = i + 1;
    }
  }
  if (format_ & DT_END_ELLIPSIS) {
    for (Line& line : lines_) Ellipsize(&line, width);
  }

  const FontMetrics& metrics = font_.metrics();
  const int line_height =
      metrics.height + ((format_ & DT_EXTERNALLEADING) ? metrics.external_leading : 0);
  const int total = static_cast<int>(lines_.size()) * line_height;
  int max_width = 0;
  for (const Line& line : lines_) max_width = std::max(max_width, line.width);

  int y = rect->top;
  if (single && (format_ & DT_VCENTER)) {
    // With top 10, bottom 40 and line height 16, y = 10 + (30 - 16) / 2 = 17.
    y = rect->top + (rect->bottom - rect->top - line_height) / 2;
  } else if (single && (format_ & DT_BOTTOM)) {
    y = rect->bottom - line_height;
  }
  // Continuing that example, the result is 17 + 16 - 10 = 23, the distance from top to the text
  // bottom.
  const int result = (single && (format_ & (DT_VCENTER | DT_BOTTOM))) ? y + total - rect->top : total;

  // Left and top are untouched, and the plain total is returned even with DT_VCENTER.
  if (format_ & DT_CALCRECT) {
    rect->right = rect->left + max_width;
    rect->bottom = rect->top + total;
    return total;
  }
  if (cr == nullptr) return result;

  cairo_save(cr);
  // The save/restore pair leaves the DC's own clip as found, which the DC contract requires.
  if ((format_ & DT_NOCLIP) == 0) {
    cairo_rectangle(cr, rect->left, rect->top, width, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  TextPainter painter(cr, font_, colors);
  for (size_t i = 0; i < lines_.size(); ++i, y += line_height) {
    // An edit control never shows a partly visible last line.
    if ((format_ & DT_EDITCONTROL) && i > 0 && y + line_height > rect->bottom) break;
    // Lines starting below the rectangle are skipped unless DT_NOCLIP is set.
    if ((format_ & DT_NOCLIP) == 0 && y >= rect->bottom) break;
    const Line& line = lines_[i];
    int x = rect->left;
    if (format_ & DT_CENTER) {
      // A line wider than the rectangle gives a negative margin, so it starts left of rect->left.
      x = rect->left + (width - line.width) / 2;
    } else if (format_ & DT_RIGHT) {
      x = rect->right - line.width;
    }
    painter.Draw(line.text.data(), line.text.size(), x, y, &line.underlined);
  }
  cairo_restore(cr);
  return result;
}

}  // namespace port::gdi
