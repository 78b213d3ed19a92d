// A stretch of paragraph text shaped by Pango into one layout. A paragraph is one run, or, when it
// is a long unwrapped line, several runs side by side so an edit reshapes only the run it falls in;
// an unchanged run is shared with the paragraph's next layout.
#pragma once

#include <pango/pangocairo.h>

#include <cstddef>

#include "port/gdi/font.h"
#include "port/gdi/text_utf8.h"

namespace port::richedit {

class ShapedRun {
 public:
  // `wrap_width` in pixels breaks the run into lines at word boundaries; -1 keeps it on one line.
  ShapedRun(const wchar_t* text, size_t count, const gdi::Font& font, int wrap_width);
  ~ShapedRun();
  ShapedRun(const ShapedRun&) = delete;
  ShapedRun& operator=(const ShapedRun&) = delete;

  // Pango reads the layout but keeps caches in it, so drawing and measuring need it non-const.
  PangoLayout* layout() const { return layout_; }
  const gdi::TextUtf8& utf8() const { return utf8_; }
  size_t chars() const { return utf8_.chars(); }
  const gdi::Font* font() const { return font_; }

  // First line's logical width and its extent above and below the baseline, in Pango units.
  int width() const { return width_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }

 private:
  PangoLayout* layout_ = nullptr;
  gdi::TextUtf8 utf8_;
  const gdi::Font* font_;
  int width_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace port::richedit
