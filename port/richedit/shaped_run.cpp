/*
 * Shapes one run of text with Pango. The constructor converts the text to UTF-8 and builds a
 * layout from the font's context, description and decorations, wrapping it only for a positive
 * width. It then records the first line's metrics. The destructor releases the layout.
 */
#include "port/richedit/shaped_run.h"

#include "port/gdi/font_system.h"

namespace port::richedit {

ShapedRun::ShapedRun(const wchar_t* text, size_t count, const gdi::Font& font, int wrap_width)
    : utf8_(text, count), font_(&font) {
  layout_ = pango_layout_new(gdi::FontSystem::Current().context(font.antialias()));
  pango_layout_set_font_description(layout_, font.description());
  pango_layout_set_text(layout_, utf8_.bytes().data(), static_cast<int>(utf8_.bytes().size()));
  if (PangoAttrList* decorations = font.NewDecorations()) {
    pango_layout_set_attributes(layout_, decorations);
    // The layout keeps its own reference to the list, so this drops only the one NewDecorations
    // handed over.
    pango_attr_list_unref(decorations);
  }
  if (wrap_width > 0) {
    pango_layout_set_width(layout_, wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  PangoRectangle logical;
  pango_layout_iter_get_line_extents(iter, nullptr, &logical);
  const int baseline = pango_layout_iter_get_baseline(iter);
  pango_layout_iter_free(iter);
  width_ = logical.width;
  // Pango's y grows downward: with logical.y 0, height 20 and baseline 15, the ascent is 15 and
  // the descent 5.
  ascent_ = baseline - logical.y;
  descent_ = logical.y + logical.height - baseline;
}

ShapedRun::~ShapedRun() { g_object_unref(layout_); }

}  // namespace port::richedit
