// The GDI+ string subset on Pango: fonts taken from GDI fonts, string formats, and strings drawn
// and measured in a layout rectangle. Unlike the GDI's text, the brush's alpha blends the glyphs
// over the target, so text on a layered window's transparent pixels keeps its coverage as alpha.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cwchar>

#include "port/gdi/device_context.h"
#include "port/gdi/font_object.h"
#include "port/gdi/font_system.h"
#include "port/gdi/text_utf8.h"
#include "port/include/gdiplus_lite.h"

namespace Gdiplus {
namespace {

// Returns the share of the spare space that goes before the text: 0 for near, 0.5 for center, 1
// for far, and 0 for any other value. For example, a 100-pixel box holding 40 pixels of centred
// text starts it (100 - 40) * 0.5 = 30 pixels in.
double Factor(StringAlignment align) {
  switch (align) {
    case StringAlignmentCenter:
      return 0.5;
    case StringAlignmentFar:
      return 1.0;
    default:
      return 0.0;
  }
}

// Pango only uses this alignment to place each line inside a width the layout has been given; far
// maps to right.
PangoAlignment PangoAlign(StringAlignment align) {
  switch (align) {
    case StringAlignmentCenter:
      return PANGO_ALIGN_CENTER;
    case StringAlignmentFar:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_LEFT;
  }
}

// Both single-bit hints turn antialiasing off, the system default uses the font's own setting, and
// every other hint turns it on.
bool Antialias(TextRenderingHint hint, const port::gdi::Font& font) {
  switch (hint) {
    case TextRenderingHintSingleBitPerPixelGridFit:
    case TextRenderingHintSingleBitPerPixel:
      return false;
    case TextRenderingHintSystemDefault:
      return font.antialias();
    default:
      return true;
  }
}

// One string laid out by Pango in the thread's shared layout (the next user's Layout() resets
// what this one sets).
class StringLayout {
 public:
  // Converts the UTF-16 text to UTF-8 and configures the shared layout. It then works out where
  // the block goes from Pango's logical extents, so Box() and the origins can be read without
  // laying the text out again.
  StringLayout(const port::gdi::Font& font, bool antialias, const WCHAR* text, INT length,
               const RectF& rect, const StringFormat& format) {
    // A negative length means the text runs to its first null character.
    const size_t count = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    port::gdi::TextUtf8 utf8(text, count);
    layout_ = port::gdi::FontSystem::Current().Layout(antialias);
    pango_layout_set_single_paragraph_mode(layout_, FALSE);
    pango_layout_set_font_description(layout_, font.description());
    pango_layout_set_text(layout_, utf8.bytes().data(), static_cast<int>(utf8.bytes().size()));

    // NewDecorations may return null, meaning no extra attributes. The layout keeps its own
    // reference to the list, so the one held here is released at once.
    if (PangoAttrList* attrs = font.NewDecorations()) {
      pango_layout_set_attributes(layout_, attrs);
      pango_attr_list_unref(attrs);
    }

    const INT flags = format.GetFormatFlags();
    const bool wrap = (flags & StringFormatFlagsNoWrap) == 0;
    const StringTrimming trimming = format.GetTrimming();
    const bool ellipsis = trimming == StringTrimmingEllipsisCharacter ||
                          trimming == StringTrimmingEllipsisWord ||
                          trimming == StringTrimmingEllipsisPath;
    // A zero or negative size leaves that direction unbounded.
    const bool bounded_width = rect.Width > 0;
    const bool bounded_height = rect.Height > 0;
    // Pango trims a paragraph to one line unless a height lets it keep more; a wrapping layout
    // without a height has nothing to trim.
    const bool trim = ellipsis && bounded_width && (!wrap || bounded_height);
    // The width goes to Pango only when lines must wrap or be shortened. A non-wrapping string
    // with no trimming keeps its natural width and is placed as a block by the code below.
    width_set_ = bounded_width && (wrap || trim);
    if (width_set_) {
      pango_layout_set_width(layout_, static_cast<int>(rect.Width * PANGO_SCALE));
      pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    if (trim) {
      pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
      // Without wrapping no height is given, so each line is shortened to the width on its own.
      if (wrap) pango_layout_set_height(layout_, static_cast<int>(rect.Height * PANGO_SCALE));
    }
    pango_layout_set_alignment(layout_, PangoAlign(format.GetAlignment()));

    PangoRectangle logical;
    // Logical extents are in Pango units; dividing by PANGO_SCALE gives pixels.
    pango_layout_get_extents(layout_, nullptr, &logical);
    width_ = static_cast<double>(logical.width) / PANGO_SCALE;
    height_ = static_cast<double>(logical.height) / PANGO_SCALE;
    const double width = bounded_width ? rect.Width : 0;
    const double height = bounded_height ? rect.Height : 0;
    // With a width Pango places each line itself; otherwise the block is placed around X.
    origin_x_ = width_set_ ? rect.X : rect.X + (width - width_) * Factor(format.GetAlignment());
    // logical.x is the offset Pango gave the lines inside the set width, so the measured box
    // starts where the text starts rather than at the rectangle's left edge.
    box_x_ = width_set_ ? rect.X + static_cast<double>(logical.x) / PANGO_SCALE : origin_x_;
    // Vertical placement always uses the block's height. With no height bound the block sits
    // below, around or above Y, depending on the line alignment.
    origin_y_ = rect.Y + (height - height_) * Factor(format.GetLineAlignment());
  }

  StringLayout(const StringLayout&) = delete;
  StringLayout& operator=(const StringLayout&) = delete;

  // The layout is shared by the thread, so it is only valid until the next StringLayout is built.
  PangoLayout* layout() const { return layout_; }
  RectF Box() const { return RectF(static_cast<REAL>(box_x_), static_cast<REAL>(origin_y_),
                                   static_cast<REAL>(width_), static_cast<REAL>(height_)); }
  double origin_x() const { return origin_x_; }
  double origin_y() const { return origin_y_; }

 private:
  PangoLayout* layout_ = nullptr;
  bool width_set_ = false;
  double width_ = 0;
  double height_ = 0;
  double origin_x_ = 0;
  double origin_y_ = 0;
  double box_x_ = 0;
};

// Gives null for a null Font or one whose handle did not resolve to a font object, which the
// callers reject as InvalidParameter.
const port::gdi::Font* FontOf(const Font* font) {
  if (font == nullptr || !font->object()) return nullptr;
  return &font->object()->font();
}

}  // namespace

// Uses the font currently selected into the DC.
Font::Font(HDC hdc) : font_(port::gdi::FontObject::ForDC(hdc)) {}

// A null HFONT falls back to the DC's selected font.
Font::Font(HDC hdc, HFONT hfont)
    : font_(hfont != nullptr ? port::gdi::GdiObjects::Get<port::gdi::FontObject>(hfont)
                             : port::gdi::FontObject::ForDC(hdc)) {}

Font::~Font() = default;

REAL Font::GetSize() const {
  // Returns 0 when the handle did not resolve; otherwise the Pango size divided by PANGO_SCALE.
  if (!font_) return 0;
  return static_cast<REAL>(pango_font_description_get_size(font_->font().description())) /
         PANGO_SCALE;
}

// A function-local static: it is built once and the same pointer is returned to every caller.
const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat format;
  return &format;
}

// Typographic formats set NoClip, which makes DrawString skip its clip, and they turn trimming
// off, so the text is never ellipsized.
const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat format = [] {
    StringFormat f(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                   StringFormatFlagsNoClip);
    f.SetTrimming(StringTrimmingNone);
    return f;
  }();
  return &format;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const RectF& layoutRect, const StringFormat* stringFormat,
                            const Brush* brush) {
  const port::gdi::Font* gdi_font = FontOf(font);
  if (string == nullptr || gdi_font == nullptr || brush == nullptr) return InvalidParameter;
  auto dc = port::gdi::DeviceContext::From(hdc_);
  if (!dc) return InvalidParameter;
  cairo_t* cr = dc->Cairo();
  if (cr == nullptr) return Ok;  // a memory DC without a bitmap draws nothing
  const Color color = brush->GetColor();
  // A fully transparent brush would draw nothing, so the text is not laid out at all.
  if (color.GetA() == 0) return Ok;
  const StringFormat& format =
      stringFormat != nullptr ? *stringFormat : *StringFormat::GenericDefault();
  StringLayout text(*gdi_font, Antialias(text_hint_, *gdi_font), string, length, layoutRect,
                    format);

  // The save and restore pair undoes the clip and source for later drawing on the same DC.
  cairo_save(cr);
  if ((format.GetFormatFlags() & StringFormatFlagsNoClip) == 0) {
    // Unbounded directions stay unclipped.
    constexpr double kFar = 1 << 24;
    const double x = layoutRect.Width > 0 ? layoutRect.X : -kFar;
    const double y = layoutRect.Height > 0 ? layoutRect.Y : -kFar;
    const double w = layoutRect.Width > 0 ? layoutRect.Width : 2 * kFar;
    const double h = layoutRect.Height > 0 ? layoutRect.Height : 2 * kFar;
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
  }
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                        color.GetA() / 255.0);
  // Whole-pixel origins keep glyph stems on the pixel grid, as the GDI's text does.
  cairo_move_to(cr, std::round(text.origin_x()), std::round(text.origin_y()));
  pango_cairo_show_layout(cr, text.layout());
  cairo_restore(cr);
  // Marks the DC as drawn into after Cairo has finished with it.
  dc->Touched();
  return Ok;
}

// Builds the same StringLayout as DrawString with the same antialiasing, so the measured box
// matches what would be drawn. It does not touch the DC and applies no clip.
Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, const StringFormat* stringFormat,
                               RectF* boundingBox) const {
  const port::gdi::Font* gdi_font = FontOf(font);
  if (string == nullptr || gdi_font == nullptr || boundingBox == nullptr) return InvalidParameter;
  const StringFormat& format =
      stringFormat != nullptr ? *stringFormat : *StringFormat::GenericDefault();
  StringLayout text(*gdi_font, Antialias(text_hint_, *gdi_font), string, length, layoutRect,
                    format);
  *boundingBox = text.Box();
  return Ok;
}

}  // namespace Gdiplus
