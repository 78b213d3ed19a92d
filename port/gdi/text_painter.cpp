/*
 * Draws text by converting it to UTF-8 and laying it out on the shared Pango layout that
 * FontSystem keeps for the font's antialias setting. It adds mnemonic underline attributes, then
 * paints an optional background box and the text with Cairo. The layout keeps its text between
 * calls, so a line measured just before is not shaped again.
 */
#include "port/gdi/text_painter.h"

#include <string_view>

#include "port/gdi/font_system.h"
#include "port/gdi/text_utf8.h"

namespace port::gdi {

void TextPainter::SetColor(cairo_t* cr, uint32_t colorref) {
  // COLORREF keeps red in the low byte: 0x0000FF gives red 1.0, green 0 and blue 0.
  cairo_set_source_rgb(cr, (colorref & 0xFF) / 255.0, ((colorref >> 8) & 0xFF) / 255.0,
                       ((colorref >> 16) & 0xFF) / 255.0);
}

int TextPainter::Draw(const wchar_t* text, size_t count, double x, double y,
                      const std::vector<size_t>* underlined) {
  // Empty text returns 0 before the layout is touched.
  if (count == 0) return 0;
  TextUtf8 utf8(text, count);
  PangoLayout* layout = FontSystem::Current().Layout(font_.antialias());
  pango_layout_set_font_description(layout, font_.description());
  // DrawText has usually just measured this very line on the same layout: setting the text again
  // would throw that shaping away and do it twice.
  if (std::string_view(pango_layout_get_text(layout)) != utf8.bytes()) {
    pango_layout_set_text(layout, utf8.bytes().data(), static_cast<int>(utf8.bytes().size()));
  }

  PangoAttrList* attrs = font_.NewDecorations();
  // Mnemonic underlines are skipped when the font is already underlined, and indexes past the text
  // are ignored. Since index < chars(), ByteOf(index + 1) is at most the byte length.
  if (underlined != nullptr && !underlined->empty() && !font_.request().underline) {
    if (attrs == nullptr) attrs = pango_attr_list_new();
    for (size_t index : *underlined) {
      if (index >= utf8.chars()) continue;
      PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      attr->start_index = static_cast<guint>(utf8.ByteOf(index));
      attr->end_index = static_cast<guint>(utf8.ByteOf(index + 1));
      pango_attr_list_insert(attrs, attr);
    }
  }
  if (attrs != nullptr) {
    // The layout takes its own reference to the list, so this function's reference is dropped
    // right after.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }

  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  const FontMetrics& metrics = font_.metrics();
  cairo_save(cr_);
  if (colors_.opaque) {
    SetColor(cr_, colors_.background);
    // The box is the logical width wide and the font's height tall, not the layout's height.
    cairo_rectangle(cr_, x, y, logical.width, metrics.height);
    cairo_fill(cr_);
  }
  SetColor(cr_, colors_.text);
  double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  // This puts the font's ascent below y even when a fallback font raises Pango's baseline. With y
  // 10, ascent 12 and layout baseline 14, move_to is at 8, and the baseline lands at 22.
  cairo_move_to(cr_, x, y + metrics.ascent - baseline);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  return logical.width;
}

}  // namespace port::gdi
