// State strips of the buttons and check boxes, and the two progress bar pictures.
#include "skin_art.h"

#include "paint_kit.h"

#include <cmath>

namespace skinpack {

namespace {

enum State { kNormal = 0, kHot = 1, kPushed = 2, kDisabled = 3 };

struct Look {
  Rgba top, bottom, border, shadow;
  double lift;  // pixels the face sits above its shadow
};

}  // namespace

void SkinArt::DrawButtonStrip(cairo_t* cr, int w, int cellH, ButtonStyle style) {
  // Radius 5 matches the corner the markup keeps unstretched.
  const double r = 5;
  for (int state = 0; state < 4; ++state) {
    Look look{};
    switch (style) {
      case ButtonStyle::Light:  // white button on the blue band, blue text
      {
        const Look looks[4] = {
            {Hex(0xFFFFFF), Hex(0xF2F7FF), Hex(0xFFFFFF, 0), Hex(0x00307A, 0.30), 2},
            {Hex(0xF7FBFF), Hex(0xE6F2FF), Hex(0xFFFFFF, 0), Hex(0x00307A, 0.45), 2},
            {Hex(0xD9E9FF), Hex(0xCFE3FF), Hex(0xFFFFFF, 0), Hex(0x00307A, 0.0), 0},
            {Hex(0xFFFFFF, 0.55), Hex(0xFFFFFF, 0.50), Hex(0xFFFFFF, 0), Hex(0, 0), 0},
        };
        look = looks[state];
        break;
      }
      case ButtonStyle::Filled:  // brand blue, white text
      {
        const Look looks[4] = {
            {Hex(0x2B95FF), Hex(0x0079F2), Hex(0x0070E0, 0.6), Hex(0x0081FF, 0.30), 2},
            {Hex(0x4AA6FF), Hex(0x168BFF), Hex(0x0A7EF0, 0.6), Hex(0x0081FF, 0.40), 2},
            {Hex(0x0072E6), Hex(0x0066D1), Hex(0x005CBD, 0.8), Hex(0, 0), 0},
            {Hex(0xB4D8FF), Hex(0xA6D0FF), Hex(0xA0C8F5, 0.8), Hex(0, 0), 0},
        };
        look = looks[state];
        break;
      }
      case ButtonStyle::Outline:  // white with a blue outline, blue text
      {
        const Look looks[4] = {
            {Hex(0xFFFFFF), Hex(0xFFFFFF), Hex(palette::kAccent), Hex(0, 0), 0},
            {Hex(0xF2F8FF), Hex(0xEAF4FF), Hex(0x2A95FF), Hex(0x0081FF, 0.18), 1},
            {Hex(0xDDEBFF), Hex(0xD4E6FF), Hex(0x0070E0), Hex(0, 0), 0},
            {Hex(0xFAFAFA), Hex(0xF6F6F6), Hex(0xBFDCFA), Hex(0, 0), 0},
        };
        look = looks[state];
        break;
      }
      case ButtonStyle::Hairline:  // quiet secondary button on the paper, grey text
      {
        const Look looks[4] = {
            {Hex(0xFFFFFF), Hex(0xF8F9FB), Hex(palette::kHairline), Hex(0x000000, 0.06), 1},
            {Hex(0xF5FAFF), Hex(0xEDF5FF), Hex(palette::kAccent), Hex(0x0081FF, 0.15), 1},
            {Hex(0xE5F0FD), Hex(0xDCEBFC), Hex(0x0070E0), Hex(0, 0), 0},
            {Hex(0xF4F4F4), Hex(0xF1F1F1), Hex(0xE2E2E2), Hex(0, 0), 0},
        };
        look = looks[state];
        break;
      }
    }

    cairo_save(cr);
    cairo_translate(cr, 0, state * cellH);
    cairo_rectangle(cr, 0, 0, w, cellH);
    cairo_clip(cr);

    // Faces that lift leave room at the bottom for their shadow; pushed faces sit down.
    const double faceH = cellH - 2;
    const double faceY = state == kPushed ? 1 : 0;
    if (look.shadow.a > 0) {
      PaintKit::RoundedRect(cr, 0.5, faceY + look.lift, w - 1, faceH, r);
      PaintKit::SetColor(cr, look.shadow);
      cairo_fill(cr);
    }
    PaintKit::RoundedRect(cr, 0, faceY, w, faceH, r);
    PaintKit::SetLinear(cr, 0, faceY, look.top, 0, faceY + faceH, look.bottom);
    cairo_fill(cr);
    if (look.border.a > 0) {
      PaintKit::RoundedRect(cr, 0.5, faceY + 0.5, w - 1, faceH - 1, r - 0.5);
      PaintKit::SetColor(cr, look.border);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    if (state != kDisabled && state != kPushed) {
      // A one-pixel highlight along the top edge catches the light.
      PaintKit::RoundedRect(cr, 1.5, faceY + 1.5, w - 3, faceH - 3, r - 1.5);
      PaintKit::SetLinear(cr, 0, faceY, Hex(0xFFFFFF, style == ButtonStyle::Filled ? 0.35 : 0.9), 0,
                          faceY + faceH * 0.5, Hex(0xFFFFFF, 0));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
}

void SkinArt::DrawCloseStrip(cairo_t* cr) {
  // Both close buttons sit on blue: a white cross, brighter and haloed when hot.
  const double alphas[4] = {0.85, 1.0, 0.7, 0.35};
  for (int state = 0; state < 4; ++state) {
    cairo_save(cr);
    cairo_translate(cr, 0, state * 14);
    if (state == kHot || state == kPushed) {
      cairo_arc(cr, 7, 7, 7, 0, 2 * M_PI);
      PaintKit::SetColor(cr, Hex(0xFFFFFF, state == kHot ? 0.22 : 0.14));
      cairo_fill(cr);
    }
    PaintKit::Cross(cr, 3.5, 3.5, 7, 1.6, Hex(0xFFFFFF, alphas[state]));
    cairo_restore(cr);
  }
}

void SkinArt::DrawCheckStrip(cairo_t* cr, CheckStyle style) {
  for (int cell = 0; cell < 8; ++cell) {
    const bool selected = cell >= 4;
    const int state = cell % 4;
    cairo_save(cr);
    cairo_translate(cr, 0, cell * 15);
    const double x = 1, y = 1, s = 13, r = 3;

    Rgba fill{}, border{}, tick{};
    if (style == CheckStyle::OnBlue) {
      if (!selected) {
        const double f[4] = {0.10, 0.20, 0.28, 0.04};
        const double b[4] = {0.85, 1.0, 0.95, 0.35};
        fill = Hex(0xFFFFFF, f[state]);
        border = Hex(0xFFFFFF, b[state]);
      } else {
        const std::uint32_t f[4] = {0xFFFFFF, 0xF1F8FF, 0xDCEBFF, 0xFFFFFF};
        fill = Hex(f[state], state == kDisabled ? 0.45 : 1.0);
        border = Hex(0xFFFFFF, 0);
        tick = Hex(state == kPushed ? 0x0068D6 : palette::kAccent, state == kDisabled ? 0.55 : 1.0);
      }
    } else {
      if (!selected) {
        const std::uint32_t f[4] = {0xFFFFFF, 0xFFFFFF, 0xEAF3FF, 0xF2F2F2};
        const std::uint32_t b[4] = {0xC3CAD4, palette::kAccent, palette::kAccent, 0xDDDDDD};
        fill = Hex(f[state]);
        border = Hex(b[state]);
      } else {
        const std::uint32_t f[4] = {palette::kAccent, 0x2A95FF, 0x006FDE, 0xA9D2FF};
        fill = Hex(f[state]);
        border = Hex(0, 0);
        tick = Hex(0xFFFFFF);
      }
    }
    PaintKit::RoundedRect(cr, x, y, s, s, r);
    PaintKit::SetColor(cr, fill);
    cairo_fill(cr);
    if (border.a > 0) {
      PaintKit::RoundedRect(cr, x + 0.5, y + 0.5, s - 1, s - 1, r - 0.5);
      PaintKit::SetColor(cr, border);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    if (selected) PaintKit::Tick(cr, x + 0.5, y + 0.5, s - 1, 1.8, tick);
    cairo_restore(cr);
  }
}

void SkinArt::DrawTrack(cairo_t* cr, int w, int h) {
  const double r = h / 2.0;
  PaintKit::RoundedRect(cr, 0, 0, w, h, r);
  PaintKit::SetColor(cr, Hex(palette::kTrack));
  cairo_fill(cr);
  // Inner shadow along the top makes the track read as a groove.
  cairo_save(cr);
  PaintKit::RoundedRect(cr, 0, 0, w, h, r);
  cairo_clip(cr);
  PaintKit::SetLinear(cr, 0, 0, Hex(0x9AA8BA, 0.30), 0, h * 0.6, Hex(0x9AA8BA, 0));
  cairo_paint(cr);
  cairo_restore(cr);
}

void SkinArt::DrawFill(cairo_t* cr, int w, int h) {
  // The bar is revealed from the left without stretching, so the colour runs along the whole
  // width: the further the install, the deeper the blue at the leading edge.
  const double r = h / 2.0;
  cairo_save(cr);
  PaintKit::RoundedRect(cr, 0, 0, w, h, r);
  cairo_clip(cr);
  PaintKit::SetLinear(cr, 0, 0, Hex(0x5CC2FF), w, 0, Hex(palette::kAccent));
  cairo_paint(cr);

  // Diagonal satin stripes.
  PaintKit::SetColor(cr, Hex(0xFFFFFF, 0.14));
  for (double sx = -h; sx < w + h; sx += 14) {
    cairo_move_to(cr, sx, h);
    cairo_line_to(cr, sx + 6, h);
    cairo_line_to(cr, sx + 6 + h, 0);
    cairo_line_to(cr, sx + h, 0);
    cairo_close_path(cr);
  }
  cairo_fill(cr);

  PaintKit::SetLinear(cr, 0, 0, Hex(0xFFFFFF, 0.35), 0, h * 0.55, Hex(0xFFFFFF, 0));
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace skinpack
