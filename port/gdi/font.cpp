/*
 * Turns a font request into a Pango font description and measures text with it through the calling
 * thread's FontSystem. The constructor settles the description once, and searches for the size
 * when a positive height asks for a whole cell. metrics() measures once and caches the result,
 * while Extent, Abc and ResolvedFamily work afresh on every call. CellOf gives both the size
 * search and the metrics their ascent and descent, so the two agree on what a cell is.
 */
#include "port/gdi/font.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "port/gdi/font_system.h"
#include "port/gdi/text_utf8.h"

namespace port::gdi {
namespace {

// Upper bound in pixels for both a negative em and a positive cell height; it keeps em *
// PANGO_SCALE well inside an int.
constexpr int kMaxFontPixels = 4096;

constexpr int kDefaultEm = 12;
constexpr size_t kMaxFaceChars = 31;
constexpr const char* kDefaultFace = "MS Shell Dlg";

// Pango's font of a description in the calling thread's map; the caller unrefs it.
PangoFont* LoadFont(const PangoFontDescription* description, bool antialias) {
  FontSystem& system = FontSystem::Current();
  return pango_font_map_load_font(system.font_map(), system.context(antialias), description);
}

// Ascent and descent of the font as drawn (hinted, whole pixels).
bool CellOf(const PangoFontDescription* description, bool antialias, int* ascent, int* descent,
            cairo_font_extents_t* all) {
  // Prefers cairo's scaled-font extents, which carry hinting, and falls back to Pango's metrics
  // when the font is not a cairo font or its scaled font failed.
  PangoFont* font = LoadFont(description, antialias);
  if (font == nullptr) return false;
  bool ok = false;
  if (PANGO_IS_CAIRO_FONT(font)) {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled != nullptr && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_extents(scaled, all);
      *ascent = static_cast<int>(std::lround(all->ascent));
      *descent = static_cast<int>(std::lround(all->descent));
      ok = true;
    }
  }
  // In the fallback, PANGO_PIXELS rounds Pango units to whole pixels, and setting height to ascent
  // + descent makes metrics() report an external leading of 0.
  if (!ok) {
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    *ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    *descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    all->ascent = *ascent;
    all->descent = *descent;
    all->height = *ascent + *descent;
    all->max_x_advance = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    ok = true;
  }
  g_object_unref(font);
  return ok;
}

// Returns the thread's shared layout for the font's antialias mode, owned by FontSystem; it is
// valid only until the next SetUp or Layout call on this thread, so callers read it at once.
PangoLayout* SetUp(const Font& font, const TextUtf8& utf8) {
  PangoLayout* layout = FontSystem::Current().Layout(font.antialias());
  pango_layout_set_font_description(layout, font.description());
  pango_layout_set_text(layout, utf8.bytes().data(), static_cast<int>(utf8.bytes().size()));
  return layout;
}

}  // namespace

Font::Font(FontRequest request) : request_(std::move(request)) {
  if (request_.face.size() > kMaxFaceChars) request_.face.resize(kMaxFaceChars);
  description_ = pango_font_description_new();
  if (request_.face.empty()) {
    pango_font_description_set_family(description_, kDefaultFace);
  } else {
    TextUtf8 face(request_.face.data(), request_.face.size());
    pango_font_description_set_family(description_, face.bytes().c_str());
  }
  // A weight of 0 or below means normal 400; others are clamped, so 50 becomes 100 and 1200
  // becomes 1000.
  int weight = request_.weight <= 0 ? 400 : std::clamp(request_.weight, 100, 1000);
  pango_font_description_set_weight(description_, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description_,
                                   request_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Pango counts in 1/1024 pixels, so an em past 2^21 pixels overflows its int; no screen needs
  // a font taller than this bound, which a request from markup cannot pass.
  const int em = request_.height < 0 ? static_cast<int>(std::min<int64_t>(-int64_t{request_.height}, kMaxFontPixels))
                                     : kDefaultEm;
  // This em is final for a negative or zero height; for a positive height it is only the start
  // that the search below replaces.
  pango_font_description_set_absolute_size(description_, em * PANGO_SCALE);
  if (request_.height > 0) {
    // A positive height asks for the whole cell (ascent + descent). Hinting rounds the cell in
    // steps, so search for the largest em whose cell still fits.
    auto cell_of = [this](double size) {
      pango_font_description_set_absolute_size(description_, size * PANGO_SCALE);
      int ascent = 0, descent = 0;
      cairo_font_extents_t all{};
      return CellOf(description_, antialias(), &ascent, &descent, &all) ? ascent + descent : -1;
    };
    // Eight halvings narrow the range to 1/256 of its start. For a height of 16, hi starts at 16
    // and the first probe is 8.5; if that cell is 10 pixels, lo becomes 8.5 and the next probe is
    // 12.25.
    double lo = 1.0, hi = std::min(request_.height, kMaxFontPixels);
    for (int step = 0; step < 8; ++step) {
      const double mid = (lo + hi) / 2;
      const int cell = cell_of(mid);
      // If a probe cannot be measured, the search stops and keeps the last em known to fit, or 1
      // pixel if none was found.
      if (cell < 0) break;
      (cell <= request_.height ? lo : hi) = mid;
    }
    pango_font_description_set_absolute_size(description_, lo * PANGO_SCALE);
  }
}

Font::~Font() { pango_font_description_free(description_); }

const FontMetrics& Font::metrics() const {
  // call_once makes concurrent first calls measure once; metrics_ is mutable so this const method
  // can fill it.
  std::call_once(measured_, [this] {
    FontMetrics m;
    int ascent = 0, descent = 0;
    cairo_font_extents_t all{};
    if (CellOf(description_, antialias(), &ascent, &descent, &all)) {
      m.ascent = ascent;
      m.descent = descent;
      m.height = ascent + descent;
      // The description holds an absolute size in Pango units, so dividing by PANGO_SCALE gives
      // the em in pixels; a 12-pixel em with a 14-pixel cell gives an internal leading of 2.
      int em = static_cast<int>(std::lround(
          static_cast<double>(pango_font_description_get_size(description_)) / PANGO_SCALE));
      m.internal_leading = std::max(0, m.height - em);
      m.external_leading = std::max(0, static_cast<int>(std::lround(all.height)) - m.height);
      m.max_char_width = static_cast<int>(std::lround(all.max_x_advance));
    }
    m.ave_char_width = Extent(L"x", 1);
    m.max_char_width = std::max(m.max_char_width, m.ave_char_width);
    m.weight = static_cast<int>(pango_font_description_get_weight(description_));
    m.italic = request_.italic;
    metrics_ = m;
  });
  return metrics_;
}

std::string Font::ResolvedFamily() const {
  PangoFont* font = LoadFont(description_, antialias());
  if (font == nullptr) return {};
  PangoFontDescription* actual = pango_font_describe(font);
  const char* family = pango_font_description_get_family(actual);
  std::string result = family != nullptr ? family : "";
  pango_font_description_free(actual);
  g_object_unref(font);
  return result;
}

int Font::Extent(const wchar_t* text, size_t count) const {
  if (count == 0) return 0;
  TextUtf8 utf8(text, count);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(SetUp(*this, utf8), nullptr, &logical);
  return logical.width;
}

CharAbc Font::Abc(wchar_t ch) const {
  TextUtf8 utf8(&ch, 1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(SetUp(*this, utf8), &ink, &logical);
  CharAbc abc;
  // A glyph with no ink has its whole advance as b and zero bearings.
  if (ink.width <= 0) {
    abc.b = static_cast<unsigned>(std::max(0, logical.width));
    return abc;
  }
  // Bearings are measured from the logical box: with logical x 0 and width 8, and ink x 1 and
  // width 5, a is 1 and c is 2; either can be negative.
  abc.a = ink.x - logical.x;
  abc.b = static_cast<unsigned>(ink.width);
  abc.c = logical.width - abc.a - ink.width;
  return abc;
}

PangoAttrList* Font::NewDecorations() const {
  if (!request_.underline && !request_.strike_out) return nullptr;
  PangoAttrList* attrs = pango_attr_list_new();
  if (request_.underline) {
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if (request_.strike_out) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  return attrs;
}

}  // namespace port::gdi
