/*
 * Turns the fixed picture catalogue into cairo image surfaces. Draw looks a name up with Find,
 * sizes the surface with ScaledLength, then for each stacked state cell sets a clip and transform
 * and lets Paint replay that picture's full-size drawing code. DrawLogo draws the icon image on
 * its own. Draw returns null for an unknown name, a non-positive percent, a surface that cannot be
 * made or a cairo error.
 */
#include "skin_art.h"

#include "paint_kit.h"

#include <algorithm>

namespace skinpack {

// Built once on first call, so the pointers Find returns into it stay valid for the rest of the
// program.
const std::vector<ImageSpec>& SkinArt::Catalogue() {
  static const std::vector<ImageSpec> specs = {
      {"page_home.png", 600, 400, 1},     {"page_install.png", 600, 400, 1},
      {"page_finished.png", 600, 400, 1}, {"page_home_chs.png", 600, 400, 1},
      {"btn_close.png", 14, 56, 4},       {"btn_dlgclose.png", 14, 56, 4},
      {"btn_setup.png", 160, 160, 4},     {"btn_startrun.png", 160, 160, 4},
      {"btn_alter.png", 74, 128, 4},      {"btn_Browser.png", 74, 128, 4},
      {"btn_dlgyes.png", 96, 128, 4},     {"btn_dlgno.png", 96, 128, 4},
      {"common_choose.png", 15, 120, 8},  {"checkbox.png", 15, 120, 8},
      {"pro_bk.png", 520, 10, 1},         {"pro_loading.png", 520, 10, 1},
      {"png_question.png", 48, 48, 1},    {"png_message.png", 48, 48, 1},
      {"logo.png", 256, 256, 1},  // the single image inside logo.ico
  };
  return specs;
}

// Linear search by exact, case-sensitive name; null when absent.
const ImageSpec* SkinArt::Find(const std::string& name) {
  for (const ImageSpec& picture : Catalogue())
    if (picture.name == name) return &picture;
  return nullptr;
}

SurfacePtr SkinArt::DrawLogo(int size) {
  SurfacePtr surface = NewImage(size, size);
  if (!surface) return nullptr;
  ContextPtr cr(cairo_create(surface.get()));
  // Small icons use every pixel; large ones keep the usual breathing room around the tile.
  const double margin = size >= 64 ? size / 32.0 : 0;
  PaintKit::Logo(cr.get(), margin, margin, size - 2 * margin, false);
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The context is released before the flush, so the surface is handed back with no context still
  // drawing on it.
  cr.reset();
  cairo_surface_flush(surface.get());
  return surface;
}

SurfacePtr SkinArt::Draw(const std::string& name) { return Draw(name, 100); }

int SkinArt::ScaledLength(int length, int percent) {
  // Widened to long long so the product cannot overflow int. For example, 14 at 125 is 1750, and
  // (1750 + 50) / 100 gives 18; -1750 gives -18, so halves round away from zero.
  const long long p = static_cast<long long>(length) * percent;
  return static_cast<int>(p >= 0 ? (p + 50) / 100 : -((-p + 50) / 100));
}

const std::vector<int>& SkinArt::VariantScales() {
  static const std::vector<int> scales = {125, 150, 200};
  return scales;
}

std::string SkinArt::VariantName(const std::string& name, int percent) {
  // Every dot is replaced, so a name with two dots gets the marker twice.
  const std::string insert = "@" + std::to_string(percent) + ".";
  std::string out;
  for (char c : name) {
    if (c == '.')
      out += insert;
    else
      out += c;
  }
  return out;
}

SurfacePtr SkinArt::Draw(const std::string& name, int percent) {
  const ImageSpec* picture = Find(name);
  if (!picture || percent <= 0) return nullptr;
  // The logo has no scaled variants, so any percent other than 100 yields null.
  if (name == "logo.png") return percent == 100 ? DrawLogo(picture->width) : nullptr;
  const int cellH = picture->height / picture->cells;
  const int width = ScaledLength(picture->width, percent);
  const int scaledCellH = ScaledLength(cellH, percent);
  // The last cell may end a row below the scaled full height: its top is rounded on its own.
  const int height = std::max(ScaledLength(picture->height, percent),
                              ScaledLength((picture->cells - 1) * cellH, percent) + scaledCellH);
  SurfacePtr surface = NewImage(width, height);
  if (!surface) return nullptr;
  ContextPtr cr(cairo_create(surface.get()));
  cairo_t* c = cr.get();
  for (int cell = 0; cell < picture->cells; ++cell) {
    // Every cell is drawn on its own, mapped onto its scaled rectangle; the clip keeps the
    // neighbouring cells the same drawing produces out of it.
    cairo_save(c);
    // This moves to the cell's scaled top, clips to its scaled rectangle, stretches source pixels
    // onto it, then shifts back by the cell's unscaled top. Paint, which draws the whole strip at
    // catalogue size, thus lands this cell exactly in place.
    cairo_translate(c, 0, ScaledLength(cell * cellH, percent));
    cairo_rectangle(c, 0, 0, width, scaledCellH);
    cairo_clip(c);
    cairo_scale(c, static_cast<double>(width) / picture->width,
                static_cast<double>(scaledCellH) / cellH);
    cairo_translate(c, 0, -cell * cellH);
    const bool painted = Paint(c, *picture);
    cairo_restore(c);
    // Checked only after the restore, so the save/restore pairs stay balanced even when drawing
    // fails.
    if (!painted) return nullptr;
  }
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS) return nullptr;
  cr.reset();
  cairo_surface_flush(surface.get());
  return surface;
}

bool SkinArt::Paint(cairo_t* c, const ImageSpec& picture) {
  const std::string& name = picture.name;
  // Integer division gives the per-state height that the button strips lay their faces out by.
  const int cellH = picture.height / picture.cells;
  if (name == "page_home.png")
    DrawPage(c, Page::Home);
  else if (name == "page_home_chs.png")
    DrawPage(c, Page::HomeChinese);
  else if (name == "page_install.png")
    DrawPage(c, Page::Install);
  else if (name == "page_finished.png")
    DrawPage(c, Page::Finished);
  else if (name == "btn_close.png" || name == "btn_dlgclose.png")
    DrawCloseStrip(c);
  else if (name == "btn_setup.png")
    DrawButtonStrip(c, picture.width, cellH, ButtonStyle::Light);
  else if (name == "btn_startrun.png" || name == "btn_dlgno.png" || name == "btn_Browser.png")
    DrawButtonStrip(c, picture.width, cellH, ButtonStyle::Filled);
  else if (name == "btn_alter.png")
    DrawButtonStrip(c, picture.width, cellH, ButtonStyle::Hairline);
  else if (name == "btn_dlgyes.png")
    DrawButtonStrip(c, picture.width, cellH, ButtonStyle::Outline);
  else if (name == "common_choose.png")
    DrawCheckStrip(c, CheckStyle::OnBlue);
  else if (name == "checkbox.png")
    DrawCheckStrip(c, CheckStyle::OnPaper);
  else if (name == "pro_bk.png")
    DrawTrack(c, picture.width, picture.height);
  else if (name == "pro_loading.png")
    DrawFill(c, picture.width, picture.height);
  else if (name == "png_question.png")
    DrawRoundIcon(c, picture.width, Glyph::Question);
  else if (name == "png_message.png")
    DrawRoundIcon(c, picture.width, Glyph::Message);
  // A name with no branch, such as logo.png, draws nothing and reports only the context status.
  return cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

}  // namespace skinpack
