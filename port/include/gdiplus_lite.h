// The part of GDI+ the framework uses: start-up and shut-down, a Graphics over a device context,
// ARGB colours, solid brushes and pens, rectangle fills and rectangle outlines. On Windows this is
// the real <gdiplus.h>.
//
// Colours are straight (not premultiplied) ARGB and blend over what is there. Rectangles use
// GDI+'s default pixel grid: FillRectangle(x, y, w, h) covers the pixels x .. x + w - 1, and
// DrawRectangle(pen, x, y, w, h) outlines the pixels x .. x + w (one more, as the pen runs through
// pixel centres), with the pen's width inside that box when aligned inset. The device context's
// clip and origins apply.
#pragma once

#ifdef _WIN32
#include <gdiplus.h>
#else

#include "port/include/gdi.h"

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
};

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

enum PenAlignment {
  PenAlignmentCenter = 0,
  PenAlignmentInset = 1,
};

enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// Counts start-ups; drawing works regardless (there is nothing to load here).
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

class Color {
 public:
  Color() : argb_(0xFF000000) {}
  Color(ARGB argb) : argb_(argb) {}  // NOLINT: implicit like GDI+'s
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}

  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }

  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) |
           (static_cast<ARGB>(g) << 8) | b;
  }

 private:
  ARGB argb_;
};

class Rect {
 public:
  Rect() = default;
  Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
};

class Brush {
 public:
  virtual ~Brush() = default;
  virtual Color GetColor() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : color_(color) {}
  Color GetColor() const override { return color_; }
  Status GetColor(Color* color) const {
    if (color == nullptr) return InvalidParameter;
    *color = color_;
    return Ok;
  }
  Status SetColor(const Color& color) {
    color_ = color;
    return Ok;
  }

 private:
  Color color_;
};

class Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
  Status SetAlignment(PenAlignment alignment) {
    alignment_ = alignment;
    return Ok;
  }
  PenAlignment GetAlignment() const { return alignment_; }
  Status SetColor(const Color& color) {
    color_ = color;
    return Ok;
  }
  Status GetColor(Color* color) const {
    if (color == nullptr) return InvalidParameter;
    *color = color_;
    return Ok;
  }
  Status SetWidth(REAL width) {
    width_ = width;
    return Ok;
  }
  REAL GetWidth() const { return width_; }

 private:
  Color color_;
  REAL width_;
  PenAlignment alignment_ = PenAlignmentCenter;
};

class Graphics {
 public:
  explicit Graphics(HDC hdc) : hdc_(hdc) {}
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status SetSmoothingMode(SmoothingMode mode) {
    smoothing_ = mode;
    return Ok;
  }
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetTextRenderingHint(TextRenderingHint hint) {
    text_hint_ = hint;
    return Ok;
  }

  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& rect) {
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
  }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& rect) {
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
  }
  Status Clear(const Color& color);

 private:
  HDC hdc_;
  SmoothingMode smoothing_ = SmoothingModeDefault;
  TextRenderingHint text_hint_ = TextRenderingHintSystemDefault;
};

}  // namespace Gdiplus

#endif
