// Draws every picture of the skin. Sizes and state layouts are fixed by the markup that uses them:
// state strips are stacked top to bottom (normal, hot, pushed, disabled; check boxes add the four
// selected states), each state the full image width.
#pragma once

#include "cairo_handles.h"

#include <string>
#include <vector>

namespace skinpack {

struct ImageSpec {
  std::string name;
  int width;
  int height;
  int cells;  // stacked states; 1 for a single picture
};

class SkinArt {
 public:
  // Every PNG of the skin, in no particular order.
  static const std::vector<ImageSpec>& Catalogue();
  static const ImageSpec* Find(const std::string& name);

  // Draws the named picture at its catalogue size; null for an unknown name.
  static SurfacePtr Draw(const std::string& name);

  // The same picture for a screen at `percent` scale, drawn by the same vector code at the larger
  // size rather than resampled. Each state cell lands exactly where the window's scale puts its
  // source rectangle (ScaledLength of its top and of its height), so a 14-pixel cell at 125 %
  // becomes 18 rows at row 18 * k rounded like the window does, never a blend of two cells.
  static SurfacePtr Draw(const std::string& name, int percent);

  // A length in pixels at `percent` scale, rounded to the nearest pixel with halves away from
  // zero: the rounding of the window's DPI object.
  static int ScaledLength(int length, int percent);

  // The scales the archive carries pictures for besides 100 %.
  static const std::vector<int>& VariantScales();
  // The archive name of a picture's variant: "@<percent>." in place of every ".", the name the
  // image lookup probes for (btn_setup.png at 150 % is btn_setup@150.png).
  static std::string VariantName(const std::string& name, int percent);

  // The product mark as an icon image of size x size pixels, with a margin fitted to the size.
  static SurfacePtr DrawLogo(int size);

 private:
  // The picture at its catalogue size on `cr`, whatever transformation `cr` carries.
  static bool Paint(cairo_t* cr, const ImageSpec& picture);

  enum class Page { Home, HomeChinese, Install, Finished };
  enum class ButtonStyle { Light, Filled, Outline, Hairline };
  enum class CheckStyle { OnBlue, OnPaper };
  enum class Glyph { Question, Message };

  // Pages (skin_art_pages.cpp).
  static void DrawPage(cairo_t* cr, Page page);
  static void DrawHero(cairo_t* cr, double waveLeft, double swing, double waveRight);
  static void DrawPhone(cairo_t* cr, double x, double y, double w, double h);
  static void DrawTipBadge(cairo_t* cr, double cx, double cy, int kind);
  static void DrawSuccessBadge(cairo_t* cr, double cx, double cy);

  // Controls (skin_art_controls.cpp).
  static void DrawButtonStrip(cairo_t* cr, int w, int cellH, ButtonStyle style);
  static void DrawCloseStrip(cairo_t* cr);
  static void DrawCheckStrip(cairo_t* cr, CheckStyle style);
  static void DrawTrack(cairo_t* cr, int w, int h);
  static void DrawFill(cairo_t* cr, int w, int h);

  // Icons (skin_art_icons.cpp).
  static void DrawRoundIcon(cairo_t* cr, int size, Glyph glyph);
};

}  // namespace skinpack
