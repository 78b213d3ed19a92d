// The shared DIB canvas (white, or transparent for alpha checks) with one font selected, and ways
// to see what was drawn.
#pragma once

#include <cstdint>
#include <string>

#include "port/win32.h"
#include "tests/support/canvas.h"

class TextCanvas {
 public:
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr uint32_t kTransparent = 0u;

  TextCanvas(int width, int height, const wchar_t* face, int font_height, int weight = FW_NORMAL,
             bool italic = false, bool underline = false, uint32_t background = kWhite);
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  HDC dc() const { return canvas_.dc(); }
  HFONT font() const { return font_; }
  void Clear() { canvas_.Fill(background_); }
  uint32_t Pixel(int x, int y) const { return canvas_.at(x, y) & 0xFFFFFF; }
  // The whole pixel, alpha included.
  uint32_t Raw(int x, int y) const { return canvas_.at(x, y); }
  // Bounding box of every pixel that differs from the background (empty when nothing was drawn);
  // on white only the colour counts, on transparent the alpha too.
  RECT Ink() const { return InkIn({0, 0, canvas_.width(), canvas_.height()}); }
  RECT InkIn(const RECT& area) const;
  TEXTMETRICW Metrics() const;
  int Extent(const std::wstring& text) const;

 private:
  Canvas canvas_;
  uint32_t background_;
  HFONT font_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
};
