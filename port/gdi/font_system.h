// The text machinery shared by every font: one fontconfig configuration for the process (system
// fonts plus our Windows face aliases) and, per thread, a Pango font map, contexts and a reusable
// layout. Pango objects are not thread-safe, so each thread that measures or draws text gets its
// own; fonts only keep immutable descriptions and plain metrics.
#pragma once

#include <pango/pangocairo.h>

namespace port::gdi {

class FontSystem {
 public:
  // The calling thread's instance (made on first use; lives until the thread ends).
  static FontSystem& Current();

  // Adds a font file to the process's fonts (every thread's font map sees it on its next use).
  // False when fontconfig cannot read the file as a font.
  static bool AddFontFile(const char* path);

  // Loads the process's configuration (the system's, then our aliases) unless it is loaded; any
  // thread may call it, the others wait for the one loading.
  static void LoadConfiguration();

  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  PangoFontMap* font_map() const { return font_map_; }
  // Greyscale antialiasing, or none for fonts asking for non-antialiased quality. Hint metrics are
  // on in both, so advances and line metrics are whole pixels.
  PangoContext* context(bool antialias) const { return antialias ? gray_ : mono_; }
  // A layout of that context, reset (no attributes, width, height, ellipsis or alignment; word
  // wrapping; one paragraph), for one use at a time.
  PangoLayout* Layout(bool antialias);

 private:
  FontSystem();

  PangoFontMap* font_map_ = nullptr;
  PangoContext* gray_ = nullptr;
  PangoContext* mono_ = nullptr;
  PangoLayout* gray_layout_ = nullptr;
  PangoLayout* mono_layout_ = nullptr;
  unsigned generation_ = 0;  // fonts added up to this count are known to font_map_
};

}  // namespace port::gdi
