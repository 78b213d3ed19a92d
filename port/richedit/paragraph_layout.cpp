#include "port/richedit/paragraph_layout.h"

#include <algorithm>

#include "port/gdi/font_system.h"
#include "port/gdi/text_painter.h"

namespace port::richedit {

namespace {

int Pixels(int pango_units) { return PANGO_PIXELS(pango_units); }

}  // namespace

ParagraphLayout::ParagraphLayout(const std::wstring& text, const LayoutStyle& style)
    : utf8_(text.data(), text.size()) {
  const gdi::Font& font = *style.font;
  layout_ = pango_layout_new(gdi::FontSystem::Current().context(font.antialias()));
  pango_layout_set_font_description(layout_, font.description());
  pango_layout_set_text(layout_, utf8_.bytes().data(), static_cast<int>(utf8_.bytes().size()));
  if (PangoAttrList* decorations = font.NewDecorations()) {
    pango_layout_set_attributes(layout_, decorations);
    pango_attr_list_unref(decorations);
  }
  if (style.wrap_width > 0) {
    pango_layout_set_width(layout_, style.wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }

  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  int top = 0;
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    Line entry;
    entry.start = static_cast<LONG>(utf8_.CharOf(line->start_index));
    entry.length =
        static_cast<LONG>(utf8_.CharOf(line->start_index + line->length)) - entry.start;
    entry.top = top;
    entry.height = std::max(1, Pixels(logical.y + logical.height) - Pixels(logical.y));
    entry.baseline = Pixels(pango_layout_iter_get_baseline(iter)) - Pixels(logical.y);
    const int line_width = Pixels(logical.width);
    width_ = std::max(width_, line_width);
    const int spare = std::max(0, style.avail_width - line_width);
    if (style.alignment == Alignment::kCenter) entry.offset = spare / 2;
    if (style.alignment == Alignment::kRight) entry.offset = spare;
    top += entry.height;
    lines_.push_back(entry);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  lines_.back().last = true;
  height_ = top;
}

ParagraphLayout::~ParagraphLayout() { g_object_unref(layout_); }

int ParagraphLayout::LineOf(LONG offset) const {
  int line = 0;
  pango_layout_index_to_line_x(layout_, utf8_.ByteOf(std::clamp<size_t>(offset, 0, utf8_.chars())),
                               FALSE, &line, nullptr);
  return std::clamp(line, 0, line_count() - 1);
}

LONG ParagraphLayout::LineEnd(int line) const {
  const Line& entry = lines_[line];
  LONG end = entry.start + entry.length;
  if (!entry.last && entry.length > 0) {
    // The wrapped line's trailing space belongs to it, but a caret after it would show on the
    // next line.
    --end;
  }
  return end;
}

CaretBox ParagraphLayout::CaretAt(LONG offset) const {
  const size_t index = std::clamp<size_t>(offset, 0, utf8_.chars());
  int line = 0;
  int x = 0;
  pango_layout_index_to_line_x(layout_, utf8_.ByteOf(index), FALSE, &line, &x);
  line = std::clamp(line, 0, line_count() - 1);
  const Line& entry = lines_[line];
  return {entry.offset + Pixels(x), entry.top, entry.height};
}

LONG ParagraphLayout::HitTestLine(int line, int x) const {
  line = std::clamp(line, 0, line_count() - 1);
  const Line& entry = lines_[line];
  PangoLayoutLine* pango_line = pango_layout_get_line_readonly(layout_, line);
  int index = 0;
  int trailing = 0;
  pango_layout_line_x_to_index(pango_line, (x - entry.offset) * PANGO_SCALE, &index, &trailing);
  LONG offset = static_cast<LONG>(utf8_.CharOf(index)) + trailing;
  // A click past the end of a wrapped line lands before the space it broke at, not on the next
  // line.
  return std::clamp(offset, entry.start, entry.last ? entry.start + entry.length : LineEnd(line));
}

LONG ParagraphLayout::HitTest(int x, int y) const {
  int line = 0;
  while (line + 1 < line_count() && y >= lines_[line + 1].top) ++line;
  return HitTestLine(line, x);
}

void ParagraphLayout::Draw(cairo_t* cr, int x, int y, int clip_top, int clip_bottom,
                           LONG sel_from, LONG sel_to, const DrawColors& colors) const {
  const bool selected = sel_from < sel_to && sel_to > 0 &&
                        sel_from < static_cast<LONG>(utf8_.chars());
  const int sel_start_byte =
      selected ? utf8_.ByteOf(std::clamp<size_t>(sel_from, 0, utf8_.chars())) : 0;
  const int sel_end_byte =
      selected ? utf8_.ByteOf(std::clamp<size_t>(sel_to, 0, utf8_.chars())) : 0;
  for (int i = 0; i < line_count(); ++i) {
    const Line& entry = lines_[i];
    const int top = y + entry.top;
    if (top >= clip_bottom) break;
    if (top + entry.height <= clip_top) continue;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, i);
    const int left = x + entry.offset;
    const int baseline = top + entry.baseline;

    int* ranges = nullptr;
    int n_ranges = 0;
    if (selected) {
      pango_layout_line_get_x_ranges(line, sel_start_byte, sel_end_byte, &ranges, &n_ranges);
    }
    cairo_save(cr);
    if (n_ranges > 0) {
      gdi::TextPainter::SetColor(cr, colors.selection_back);
      for (int r = 0; r < n_ranges; ++r) {
        const int from = Pixels(ranges[2 * r]);
        const int to = Pixels(ranges[2 * r + 1]);
        cairo_rectangle(cr, left + from, top, to - from, entry.height);
      }
      cairo_fill(cr);
    }
    gdi::TextPainter::SetColor(cr, colors.text);
    cairo_move_to(cr, left, baseline);
    pango_cairo_show_layout_line(cr, line);
    if (n_ranges > 0) {
      // The selected part again, in the selection's text colour, clipped to its boxes.
      for (int r = 0; r < n_ranges; ++r) {
        const int from = Pixels(ranges[2 * r]);
        const int to = Pixels(ranges[2 * r + 1]);
        cairo_rectangle(cr, left + from, top, to - from, entry.height);
      }
      cairo_clip(cr);
      gdi::TextPainter::SetColor(cr, colors.selection_text);
      cairo_move_to(cr, left, baseline);
      pango_cairo_show_layout_line(cr, line);
    }
    cairo_restore(cr);
    g_free(ranges);
  }
}

}  // namespace port::richedit
