#include "port/gdi/font_system.h"

#include <atomic>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>


namespace port::gdi {
namespace {

// Windows face names the skins and the system ask for, mapped onto installed families. Loaded into
// the process's configuration, so nothing is installed system-wide.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>微软雅黑</family>
    <prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>宋体</family>
    <prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>SimSun</family>
    <prefer><family>WenQuanYi Micro Hei</family><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS Shell Dlg</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Tahoma</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Segoe UI</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>Arial</family>
    <prefer><family>Liberation Sans</family><family>DejaVu Sans</family></prefer>
  </alias>
</fontconfig>
)";

// The process's current configuration, which pango and cairo also use: a private one would be a
// second full parse of the system's configuration and font caches at start-up. It is loaded here,
// before the first font map exists, so pango's own initialisation finds it ready.
FcConfig* SharedConfig() {
  static FcConfig* config = [] {
    FcConfig* current = FcConfigReference(nullptr);
    // A malformed alias block only loses the aliases; the system fonts stay usable.
    if (current != nullptr) {
      FcConfigParseAndLoadFromMemory(current, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
    }
    return current;
  }();
  return config;
}

PangoContext* MakeContext(PangoFontMap* map, bool antialias) {
  PangoContext* context = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Sizes are given in pixels; 96 DPI keeps any point-sized request consistent with Windows.
  pango_cairo_context_set_resolution(context, 96.0);
  pango_context_set_round_glyph_positions(context, TRUE);
  return context;
}

}  // namespace

std::atomic<unsigned> g_fontGeneration{0};

FontSystem& FontSystem::Current() {
  thread_local FontSystem system;
  const unsigned generation = g_fontGeneration.load(std::memory_order_acquire);
  if (system.generation_ != generation) {
    system.generation_ = generation;
    if (PANGO_IS_FC_FONT_MAP(system.font_map_)) {
      pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(system.font_map_));
    }
    pango_layout_context_changed(system.gray_layout_);
    pango_layout_context_changed(system.mono_layout_);
  }
  return system;
}

void FontSystem::LoadConfiguration() { SharedConfig(); }

bool FontSystem::AddFontFile(const char* path) {
  static std::mutex lock;  // fontconfig's configuration is not safe to change concurrently
  std::lock_guard<std::mutex> guard(lock);
  FcConfig* config = SharedConfig();
  if (config == nullptr || path == nullptr) return false;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path))) return false;
  g_fontGeneration.fetch_add(1, std::memory_order_release);
  return true;
}

FontSystem::FontSystem() {
  FcConfig* config = SharedConfig();
  font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (font_map_ == nullptr) font_map_ = pango_cairo_font_map_new();
  if (config != nullptr && PANGO_IS_FC_FONT_MAP(font_map_)) {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), config);
  }
  gray_ = MakeContext(font_map_, true);
  mono_ = MakeContext(font_map_, false);
  gray_layout_ = pango_layout_new(gray_);
  mono_layout_ = pango_layout_new(mono_);
}

FontSystem::~FontSystem() {
  g_object_unref(gray_layout_);
  g_object_unref(mono_layout_);
  g_object_unref(gray_);
  g_object_unref(mono_);
  g_object_unref(font_map_);
}

PangoLayout* FontSystem::Layout(bool antialias) {
  PangoLayout* layout = antialias ? gray_layout_ : mono_layout_;
  pango_layout_set_attributes(layout, nullptr);
  pango_layout_set_width(layout, -1);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_height(layout, -1);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  // Our callers hand Pango one line at a time; a stray line break is a character, not a new line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  return layout;
}

}  // namespace port::gdi

#if defined(__SANITIZE_ADDRESS__)
// NOTE: fontconfig keeps what it parses from the system configuration for the life of the process
// and never frees it; that is not ours to fix, so the leak checker is told to look away.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
