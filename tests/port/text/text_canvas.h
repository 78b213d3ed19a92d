// A white 32-bit DIB section in a memory DC with one font selected, and ways to see what was drawn.
#pragma once

#include <cstdint>
#include <string>

#include "port/win32.h"

class TextCanvas {
 public:
  TextCanvas(int width, int height, const wchar_t* face, int font_height, int weight = FW_NORMAL,
             bool italic = false, bool underline = false);
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  HDC dc() const { return dc_; }
  HFONT font() const { return font_; }
  void Clear();
  uint32_t Pixel(int x, int y) const { return bits_[y * width_ + x] & 0xFFFFFF; }
  // Bounding box of every pixel that is no longer white (empty when nothing was drawn).
  RECT Ink() const { return InkIn({0, 0, width_, height_}); }
  RECT InkIn(const RECT& area) const;
  TEXTMETRICW Metrics() const;
  int Extent(const std::wstring& text) const;

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  uint32_t* bits_ = nullptr;
};
