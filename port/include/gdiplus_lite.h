// The part of GDI+ the framework uses: start-up and shut-down, a Graphics over a device context,
// ARGB colours, solid brushes and pens, rectangle fills and rectangle outlines, and strings drawn
// and measured in a layout rectangle with a font taken from a device context. On Windows this is
// the real <gdiplus.h>.
//
// Colours are straight (not premultiplied) ARGB and blend over what is there. Rectangles use
// GDI+'s default pixel grid: FillRectangle(x, y, w, h) covers the pixels x .. x + w - 1, and
// DrawRectangle(pen, x, y, w, h) outlines the pixels x .. x + w (one more, as the pen runs through
// pixel centres), with the pen's width inside that box when aligned inset. The device context's
// clip and origins apply.
#pragma once

#ifdef _WIN32
#include "port/win32.h"
#include <gdiplus.h>
#else

#include <memory>

#include "port/include/gdi.h"

namespace port::gdi {
class FontObject;
}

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

enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum StringAlignment {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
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

class RectF {
 public:
  RectF() = default;
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
};

// A font made from a GDI font: the one selected into a DC, or a given HFONT. It keeps the font
// alive on its own, so the HFONT may be deselected or deleted while this object exists.
class Font {
 public:
  explicit Font(HDC hdc);
  Font(HDC hdc, HFONT hfont);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Ok, or InvalidParameter when the DC or font handle was not valid.
  Status GetLastStatus() const { return font_ ? Ok : InvalidParameter; }
  BOOL IsAvailable() const { return font_ ? TRUE : FALSE; }
  // The em size in pixels.
  REAL GetSize() const;

  const std::shared_ptr<port::gdi::FontObject>& object() const { return font_; }

 private:
  std::shared_ptr<port::gdi::FontObject> font_;
};

// Layout of a string inside its rectangle. A default format wraps at words, clips to the
// rectangle and aligns near (left, top).
class StringFormat {
 public:
  explicit StringFormat(INT formatFlags = 0) : flags_(formatFlags) {}
  explicit StringFormat(const StringFormat* format) {
    if (format != nullptr) *this = *format;
  }
  StringFormat(const StringFormat&) = default;
  StringFormat& operator=(const StringFormat&) = default;

  // Generic default: character trimming. Generic typographic: no trimming, and the flags
  // NoFitBlackBox | LineLimit | NoClip.
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();

  Status SetFormatFlags(INT flags) {
    flags_ = flags;
    return Ok;
  }
  INT GetFormatFlags() const { return flags_; }
  Status SetAlignment(StringAlignment align) {
    align_ = align;
    return Ok;
  }
  StringAlignment GetAlignment() const { return align_; }
  Status SetLineAlignment(StringAlignment align) {
    line_align_ = align;
    return Ok;
  }
  StringAlignment GetLineAlignment() const { return line_align_; }
  Status SetTrimming(StringTrimming trimming) {
    trimming_ = trimming;
    return Ok;
  }
  StringTrimming GetTrimming() const { return trimming_; }

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment line_align_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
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
  TextRenderingHint GetTextRenderingHint() const { return text_hint_; }
  Status SetInterpolationMode(InterpolationMode mode) {
    interpolation_ = mode;
    return Ok;
  }
  InterpolationMode GetInterpolationMode() const { return interpolation_; }

  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& rect) {
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
  }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& rect) {
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
  }
  Status Clear(const Color& color);

  // Strings (length -1: up to the terminating zero) laid out in a rectangle: wrapped at its width
  // unless NoWrap, aligned by the format, clipped to it unless NoClip, trimmed with an ellipsis
  // character when asked. A width or height of 0 means no limit in that direction. The brush
  // colour blends over the DC's pixels with its alpha. Antialiasing follows the rendering hint:
  // none for the single-bit hints, greyscale for the others, the font's own quality for the
  // system default.
  Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                    const StringFormat* stringFormat, const Brush* brush);
  // The box the string takes with the same layout: positioned by the alignment, sized by the
  // laid-out lines.
  Status MeasureString(const WCHAR* string, INT length, const Font* font,
                       const RectF& layoutRect, const StringFormat* stringFormat,
                       RectF* boundingBox) const;

 private:
  HDC hdc_;
  SmoothingMode smoothing_ = SmoothingModeDefault;
  TextRenderingHint text_hint_ = TextRenderingHintSystemDefault;
  InterpolationMode interpolation_ = InterpolationModeDefault;
};

}  // namespace Gdiplus

#endif
