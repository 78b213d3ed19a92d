// The four 600 x 400 page backgrounds. Each page is a blue "hero" band carrying the white texts of
// the markup, ending in a soft wave, over a light paper area for the dark (0x444444) texts, the
// progress bar and the buttons. Where the bands end follows the markup: the wave must stay below
// the last white text and above the first dark one on every page that uses the picture.
#include "skin_art.h"

#include "paint_kit.h"

#include <cmath>

namespace skinpack {

namespace {

constexpr double kW = 600;
constexpr double kH = 400;

void WavePath(cairo_t* cr, double yLeft, double yRight, double swing) {
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, kW, 0);
  cairo_line_to(cr, kW, yRight);
  cairo_curve_to(cr, kW * 0.66, yRight + swing, kW * 0.34, yLeft - swing, 0, yLeft);
  cairo_close_path(cr);
}

}  // namespace

void SkinArt::DrawHero(cairo_t* cr, double waveLeft, double swing, double waveRight) {
  PaintKit::SetColor(cr, Hex(palette::kPaper));
  cairo_paint(cr);
  // A faint blue sheet in front of the paper, just below the wave, so the edge reads as layered.
  WavePath(cr, waveLeft + 9, waveRight + 7, -swing * 0.8);
  PaintKit::SetLinear(cr, 0, 0, Hex(palette::kAccent, 0.10), kW, 0, Hex(palette::kAccent, 0.05));
  cairo_fill(cr);

  cairo_save(cr);
  WavePath(cr, waveLeft, waveRight, swing);
  cairo_clip(cr);
  PaintKit::SetLinear(cr, 0, 0, Hex(palette::kHeroTop), kW * 0.55, kH * 0.9,
                      Hex(palette::kHeroBottom));
  cairo_paint(cr);

  // Light from the upper right, a cooler glow lower left.
  PaintKit::FillGlow(cr, 520, -10, 330, Hex(0xFFFFFF, 0.20));
  PaintKit::FillGlow(cr, 40, 330, 240, Hex(0x5FD0FF, 0.22));

  // Two thin rings and a diagonal sweep add structure without competing with the texts.
  cairo_set_line_width(cr, 1);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.10));
  cairo_arc(cr, 560, 40, 140, 0, 2 * M_PI);
  cairo_stroke(cr);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.06));
  cairo_arc(cr, 560, 40, 200, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 330, 0);
  cairo_line_to(cr, 430, 0);
  cairo_line_to(cr, 180, kH);
  cairo_line_to(cr, 80, kH);
  cairo_close_path(cr);
  PaintKit::SetLinear(cr, 0, 0, Hex(0xFFFFFF, 0.06), 0, kH * 0.8, Hex(0xFFFFFF, 0.0));
  cairo_fill(cr);

  // The lit rim of the wave.
  cairo_restore(cr);
  cairo_move_to(cr, kW, waveRight);
  cairo_curve_to(cr, kW * 0.66, waveRight + swing, kW * 0.34, waveLeft - swing, 0, waveLeft);
  cairo_set_line_width(cr, 1.2);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.35));
  cairo_stroke(cr);
}

void SkinArt::DrawPhone(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  PaintKit::SoftShadow(cr, x, y + 6, w, h, 14, 10, Hex(0x002A6B, 0.30));

  PaintKit::RoundedRect(cr, x, y, w, h, 14);
  PaintKit::SetLinear(cr, x, y, Hex(0xFFFFFF, 0.30), x + w, y + h, Hex(0xFFFFFF, 0.12));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.70));
  cairo_stroke(cr);

  const double sx = x + 5, sy = y + 5, sw = w - 10, sh = h - 10;
  PaintKit::RoundedRect(cr, sx, sy, sw, sh, 10);
  PaintKit::SetLinear(cr, sx, sy, Hex(0x0B5FD6, 0.55), sx, sy + sh, Hex(0x0A4FB8, 0.65));
  cairo_fill(cr);
  PaintKit::RoundedRect(cr, x + w / 2 - 11, sy + 3, 22, 5, 2.5);  // the sensor housing
  PaintKit::SetColor(cr, Hex(0x06398A, 0.9));
  cairo_fill(cr);

  // Storage gauge: most of the ring freed.
  const double gx = x + w / 2, gy = sy + 42, gr = 19;
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.22));
  cairo_arc(cr, gx, gy, gr, 0, 2 * M_PI);
  cairo_stroke(cr);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.95));
  cairo_arc(cr, gx, gy, gr, -M_PI / 2, M_PI * 0.85);
  cairo_stroke(cr);
  PaintKit::Tick(cr, gx - 9, gy - 9, 18, 2.4, Hex(0xFFFFFF));

  // Rows of a list being cleaned.
  const double rows[3] = {0.78, 0.55, 0.66};
  for (int i = 0; i < 3; ++i) {
    const double ry = sy + 78 + i * 16;
    PaintKit::RoundedRect(cr, sx + 8, ry, 9, 9, 2.5);
    PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.75));
    cairo_fill(cr);
    PaintKit::RoundedRect(cr, sx + 22, ry + 1.5, (sw - 30) * rows[i], 6, 3);
    PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.40));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void SkinArt::DrawTipBadge(cairo_t* cr, double cx, double cy, int kind) {
  cairo_save(cr);
  cairo_arc(cr, cx, cy, 11.5, 0, 2 * M_PI);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.18));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.45));
  cairo_stroke(cr);

  PaintKit::SetColor(cr, Hex(0xFFFFFF));
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (kind == 0) {
    // Bin: lid, handle and a tapered body with two ribs.
    cairo_move_to(cr, cx - 5.5, cy - 3.5);
    cairo_line_to(cr, cx + 5.5, cy - 3.5);
    cairo_move_to(cr, cx - 2, cy - 3.5);
    cairo_line_to(cr, cx - 2, cy - 5.5);
    cairo_line_to(cr, cx + 2, cy - 5.5);
    cairo_line_to(cr, cx + 2, cy - 3.5);
    cairo_move_to(cr, cx - 4.2, cy - 1.8);
    cairo_line_to(cr, cx - 3.4, cy + 5.5);
    cairo_line_to(cr, cx + 3.4, cy + 5.5);
    cairo_line_to(cr, cx + 4.2, cy - 1.8);
    cairo_move_to(cr, cx - 1.2, cy - 0.2);
    cairo_line_to(cr, cx - 1.0, cy + 3.6);
    cairo_move_to(cr, cx + 1.2, cy - 0.2);
    cairo_line_to(cr, cx + 1.0, cy + 3.6);
    cairo_stroke(cr);
  } else if (kind == 1) {
    // Lightning bolt: speed.
    cairo_move_to(cr, cx + 1.5, cy - 6.5);
    cairo_line_to(cr, cx - 4.5, cy + 1.0);
    cairo_line_to(cr, cx - 0.2, cy + 1.0);
    cairo_line_to(cr, cx - 1.5, cy + 6.5);
    cairo_line_to(cr, cx + 4.5, cy - 1.0);
    cairo_line_to(cr, cx + 0.2, cy - 1.0);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else {
    // Shield with a tick: security.
    cairo_move_to(cr, cx, cy - 6.5);
    cairo_curve_to(cr, cx + 2.5, cy - 5, cx + 4.5, cy - 4.5, cx + 5.5, cy - 4.5);
    cairo_curve_to(cr, cx + 5.5, cy + 1.5, cx + 3.5, cy + 4.8, cx, cy + 6.8);
    cairo_curve_to(cr, cx - 3.5, cy + 4.8, cx - 5.5, cy + 1.5, cx - 5.5, cy - 4.5);
    cairo_curve_to(cr, cx - 4.5, cy - 4.5, cx - 2.5, cy - 5, cx, cy - 6.5);
    cairo_close_path(cr);
    cairo_stroke(cr);
    PaintKit::Tick(cr, cx - 4, cy - 4, 8, 1.4, Hex(0xFFFFFF));
  }
  cairo_restore(cr);
}

void SkinArt::DrawSuccessBadge(cairo_t* cr, double cx, double cy) {
  cairo_save(cr);
  PaintKit::FillGlow(cr, cx, cy, 80, Hex(0xFFFFFF, 0.16));
  cairo_set_line_width(cr, 1);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.22));
  cairo_arc(cr, cx, cy, 45, 0, 2 * M_PI);
  cairo_stroke(cr);
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.10));
  cairo_arc(cr, cx, cy, 56, 0, 2 * M_PI);
  cairo_stroke(cr);

  PaintKit::SoftShadow(cr, cx - 34, cy - 31, 68, 68, 34, 7, Hex(0x002A6B, 0.35));
  cairo_arc(cr, cx, cy, 34, 0, 2 * M_PI);
  PaintKit::SetLinear(cr, cx, cy - 34, Hex(0xFFFFFF), cx, cy + 34, Hex(0xE6F1FF));
  cairo_fill(cr);
  PaintKit::Tick(cr, cx - 20, cy - 19, 40, 6, Hex(palette::kAccent));

  // Confetti around the badge: small rotated bars and dots in white and two light tints.
  struct Bit {
    double dx, dy, angle;
    std::uint32_t rgb;
    double alpha;
    bool dot;
  };
  // Everything stays left of x 245, where the white heading starts.
  const Bit bits[] = {
      {-58, -34, 0.6, 0xFFFFFF, 0.85, false}, {38, -50, -0.5, 0xFFD66B, 0.95, false},
      {-72, -6, 0, 0xFFD66B, 0.8, true},      {-66, 22, -0.8, 0x7FE3C0, 0.9, false},
      {-40, 52, 0.2, 0xFFFFFF, 0.7, true},    {30, 54, 1.2, 0xFFFFFF, 0.75, false},
      {-22, -58, 0, 0xFFFFFF, 0.6, true},     {12, -64, 0.3, 0x7FE3C0, 0.8, false},
  };
  for (const Bit& b : bits) {
    PaintKit::SetColor(cr, Hex(b.rgb, b.alpha));
    if (b.dot) {
      cairo_arc(cr, cx + b.dx, cy + b.dy, 2.2, 0, 2 * M_PI);
      cairo_fill(cr);
      continue;
    }
    cairo_save(cr);
    cairo_translate(cr, cx + b.dx, cy + b.dy);
    cairo_rotate(cr, b.angle);
    PaintKit::RoundedRect(cr, -4.5, -1.5, 9, 3, 1.5);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

void SkinArt::DrawPage(cairo_t* cr, Page page) {
  // Each corner pixel is softened a little. The window is drawn without a rounded region, so a
  // real 5-pixel rounding would show the dark off-screen background; this keeps the corners
  // square to the eye while the pictures stay RGBA like every other skin image.
  PaintKit::RoundedRect(cr, 0, 0, kW, kH, 1.2);
  cairo_clip(cr);

  switch (page) {
    case Page::Home:
    case Page::HomeChinese:
      // White texts end with the licence line (y 304), dark ones start at the folder row and at
      // the failure message of the failed page, which shares this picture (y 315).
      DrawHero(cr, 311, 7, 307);
      PaintKit::FillGlow(cr, 300, 100, 110, Hex(0xFFFFFF, 0.18));
      PaintKit::SoftShadow(cr, 263, 66, 74, 74, 17, 9, Hex(0x00307A, 0.40));
      PaintKit::Logo(cr, 263, 62, 74, true);
      if (page == Page::HomeChinese) {
        // The variant shows the three strengths as badges under the name instead of the
        // licence line's space; no lettering, so it reads the same in any language.
        DrawTipBadge(cr, 268, 212, 0);
        DrawTipBadge(cr, 300, 212, 1);
        DrawTipBadge(cr, 332, 212, 2);
      }
      break;
    case Page::Install:
      // White tips end at y 230; the installing line starts at y 320.
      DrawHero(cr, 288, 8, 280);
      PaintKit::Logo(cr, 23, 17, 24, true);
      DrawTipBadge(cr, 33, 114.5, 0);
      DrawTipBadge(cr, 33, 167.5, 1);
      DrawTipBadge(cr, 33, 219.5, 2);
      DrawPhone(cr, 474, 46, 78, 152);
      break;
    case Page::Finished:
      // White texts end at y 178; the run button starts at y 328.
      DrawHero(cr, 290, 8, 282);
      PaintKit::Logo(cr, 23, 17, 24, true);
      DrawSuccessBadge(cr, 194, 146);
      break;
  }
}

}  // namespace skinpack
