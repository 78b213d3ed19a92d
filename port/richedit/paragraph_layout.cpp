#include "port/richedit/paragraph_layout.h"

#include <algorithm>
#include <cstdint>

#include "port/gdi/text_painter.h"

namespace port::richedit {

namespace {

int Pixels(int pango_units) { return PANGO_PIXELS(pango_units); }

// Whether a line may be shaped in separate runs placed side by side. Pango lays some text out over
// the whole line: tabs stop at places counted from the line's start, right-to-left text and bidi
// controls reorder runs across the line, and separators start new lines.
bool Splittable(const std::wstring& text) {
  for (const wchar_t ch : text) {
    const auto c = static_cast<uint32_t>(ch);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;   // tabs and other controls
    if (c >= 0x0590 && c <= 0x08FF) return false;             // Hebrew, Arabic, Syriac, N'Ko...
    if (c >= 0xFB1D && c <= 0xFDFF) return false;             // Hebrew and Arabic forms
    if (c >= 0xFE70 && c <= 0xFEFF) return false;             // Arabic forms
    if (c >= 0x10800 && c <= 0x10FFF) return false;           // historic right-to-left scripts
    if (c >= 0x1E800 && c <= 0x1EFFF) return false;           // Adlam, Arabic mathematics
    if (c == 0x200E || c == 0x200F) return false;             // direction marks
    if (c >= 0x2028 && c <= 0x202E) return false;             // separators, embeddings
    if (c >= 0x2066 && c <= 0x2069) return false;             // isolates
  }
  return true;
}

// A run may end before `index` when a space comes before it and the character there starts a new
// cluster that shapes on its own: no mark, joiner or modifier that would attach to the space.
bool SeamBefore(const std::wstring& text, size_t index) {
  if (index == 0 || index >= text.size() || text[index - 1] != L' ') return false;
  const auto next = static_cast<gunichar>(text[index]);
  if (g_unichar_ismark(next)) return false;
  switch (g_unichar_type(next)) {
    case G_UNICODE_FORMAT:           // joiners, tags
    case G_UNICODE_MODIFIER_SYMBOL:  // emoji skin tones
    case G_UNICODE_SURROGATE:
      return false;
    default:
      return true;
  }
}

}  // namespace

ParagraphLayout::ParagraphLayout(const std::wstring& text, const LayoutStyle& style,
                                 const ParagraphLayout* previous)
    : text_(text) {
  const gdi::Font& font = *style.font;
  split_ = style.wrap_width <= 0 && style.run_chars > 0 &&
           text_.size() > static_cast<size_t>(style.run_chars) && Splittable(text_);
  if (split_) {
    const bool reusable = previous != nullptr && previous->split_ &&
                          previous->pieces_.front().run->font() == &font;
    SplitIntoRuns(font, style.run_chars, reusable ? previous : nullptr);
    // One line: the runs share a baseline, and the line is as tall as the tallest run needs.
    int x = 0;
    int ascent = 0;
    int descent = 0;
    for (Piece& piece : pieces_) {
      piece.x = x;
      x += piece.run->width();
      ascent = std::max(ascent, piece.run->ascent());
      descent = std::max(descent, piece.run->descent());
    }
    Line entry;
    entry.length = static_cast<LONG>(text_.size());
    entry.height = std::max(1, Pixels(ascent + descent));
    entry.baseline = Pixels(ascent);
    entry.last = true;
    width_ = Pixels(x);
    const int spare = std::max(0, style.avail_width - width_);
    if (style.alignment == Alignment::kCenter) entry.offset = spare / 2;
    if (style.alignment == Alignment::kRight) entry.offset = spare;
    lines_.push_back(entry);
    height_ = entry.height;
    return;
  }

  pieces_.push_back(
      Piece{std::make_shared<const ShapedRun>(text_.data(), text_.size(), font, style.wrap_width),
            0, 0});
  const ShapedRun& run = *pieces_.front().run;
  PangoLayoutIter* iter = pango_layout_get_iter(run.layout());
  int top = 0;
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    Line entry;
    entry.start = static_cast<LONG>(run.utf8().CharOf(line->start_index));
    entry.length =
        static_cast<LONG>(run.utf8().CharOf(line->start_index + line->length)) - entry.start;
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

ParagraphLayout::~ParagraphLayout() = default;

void ParagraphLayout::SplitIntoRuns(const gdi::Font& font, int run_chars,
                                    const ParagraphLayout* previous) {
  const LONG length = static_cast<LONG>(text_.size());
  LONG at = 0;
  if (previous != nullptr) {
    // The edit lies between the text both versions start with and the text both end with; a run
    // inside either part has the same characters and, if its ends are still seams, the same
    // shape.
    const std::wstring& old = previous->text_;
    const size_t limit = std::min(text_.size(), old.size());
    size_t prefix = 0;
    while (prefix < limit && text_[prefix] == old[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < limit - prefix &&
           text_[text_.size() - 1 - suffix] == old[old.size() - 1 - suffix]) {
      ++suffix;
    }
    const LONG old_length = static_cast<LONG>(old.size());
    const LONG shift = length - old_length;
    for (const Piece& piece : previous->pieces_) {
      const LONG chars = static_cast<LONG>(piece.run->chars());
      LONG start = 0;
      if (piece.start + chars <= static_cast<LONG>(prefix)) {
        start = piece.start;
      } else if (piece.start >= old_length - static_cast<LONG>(suffix)) {
        start = piece.start + shift;
      } else {
        continue;
      }
      const LONG end = start + chars;
      if ((start != 0 && !SeamBefore(text_, static_cast<size_t>(start))) ||
          (end != length && !SeamBefore(text_, static_cast<size_t>(end)))) {
        continue;
      }
      AddRuns(at, start, font, run_chars);
      pieces_.push_back(Piece{piece.run, start, 0});
      at = end;
    }
  }
  AddRuns(at, length, font, run_chars);
}

void ParagraphLayout::AddRuns(LONG from, LONG to, const gdi::Font& font, int run_chars) {
  while (from < to) {
    LONG end = std::min(to, from + run_chars);
    while (end < to && !SeamBefore(text_, static_cast<size_t>(end))) ++end;
    pieces_.push_back(Piece{std::make_shared<const ShapedRun>(
                                text_.data() + from, static_cast<size_t>(end - from), font, -1),
                            from, 0});
    from = end;
  }
}

size_t ParagraphLayout::PieceAt(LONG offset) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                             [](LONG value, const Piece& piece) { return value < piece.start; });
  return it == pieces_.begin() ? 0 : static_cast<size_t>(it - pieces_.begin()) - 1;
}

size_t ParagraphLayout::PieceAtX(int x_units) const {
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), x_units,
                             [](int value, const Piece& piece) { return value < piece.x; });
  return it == pieces_.begin() ? 0 : static_cast<size_t>(it - pieces_.begin()) - 1;
}

int ParagraphLayout::LineOf(LONG offset) const {
  if (split_) return 0;
  const ShapedRun& run = *pieces_.front().run;
  int line = 0;
  pango_layout_index_to_line_x(run.layout(),
                               run.utf8().ByteOf(std::clamp<size_t>(offset, 0, run.chars())),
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
  offset = std::clamp<LONG>(offset, 0, static_cast<LONG>(text_.size()));
  const Piece& piece = pieces_[PieceAt(offset)];
  int line = 0;
  int x = 0;
  pango_layout_index_to_line_x(piece.run->layout(), piece.run->utf8().ByteOf(offset - piece.start),
                               FALSE, &line, &x);
  line = std::clamp(line, 0, line_count() - 1);
  const Line& entry = lines_[line];
  return {entry.offset + Pixels(piece.x + x), entry.top, entry.height};
}

LONG ParagraphLayout::HitTestLine(int line, int x) const {
  line = std::clamp(line, 0, line_count() - 1);
  const Line& entry = lines_[line];
  const int x_units = (x - entry.offset) * PANGO_SCALE;
  const Piece& piece = pieces_[split_ ? PieceAtX(x_units) : 0];
  PangoLayoutLine* pango_line = pango_layout_get_line_readonly(piece.run->layout(), line);
  int index = 0;
  int trailing = 0;
  pango_layout_line_x_to_index(pango_line, x_units - piece.x, &index, &trailing);
  LONG offset = piece.start + static_cast<LONG>(piece.run->utf8().CharOf(index)) + trailing;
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
  double clip_left = 0;
  double clip_right = 0;
  double unused = 0;
  cairo_clip_extents(cr, &clip_left, &unused, &clip_right, &unused);
  struct Shown {
    PangoLayoutLine* line;
    double x;
  };
  std::vector<Shown> shown;
  std::vector<cairo_rectangle_int_t> selected;
  for (int i = 0; i < line_count(); ++i) {
    const Line& entry = lines_[i];
    const int top = y + entry.top;
    if (top >= clip_bottom) break;
    if (top + entry.height <= clip_top) continue;
    const int left = x + entry.offset;

    // The runs in sight (ink may stand out of a run's box by about a line's height) and the
    // selection's boxes in them.
    shown.clear();
    selected.clear();
    for (const Piece& piece : pieces_) {
      const double from = left + static_cast<double>(piece.x) / PANGO_SCALE;
      const double to = from + static_cast<double>(piece.run->width()) / PANGO_SCALE;
      if (split_ && to + entry.height < clip_left) continue;
      if (split_ && from - entry.height > clip_right) break;
      PangoLayoutLine* line = pango_layout_get_line_readonly(piece.run->layout(), split_ ? 0 : i);
      shown.push_back({line, from});
      const gdi::TextUtf8& utf8 = piece.run->utf8();
      const LONG chars = static_cast<LONG>(utf8.chars());
      const LONG local_from = sel_from - piece.start;
      const LONG local_to = sel_to - piece.start;
      if (local_from >= local_to || local_to <= 0 || local_from >= chars) continue;
      int* ranges = nullptr;
      int n_ranges = 0;
      pango_layout_line_get_x_ranges(line, utf8.ByteOf(std::max<LONG>(local_from, 0)),
                                     utf8.ByteOf(std::min(local_to, chars)), &ranges, &n_ranges);
      for (int r = 0; r < n_ranges; ++r) {
        const int box_from = Pixels(piece.x + ranges[2 * r]);
        const int box_to = Pixels(piece.x + ranges[2 * r + 1]);
        selected.push_back({left + box_from, top, box_to - box_from, entry.height});
      }
      g_free(ranges);
    }

    // As one line would be drawn: every selection box first, so none covers the ink a glyph of
    // the run before it lets stand over a seam, then the text, then the selected part again in
    // the selection's text colour, clipped to its boxes.
    const int baseline = top + entry.baseline;
    cairo_save(cr);
    const auto add_boxes = [&] {
      for (const cairo_rectangle_int_t& box : selected) {
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
      }
    };
    if (!selected.empty()) {
      gdi::TextPainter::SetColor(cr, colors.selection_back);
      add_boxes();
      cairo_fill(cr);
    }
    gdi::TextPainter::SetColor(cr, colors.text);
    for (const Shown& run : shown) {
      cairo_move_to(cr, run.x, baseline);
      pango_cairo_show_layout_line(cr, run.line);
    }
    if (!selected.empty()) {
      add_boxes();
      cairo_clip(cr);
      gdi::TextPainter::SetColor(cr, colors.selection_text);
      for (const Shown& run : shown) {
        cairo_move_to(cr, run.x, baseline);
        pango_cairo_show_layout_line(cr, run.line);
      }
    }
    cairo_restore(cr);
  }
}

}  // namespace port::richedit
