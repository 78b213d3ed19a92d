/*
 * Renders a review PNG of the four installer pages and the exit dialog, with Chinese in the left
 * column and English in the right. Render translates and clips to one cell at a time and calls a
 * composer function for it. Each composer paints skin pictures through Picture or SlicedButton and
 * overlays strings from a Texts table through Text, at fixed coordinates. Text measures each Pango
 * layout to align it and returns the width, which lets composers place strings next to each other.
 * Every helper draws its picture afresh with SkinArt::Draw and releases the surface when it
 * returns.
 */
#include "page_mockup.h"

#include "cairo_handles.h"
#include "paint_kit.h"
#include "skin_art.h"

#include <pango/pangocairo.h>

#include <memory>

namespace skinpack {

namespace {

struct GObjectRelease {
  void operator()(void* p) const { g_object_unref(p); }
};

enum Align { kLeft, kCentre, kRight };

// One caption per field. Both tables below are filled by position, so their strings must follow
// this field order.
struct Texts {
  const char* appName;
  const char* install;
  const char* agree;
  const char* licence;
  const char* installTo;
  const char* alter;
  const char* tips[3];
  const char* installing;
  const char* tooSlow;
  const char* offline;
  const char* completed;
  const char* finishedTip;
  const char* runNow;
  const char* reinstall;
  const char* failed;
  const char* offlinePackage;
  const char* title;
  const char* question;
  const char* yes;
  const char* no;
};

const Texts kEnglish = {
    "Vexla for iOS",
    "Install Now",
    "I have read and agree",
    "<User License Agreement>",
    "Install to:",
    "Alter",
    {"Clean up data to make room for your device", "Clean up cache and improve speed of the device",
     "Multiple data erasing modes to fully guarantee data security"},
    "Installing,please wait...",
    "Installation is too slow?",
    "Download offline package",
    "Installation Complete",
    "imple to use, easy to use",
    "Run now",
    "Re-install",
    "installation failed",
    "Offline package",
    "Tips",
    "Are you sure to exit?",
    "YES",
    "NO"};

const Texts kChinese = {"Vexla iOS清理大师",
                        "立即安装",
                        "我已阅读并同意",
                        "《用户使用许可协议》",
                        "安装到：",
                        "更改",
                        {"清理数据，为您的设备腾出空间", "清理缓存，提升设备运行速度",
                         "多种数据擦除模式，全面保障数据安全"},
                        "正在安装中，请稍等...",
                        "安装速度太慢？",
                        "下载离线安装包",
                        "安装完成",
                        "简单易用、轻松上手",
                        "立即体验",
                        "重新安装",
                        "安装失败",
                        "离线安装包",
                        "提示",
                        "您确定要退出安装吗？",
                        "是",
                        "否"};

using LayoutPtr = std::unique_ptr<PangoLayout, GObjectRelease>;

// The font size is absolute, in pixels (px * PANGO_SCALE), so px is a pixel em and does not depend
// on DPI. The underline attribute spans the whole text.
LayoutPtr MakeLayout(cairo_t* cr, const char* utf8, int px, bool underline) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_text(layout.get(), utf8, -1);
  if (underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout.get(), attrs);
    // The layout keeps its own reference to the attribute list, so releasing it here is fine.
    pango_attr_list_unref(attrs);
  }
  return layout;
}

// Measures only; the temporary layout is released as soon as the width has been read.
int TextWidth(cairo_t* cr, const char* utf8, int px) {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(MakeLayout(cr, utf8, px, false).get(), &w, &h);
  return w;
}

// Draws text with an em of px pixels, vertically centred in [top, top + height); returns its width.
int Text(cairo_t* cr, const char* utf8, double x, double top, double height, int px,
         std::uint32_t rgb, Align align = kLeft, bool underline = false) {
  LayoutPtr layout = MakeLayout(cr, utf8, px, underline);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  // For kCentre, x is the centre point; for kRight, x is the right edge. For example, a 120-wide
  // text centred at 300 starts at 240.
  if (align == kCentre)
    x -= w / 2.0;
  else if (align == kRight)
    x -= w;
  // Centres the layout's height in the band: a 28-tall text in a 40-tall band starts 6 pixels
  // down.
  cairo_move_to(cr, x, top + (height - h) / 2.0);
  PaintKit::SetColor(cr, Hex(rgb));
  pango_cairo_show_layout(cr, layout.get());
  return w;
}

// Shows one horizontal band of a vertical strip. It clips to the picture's width and cellH at (x,
// y), then shifts the source up by cellY. For example, cellY 60 with cellH 15 shows rows 60 to 74.
// cellH 0 shows the whole image.
void Picture(cairo_t* cr, const std::string& name, double x, double y, int cellY = 0,
             int cellH = 0) {
  SurfacePtr s = SkinArt::Draw(name);
  if (!s) return;
  const int w = cairo_image_surface_get_width(s.get());
  const int h = cellH ? cellH : cairo_image_surface_get_height(s.get());
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s.get(), x, y - cellY);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws one state of a button strip at width w, keeping 5-pixel ends unstretched.
void SlicedButton(cairo_t* cr, const std::string& name, double x, double y, double w, int cellH) {
  SurfacePtr s = SkinArt::Draw(name);
  if (!s) return;
  const double sw = cairo_image_surface_get_width(s.get());
  const double end = 5;
  const double mid = w - 2 * end;
  if (mid <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, end, cellH);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s.get(), x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, x + w - end, y, end, cellH);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s.get(), x + w - sw, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, x + end, y, mid, cellH);
  cairo_clip(cr);
  cairo_translate(cr, x + end, y);
  // The horizontal scale maps the inner source width onto mid: a 60-wide source drawn 136 wide
  // gives 126 / 50 = 2.52.
  cairo_scale(cr, mid / (sw - 2 * end), 1);
  // The -end offset makes source column 5 land at the start of the middle region.
  cairo_set_source_surface(cr, s.get(), -end, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Home(cairo_t* cr, const Texts& t) {
  Picture(cr, "page_home.png", 0, 0);
  Picture(cr, "btn_close.png", 566, 20, 0, 14);
  Text(cr, t.appName, 300, 162, 37, 26, 0xFFFFFF, kCentre);
  Picture(cr, "btn_setup.png", 220, 224, 0, 40);
  Text(cr, t.install, 300, 224, 40, 23, 0x0081FF, kCentre);
  Picture(cr, "common_choose.png", 20, 284, 60, 15);
  const int agreeW = Text(cr, t.agree, 38, 284, 20, 12, 0xB9B9B9);
  Text(cr, t.licence, 38 + agreeW, 284, 20, 12, 0xB9B9B9);
  const int labelW = Text(cr, t.installTo, 20, 344, 32, 15, 0x444444);
  // The folder box starts 10 pixels to the right of the measured label, so it moves with the
  // language.
  const double ex = 20 + labelW + 10;
  PaintKit::SetColor(cr, Hex(0xFFFFFF));
  cairo_rectangle(cr, ex, 330, 414, 60);
  cairo_fill(cr);
  PaintKit::SetColor(cr, Hex(0xD1D1D1));
  cairo_rectangle(cr, ex + 0.5, 330.5, 413, 59);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Text(cr, "C:\\Program Files (x86)\\mervox\\Vexla for iOS", ex + 9, 330, 60, 15, 0x444444);
  // The change button takes what the row has left after the fixed-width folder box.
  const double bx = ex + 414 + 10 + 20;
  // For example, an 80-wide label gives ex 110, bx 554 and a 26-pixel button.
  const double bw = 580 - bx;
  SlicedButton(cr, "btn_alter.png", bx, 344, bw, 32);
  Text(cr, t.alter, bx + bw / 2, 344, 32, 15, 0x666666, kCentre);
}

void Install(cairo_t* cr, const Texts& t) {
  Picture(cr, "page_install.png", 0, 0);
  Text(cr, t.appName, 54, 20, 18, 15, 0xFFFFFF);
  const double rows[3] = {104, 157, 209};
  for (int i = 0; i < 3; ++i) Text(cr, t.tips[i], 53, rows[i], 21, 15, 0xFFFFFF);
  Text(cr, t.installing, 40, 320, 18, 13, 0x444444);
  Text(cr, "33%", 560, 320, 18, 13, 0x0081FF, kRight);
  Picture(cr, "pro_bk.png", 40, 350);
  cairo_save(cr);
  // Clips the loading bar to 33% of 520, which is 171 pixels in integer arithmetic, matching the
  // "33%" caption.
  cairo_rectangle(cr, 40, 350, 520 * 33 / 100, 10);
  cairo_clip(cr);
  Picture(cr, "pro_loading.png", 40, 350);
  cairo_restore(cr);
  // The link is right-aligned at 560 first. Its returned width then lets the question end where
  // the link begins.
  const int offW = Text(cr, t.offline, 560, 370, 20, 12, 0x0081FF, kRight, true);
  Text(cr, t.tooSlow, 560 - offW, 370, 20, 12, 0x444444, kRight);
}

void Finished(cairo_t* cr, const Texts& t) {
  Picture(cr, "page_finished.png", 0, 0);
  Text(cr, t.appName, 54, 20, 18, 15, 0xFFFFFF);
  Text(cr, t.completed, 249, 118, 40, 28, 0xFFFFFF);
  Text(cr, t.finishedTip, 249, 158, 20, 14, 0xFFFFFF);
  Picture(cr, "btn_startrun.png", 220, 328, 0, 40);
  Text(cr, t.runNow, 300, 328, 40, 28, 0xFFFFFF, kCentre);
}

void Failed(cairo_t* cr, const Texts& t) {
  Picture(cr, "page_home.png", 0, 0);
  Text(cr, t.appName, 300, 162, 26, 26, 0xFFFFFF, kCentre);
  Picture(cr, "btn_setup.png", 220, 212, 0, 40);
  Text(cr, t.reinstall, 300, 212, 40, 23, 0x0081FF, kCentre);
  Text(cr, t.failed, 300, 315, 32, 23, 0xE74B3F, kCentre);
  Text(cr, t.offlinePackage, 300, 357, 32, 16, 0x0081FF, kCentre, true);
}

void Dialog(cairo_t* cr, const Texts& t) {
  PaintKit::SetColor(cr, Hex(0xFFFFFF));
  cairo_paint(cr);
  PaintKit::SetColor(cr, Hex(0x0081FF));
  cairo_rectangle(cr, 0, 0, 400, 36);
  cairo_fill(cr);
  Text(cr, t.title, 10, 7, 22, 16, 0xFFFFFF);
  Picture(cr, "btn_dlgclose.png", 376, 11, 0, 14);
  // Icon and question are centred together in the body (y 36..135).
  const int qw = TextWidth(cr, t.question, 16);
  // Centres the 48-pixel icon, a 10-pixel gap and the text together: a 200-wide question gives
  // left 71, with the text at 129.
  const double left = (400 - (48 + 10 + qw)) / 2.0;
  Picture(cr, "png_question.png", left, 61);
  Text(cr, t.question, left + 58, 61, 48, 16, 0x444444);
  Picture(cr, "btn_dlgyes.png", 174, 145, 0, 32);
  Text(cr, t.yes, 222, 145, 32, 16, 0x0081FF, kCentre);
  Picture(cr, "btn_dlgno.png", 290, 145, 0, 32);
  Text(cr, t.no, 338, 145, 32, 16, 0xFFFFFF, kCentre);
}

}  // namespace

bool PageMockup::Render(const std::string& path, std::string& error) {
  constexpr int kGap = 24;
  // 24 + 2 x 624 = 1272 wide, and 24 + 4 x 424 + 195 + 24 = 1939 tall, for four page rows and a
  // dialog row.
  const int width = kGap + 2 * (600 + kGap);
  const int height = kGap + 4 * (400 + kGap) + 195 + kGap;
  SurfacePtr sheet = NewImage(width, height);
  if (!sheet) {
    error = "cannot create the mock-up image";
    return false;
  }
  ContextPtr holder(cairo_create(sheet.get()));
  cairo_t* cr = holder.get();
  PaintKit::SetColor(cr, Hex(0xDADFE6));
  cairo_paint(cr);

  using Composer = void (*)(cairo_t*, const Texts&);
  const Composer pages[4] = {Home, Install, Finished, Failed};
  const Texts* languages[2] = {&kChinese, &kEnglish};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 2; ++col) {
      cairo_save(cr);
      cairo_translate(cr, kGap + col * (600 + kGap), kGap + row * (400 + kGap));
      // Rows 0 to 3 are pages; row 4 is the dialog, shifted 100 pixels to centre its 400-pixel
      // width in the 600-pixel cell.
      if (row < 4) {
        cairo_rectangle(cr, 0, 0, 600, 400);
        // The clip keeps each composer inside its cell. Dialog, for example, calls cairo_paint,
        // which would otherwise cover the whole sheet.
        cairo_clip(cr);
        pages[row](cr, *languages[col]);
      } else {
        cairo_translate(cr, 100, 0);
        cairo_rectangle(cr, 0, 0, 400, 195);
        cairo_clip(cr);
        Dialog(cr, *languages[col]);
      }
      cairo_restore(cr);
    }
  }
  // The context is destroyed before flushing and writing, as in the contact sheet.
  holder.reset();
  cairo_surface_flush(sheet.get());
  if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace skinpack
