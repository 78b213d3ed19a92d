// A 32-bit DIB section selected into a memory DC, with pixel access computed the Windows way from
// the bits pointer (so the tests also check the row order the pointer promises). Pending drawing
// is flushed before the pixels are touched. Header only: the caller links port_gdi.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/win32.h"

class Canvas {
 public:
  Canvas(int width, int height, bool bottom_up = false) : width_(width), height_(height),
                                                          bottom_up_(bottom_up) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottom_up ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return bitmap_ != nullptr && bits_ != nullptr && dc_ != nullptr; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  uint32_t& at(int x, int y) {
    GdiFlush();
    return pixels()[Index(x, y)];
  }
  uint32_t at(int x, int y) const {
    GdiFlush();
    return pixels()[Index(x, y)];
  }
  // The pixels in memory order (rows as the bitmap stores them), drawing flushed.
  uint32_t* bits() {
    GdiFlush();
    return pixels();
  }
  // Gives the bitmap away (to an image cache, which deletes it); the canvas draws no more.
  HBITMAP Release() {
    SelectObject(dc_, old_);
    HBITMAP out = bitmap_;
    bitmap_ = nullptr;
    return out;
  }
  void Fill(uint32_t pixel) {
    GdiFlush();
    std::fill(pixels(), pixels() + static_cast<size_t>(width_) * height_, pixel);
  }
  // Pixels equal to `pixel`, as a string of '#' and '.' rows, for readable shape checks.
  std::vector<std::string> Mask(uint32_t pixel) {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) row += at(x, y) == pixel ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

 private:
  uint32_t* pixels() const { return static_cast<uint32_t*>(bits_); }
  size_t Index(int x, int y) const {
    const int row = bottom_up_ ? height_ - 1 - y : y;
    return static_cast<size_t>(row) * width_ + x;
  }

  int width_;
  int height_;
  bool bottom_up_;
  void* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The GDI's solid colour in a 32-bit pixel: red, green, blue and an alpha byte of 0.
inline uint32_t Gdi(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
