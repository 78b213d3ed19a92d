/*
 * Drawing helpers that work on a caller's Cairo context: colour and gradient sources, a
 * rounded-rectangle path, and finished shapes such as a glow, shadow, tick, cross and logo.
 * RoundedRect only adds to the current path and leaves filling or stroking to the caller. Tick,
 * Cross and Logo wrap their line settings in save and restore. SetLinear and FillGlow release
 * their pattern once it is set, because the context keeps its own reference.
 */
#include "paint_kit.h"

#include "cairo_handles.h"

#include <cmath>

namespace skinpack {

void PaintKit::SetColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void PaintKit::RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so opposite arcs never overlap: a 20-tall box asked
  // for radius 30 gets 10.
  r = std::fmin(r, std::fmin(w, h) / 2);
  // A new sub-path avoids a line from any earlier current point, so several rounded boxes can
  // share one path.
  cairo_new_sub_path(cr);
  // Corners are traced clockwise, starting at the top right.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void PaintKit::SetLinear(cairo_t* cr, double x0, double y0, Rgba c0, double x1, double y1,
                         Rgba c1) {
  PatternPtr p(cairo_pattern_create_linear(x0, y0, x1, y1));
  cairo_pattern_add_color_stop_rgba(p.get(), 0, c0.r, c0.g, c0.b, c0.a);
  cairo_pattern_add_color_stop_rgba(p.get(), 1, c1.r, c1.g, c1.b, c1.a);
  cairo_set_source(cr, p.get());
}

void PaintKit::FillGlow(cairo_t* cr, double cx, double cy, double r, Rgba c) {
  PatternPtr p(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r));
  cairo_pattern_add_color_stop_rgba(p.get(), 0, c.r, c.g, c.b, c.a);
  // The glow keeps 45% of its alpha at 55% of the radius and fades to transparent at the edge.
  cairo_pattern_add_color_stop_rgba(p.get(), 0.55, c.r, c.g, c.b, c.a * 0.45);
  cairo_pattern_add_color_stop_rgba(p.get(), 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p.get());
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

void PaintKit::SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r,
                          double spread, Rgba c) {
  // Each ring adds a little opacity towards the shape, which approximates a gaussian edge.
  const int steps = static_cast<int>(std::ceil(spread * 2));
  for (int i = steps; i >= 1; --i) {
    const double grow = spread * i / steps;
    // For spread 6, the outermost ring (i = 12) has t of about 0.08 and the innermost (i = 1)
    // about 0.92. Overlapping rings therefore build up opacity near the shape.
    const double t = 1.0 - static_cast<double>(i) / (steps + 1);
    SetColor(cr, Rgba{c.r, c.g, c.b, c.a * t * t / steps * 2.2});
    RoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow);
    cairo_fill(cr);
  }
}

void PaintKit::Tick(cairo_t* cr, double x, double y, double size, double width, Rgba c) {
  cairo_save(cr);
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The points are fractions of size, so the tick scales with the box it is drawn in.
  cairo_move_to(cr, x + size * 0.20, y + size * 0.52);
  cairo_line_to(cr, x + size * 0.42, y + size * 0.73);
  cairo_line_to(cr, x + size * 0.80, y + size * 0.30);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintKit::Cross(cairo_t* cr, double x, double y, double size, double width, Rgba c) {
  cairo_save(cr);
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + size, y + size);
  cairo_move_to(cr, x + size, y);
  cairo_line_to(cr, x, y + size);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintKit::Logo(cairo_t* cr, double x, double y, double size, bool inverse) {
  const double s = size;
  cairo_save(cr);
  cairo_translate(cr, x, y);

  RoundedRect(cr, 0, 0, s, s, s * 0.23);
  if (inverse)
    SetLinear(cr, 0, 0, Hex(0xFFFFFF), 0, s, Hex(0xE8F2FF));
  else
    SetLinear(cr, 0, 0, Hex(0x45AEFF), s, s, Hex(0x0063E0));
  // Preserving the path lets the sheen fill the same tile. The inverse branch discards the path
  // instead, so the stroke below does not trace the tile outline.
  cairo_fill_preserve(cr);
  if (!inverse) {
    // A faint sheen across the upper half gives the tile some depth.
    SetLinear(cr, 0, 0, Hex(0xFFFFFF, 0.22), 0, s * 0.6, Hex(0xFFFFFF, 0.0));
    cairo_fill(cr);
  } else {
    cairo_new_path(cr);
  }

  // The "V": two strokes meeting low in the tile, the right one longer like a check mark.
  const Rgba ink = inverse ? Hex(palette::kAccent) : Hex(0xFFFFFF);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke width scales with the tile: a 256-pixel logo gets strokes of about 33 pixels.
  cairo_set_line_width(cr, s * 0.13);
  SetColor(cr, ink);
  cairo_move_to(cr, s * 0.27, s * 0.33);
  cairo_line_to(cr, s * 0.47, s * 0.72);
  cairo_line_to(cr, s * 0.72, s * 0.26);
  cairo_stroke(cr);

  // Four-pointed spark at the upper right: the "cleaned" glint.
  const double cx = s * 0.78, cy = s * 0.22, r = s * 0.10;
  SetColor(cr, inverse ? Hex(palette::kAccentLight) : Hex(0xFFFFFF, 0.95));
  cairo_move_to(cr, cx, cy - r);
  // Each curve's control points sit at 15% of r from the centre, which bends the spark's sides
  // inward between its four points.
  cairo_curve_to(cr, cx + r * 0.15, cy - r * 0.15, cx + r * 0.15, cy - r * 0.15, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.15, cy + r * 0.15, cx + r * 0.15, cy + r * 0.15, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.15, cx - r * 0.15, cy + r * 0.15, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.15, cy - r * 0.15, cx - r * 0.15, cy - r * 0.15, cx, cy - r);
  cairo_close_path(cr);
  cairo_fill(cr);

  cairo_restore(cr);
}

}  // namespace skinpack
