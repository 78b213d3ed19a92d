// Small vector-drawing vocabulary shared by the skin pictures: colours, rounded shapes, soft
// shadows, gradients and the few glyphs (tick, cross, logo mark) the skin needs.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace skinpack {

struct Rgba {
  double r, g, b, a;
};

// 0xRRGGBB with a separate opacity.
constexpr Rgba Hex(std::uint32_t rgb, double alpha = 1.0) {
  return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
              alpha};
}

// The palette every picture takes its colours from.
namespace palette {
constexpr std::uint32_t kAccent = 0x0081FF;  // brand blue, also the markup's link and title colour
constexpr std::uint32_t kAccentLight = 0x3A9EFF;
constexpr std::uint32_t kAccentDark = 0x006ADB;
constexpr std::uint32_t kHeroTop = 0x2C96FF;
constexpr std::uint32_t kHeroBottom = 0x0757CF;
constexpr std::uint32_t kPaper = 0xF7F9FC;     // light lower part of the pages
constexpr std::uint32_t kHairline = 0xD1D1D1;  // borders, as the install-folder box
constexpr std::uint32_t kTrack = 0xE4EAF2;
constexpr std::uint32_t kSuccess = 0x21C07A;
}  // namespace palette

class PaintKit {
 public:
  static void SetColor(cairo_t* cr, Rgba c);
  static void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
  // Linear gradient from (x0,y0) to (x1,y1) set as the source.
  static void SetLinear(cairo_t* cr, double x0, double y0, Rgba c0, double x1, double y1, Rgba c1);
  // Radial glow: colour c at the centre fading to transparent at radius r.
  static void FillGlow(cairo_t* cr, double cx, double cy, double r, Rgba c);
  // Blurred drop shadow under a rounded rectangle, built from stacked translucent outlines.
  static void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r,
                         double spread, Rgba c);
  // A tick mark fitted to the box (x, y, size, size).
  static void Tick(cairo_t* cr, double x, double y, double size, double width, Rgba c);
  // A diagonal cross centred in the box.
  static void Cross(cairo_t* cr, double x, double y, double size, double width, Rgba c);
  // The product's mark: a rounded tile with a "V" and a small spark. Inverse draws a white tile
  // with a blue mark for use on the blue parts of the pages.
  static void Logo(cairo_t* cr, double x, double y, double size, bool inverse);
};

}  // namespace skinpack
