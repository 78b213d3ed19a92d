/*
 * Lays out every catalogue picture on one review PNG. The 600-wide pages go first, two per row.
 * All other pictures follow in wrapping rows of padded boxes, enlarged by ScaleFor. Render first
 * walks SkinArt::Catalogue twice to build a list of Placed positions, because the sheet height
 * must be known before the surface can be created. It then draws, for each item, its labels,
 * backdrop, picture and dashed cell separators, and writes the file.
 */
#include "contact_sheet.h"

#include "cairo_handles.h"
#include "paint_kit.h"
#include "skin_art.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace skinpack {

namespace {

constexpr int kMargin = 24;
// Two 600-pixel pages with a margin on the left, between them and on the right: 1200 + 72 = 1272
// pixels.
constexpr int kSheetWidth = 600 * 2 + kMargin * 3;
constexpr int kLabelHeight = 34;

struct GObjectRelease {
  void operator()(void* p) const { g_object_unref(p); }
};

// Each call builds a fresh Pango layout, released by GObjectRelease at scope end, and draws the
// text with its top-left corner at (x, y).
void Label(cairo_t* cr, const std::string& text, double x, double y, const char* font,
           Rgba colour) {
  std::unique_ptr<PangoLayout, GObjectRelease> layout(pango_cairo_create_layout(cr));
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  cairo_move_to(cr, x, y);
  PaintKit::SetColor(cr, colour);
  pango_cairo_show_layout(cr, layout.get());
}

// Pictures drawn over the blue band are shown on that blue; the rest on white.
bool OnBlue(const std::string& name) {
  return name == "btn_close.png" || name == "btn_dlgclose.png" || name == "btn_setup.png" ||
         name == "common_choose.png";
}

// Enlarges small pictures so their pixels stay readable: 16 wide is shown at 4x, 100 wide at 2x,
// 200 wide at 1x.
int ScaleFor(const ImageSpec& shown) {
  if (shown.width <= 20) return 4;
  if (shown.width <= 160) return 2;
  return 1;
}

// x and y are the top-left corner of the picture box; its labels sit kLabelHeight above it. Pages
// use a fixed 600 x 400 box.
struct Placed {
  const ImageSpec* shown;
  int x, y, scale, boxW, boxH;
};

}  // namespace

bool ContactSheet::Render(const std::string& path, std::string& error) {
  constexpr int kPad = 12;
  std::vector<Placed> items;

  // Pages: two per row at full size.
  int y = 56;
  int column = 0;
  for (const ImageSpec& shown : SkinArt::Catalogue()) {
    if (shown.width != 600) continue;
    const int x = kMargin + column * (600 + kMargin);
    items.push_back({&shown, x, y + kLabelHeight, 1, 600, 400});
    if (++column == 2) {
      column = 0;
      y += kLabelHeight + 400 + kMargin;
    }
  }
  // Closes a row holding a single page so the flowing pictures start below it.
  if (column != 0) y += kLabelHeight + 400 + kMargin;

  // Everything else flows left to right, wrapping, each on a padded backdrop.
  int x = kMargin;
  int rowHeight = 0;
  for (const ImageSpec& shown : SkinArt::Catalogue()) {
    if (shown.width == 600) continue;
    const int scale = ScaleFor(shown);
    // Boxes are at least 150 wide so their labels fit. For example, a 16 x 16 picture at 4x gives
    // 64 + 24 = 88, which is widened to 150.
    const int boxW = std::max(shown.width * scale + 2 * kPad, 150);
    const int boxH = shown.height * scale + 2 * kPad;
    // Wraps when the box would pass the right margin, at 1272 - 24 = 1248.
    if (x + boxW > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    items.push_back({&shown, x, y + kLabelHeight, scale, boxW, boxH});
    x += boxW + kMargin;
    // Tracks the tallest label plus box in the current row, so the next row clears all of them.
    rowHeight = std::max(rowHeight, kLabelHeight + boxH);
  }
  // When there are no small pictures, rowHeight is 0 and y already includes the closed page rows.
  const int height = y + rowHeight + kMargin;

  SurfacePtr sheet = NewImage(kSheetWidth, height);
  if (!sheet) {
    error = "cannot create the sheet image";
    return false;
  }
  ContextPtr holder(cairo_create(sheet.get()));
  cairo_t* cr = holder.get();
  PaintKit::SetColor(cr, Hex(0xECEFF3));
  cairo_paint(cr);
  Label(cr, "Vexla for iOS installer skin", kMargin, 16, "DejaVu Sans Bold 13", Hex(0x222222));

  for (const Placed& item : items) {
    const ImageSpec& shown = *item.shown;
    std::string details = std::to_string(shown.width) + " x " + std::to_string(shown.height);
    if (shown.cells > 1) details += ", " + std::to_string(shown.cells) + " states";
    if (item.scale > 1) details += ", shown x" + std::to_string(item.scale);
    const bool isIcon =
        shown.name == "logo.png";  // stored in the skin as the single image of logo.ico
    Label(cr, isIcon ? "logo.ico" : shown.name, item.x, item.y - kLabelHeight, "DejaVu Sans Bold 9",
          Hex(0x222222));
    Label(cr, details, item.x, item.y - kLabelHeight + 15, "DejaVu Sans 8", Hex(0x555555));

    SurfacePtr picture = SkinArt::Draw(shown.name);
    if (!picture) {
      error = "cannot draw " + shown.name;
      return false;
    }
    const bool page = shown.width == 600;
    if (!page) {
      PaintKit::RoundedRect(cr, item.x, item.y, item.boxW, item.boxH, 6);
      if (OnBlue(shown.name))
        PaintKit::SetLinear(cr, item.x, item.y, Hex(palette::kHeroTop), item.x, item.y + item.boxH,
                            Hex(palette::kHeroBottom));
      else
        PaintKit::SetColor(cr, Hex(0xFFFFFF));
      cairo_fill(cr);
    }
    cairo_save(cr);
    // Centres the scaled picture in its box: with boxW 150 and a 64-pixel picture, it starts 43
    // pixels in (integer division).
    const double px = page ? item.x : item.x + (item.boxW - shown.width * item.scale) / 2;
    const double py = page ? item.y : item.y + kPad;
    cairo_translate(cr, px, py);
    cairo_scale(cr, item.scale, item.scale);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    // Nearest-neighbour filtering keeps enlarged pixels as sharp blocks instead of blurring them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // Restoring drops the translate and scale, so the next item's labels and backdrop are drawn
    // unscaled.
    cairo_restore(cr);

    // Thin separators between the states of a strip.
    if (shown.cells > 1) {
      // Height of one state in sheet pixels. For example, a 160-tall strip with 4 cells at 2x
      // gives 80.
      const double cell = static_cast<double>(shown.height) / shown.cells * item.scale;
      cairo_set_line_width(cr, 1);
      static const double kDash[] = {3, 3};
      cairo_set_dash(cr, kDash, 2, 0);
      PaintKit::SetColor(cr, OnBlue(shown.name) ? Hex(0xFFFFFF, 0.35) : Hex(0x000000, 0.15));
      for (int i = 1; i < shown.cells; ++i) {
        // Flooring and adding 0.5 centres the 1-pixel line on a pixel row, so it stays crisp.
        const double ly = std::floor(py + i * cell) + 0.5;
        cairo_move_to(cr, item.x + 4, ly);
        cairo_line_to(cr, item.x + item.boxW - 4, ly);
      }
      cairo_stroke(cr);
      // Clears the dash so the context carries no dash pattern into later strokes.
      cairo_set_dash(cr, nullptr, 0, 0);
    }
  }

  // The context is destroyed before the surface is flushed and written, so all drawing has reached
  // the image.
  holder.reset();
  cairo_surface_flush(sheet.get());
  if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace skinpack
