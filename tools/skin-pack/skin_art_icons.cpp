// The 48 x 48 dialog icons, drawn as paths so they stay crisp without any font.
#include "skin_art.h"

#include "paint_kit.h"

#include <cmath>

namespace skinpack {

void SkinArt::DrawRoundIcon(cairo_t* cr, int size, Glyph glyph) {
  const double s = size, c = s / 2;
  cairo_save(cr);
  if (glyph == Glyph::Question) {
    cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
    PaintKit::SetLinear(cr, 0, 2, Hex(0x3FA4FF), 0, s - 2, Hex(0x0072EB));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    PaintKit::SetColor(cr, Hex(0x0062CC, 0.35));
    cairo_stroke(cr);
    // Soft top sheen.
    cairo_arc(cr, c, c, c - 3.5, M_PI * 1.1, M_PI * 1.9);
    cairo_set_line_width(cr, 1.2);
    PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.35));
    cairo_stroke(cr);

    // The question mark: an open hook, a short stem and a dot.
    PaintKit::SetColor(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, 4.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_arc(cr, c, c - 5, 7, M_PI * 1.05, M_PI * 2.25);
    cairo_curve_to(cr, c + 3.5, c + 0.5, c, c + 1.5, c, c + 5.5);
    cairo_stroke(cr);
    cairo_arc(cr, c, c + 11.5, 2.6, 0, 2 * M_PI);
    cairo_fill(cr);
  } else {
    // Speech bubble with three dots.
    const double bx = 4, by = 7, bw = s - 8, bh = s - 17;
    PaintKit::RoundedRect(cr, bx, by, bw, bh, 10);
    cairo_move_to(cr, bx + 11, by + bh - 1);
    cairo_line_to(cr, bx + 9, s - 3);
    cairo_line_to(cr, bx + 21, by + bh - 1);
    cairo_close_path(cr);
    PaintKit::SetLinear(cr, 0, by, Hex(0x3FA4FF), 0, s - 3, Hex(0x0072EB));
    cairo_fill(cr);
    PaintKit::SetColor(cr, Hex(0xFFFFFF));
    for (int i = -1; i <= 1; ++i) {
      cairo_arc(cr, c + i * 9, by + bh / 2, 2.8, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace skinpack
