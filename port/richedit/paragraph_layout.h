// One paragraph shaped and broken into lines by Pango, with the geometry the editor asks of it:
// line boxes, caret places, hit testing and drawing with a selection. Coordinates are pixels from
// the paragraph's top-left corner; alignment is applied per line against the available width.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "port/gdi/font.h"
#include "port/include/win_types.h"
#include "port/richedit/shaped_run.h"

namespace port::richedit {

enum class Alignment { kLeft, kCenter, kRight };

struct LayoutStyle {
  const gdi::Font* font = nullptr;
  int wrap_width = -1;    // pixels; -1 keeps every paragraph on one line
  int avail_width = 0;    // width that alignment centres or right-aligns lines in
  Alignment alignment = Alignment::kLeft;
  // An unwrapped paragraph longer than this is shaped in runs of about this many characters, cut
  // after spaces, so typing into a long single line reshapes one run; 0 shapes it whole.
  int run_chars = 0;
};

struct DrawColors {
  COLORREF text = 0;
  COLORREF selection_back = 0;
  COLORREF selection_text = 0;
};

struct CaretBox {
  int x = 0;
  int y = 0;
  int height = 0;
};

class ParagraphLayout {
 public:
  // `text` is what is shown (the password mask already applied); one character per position.
  // `previous`, this paragraph's layout before an edit, lends it the runs the edit left alone.
  ParagraphLayout(const std::wstring& text, const LayoutStyle& style,
                  const ParagraphLayout* previous = nullptr);
  ~ParagraphLayout();
  ParagraphLayout(const ParagraphLayout&) = delete;
  ParagraphLayout& operator=(const ParagraphLayout&) = delete;

  int height() const { return height_; }
  int width() const { return width_; }  // widest line, alignment not counted
  int line_count() const { return static_cast<int>(lines_.size()); }

  int LineOf(LONG offset) const;
  LONG LineStart(int line) const { return lines_[line].start; }
  // Where End puts the caret: after the line's last character, before the space a wrap broke at.
  LONG LineEnd(int line) const;
  int LineTop(int line) const { return lines_[line].top; }
  int LineHeight(int line) const { return lines_[line].height; }

  CaretBox CaretAt(LONG offset) const;
  // The position nearest to (x, y); y above or below the paragraph picks its first or last line.
  LONG HitTest(int x, int y) const;
  LONG HitTestLine(int line, int x) const;

  // Draws the lines that meet [clip_top, clip_bottom) with the paragraph's top-left at (x, y);
  // characters [sel_from, sel_to) get the selection colours.
  void Draw(cairo_t* cr, int x, int y, int clip_top, int clip_bottom, LONG sel_from, LONG sel_to,
            const DrawColors& colors) const;

  // The shaped runs, left to right; more than one only for a long unwrapped line.
  size_t run_count() const { return pieces_.size(); }
  const ShapedRun& run(size_t index) const { return *pieces_[index].run; }
  LONG run_start(size_t index) const { return pieces_[index].start; }

 private:
  struct Line {
    LONG start = 0;
    LONG length = 0;
    int top = 0;
    int height = 0;
    int baseline = 0;  // from the line's top
    int offset = 0;    // alignment shift
    bool last = false;
  };

  // A run in this paragraph. Runs are immutable once shaped, so a run an edit did not touch is
  // shared with the next layout of the paragraph instead of being shaped again.
  struct Piece {
    std::shared_ptr<const ShapedRun> run;
    LONG start = 0;  // characters into the paragraph
    int x = 0;       // Pango units from the line's left
  };

  void SplitIntoRuns(const gdi::Font& font, int run_chars, const ParagraphLayout* previous);
  void AddRuns(LONG from, LONG to, const gdi::Font& font, int run_chars);
  size_t PieceAt(LONG offset) const;
  size_t PieceAtX(int x_units) const;

  std::wstring text_;
  bool split_ = false;  // one line of side-by-side runs
  std::vector<Piece> pieces_;
  std::vector<Line> lines_;
  int height_ = 0;
  int width_ = 0;
};

}  // namespace port::richedit
