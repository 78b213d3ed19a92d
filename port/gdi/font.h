// The object behind an HFONT: the requested attributes, the Pango description made from them once,
// and metrics measured once on first use.
#pragma once

#include <pango/pangocairo.h>

#include <mutex>
#include <string>

namespace port::gdi {

struct FontRequest {
  std::wstring face;   // at most 31 characters are kept, like LOGFONTW's face
  int height = 0;      // < 0: em of -height pixels; > 0: cell height in pixels; 0: default size
  int weight = 0;      // 0 means normal (400)
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int quality = 0;     // NONANTIALIASED_QUALITY (3) turns antialiasing off
};

// Whole-pixel metrics in the shape of TEXTMETRICW.
struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;  // height - em size
  int external_leading = 0;  // extra line gap the font recommends, never negative
  int ave_char_width = 0;
  int max_char_width = 0;
  int weight = 400;
  bool italic = false;
};

struct CharAbc {
  int a = 0;  // left side bearing
  unsigned b = 0;  // ink width
  int c = 0;  // right side bearing
};

class Font {
 public:
  explicit Font(FontRequest request);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontRequest& request() const { return request_; }
  const PangoFontDescription* description() const { return description_; }
  bool antialias() const { return request_.quality != 3; }

  // Measured on the first call with the calling thread's text system; cached afterwards.
  const FontMetrics& metrics() const;
  // Family that fontconfig picked for the face (e.g. "WenQuanYi Micro Hei" for "微软雅黑").
  std::string ResolvedFamily() const;
  // Advance width of a string in whole pixels.
  int Extent(const wchar_t* text, size_t count) const;
  CharAbc Abc(wchar_t ch) const;
  // A new attribute list with the font's underline and strike-out for the whole text; null when it
  // has neither. The caller unrefs it.
  PangoAttrList* NewDecorations() const;

 private:
  FontRequest request_;
  PangoFontDescription* description_ = nullptr;
  mutable std::once_flag measured_;
  mutable FontMetrics metrics_;
};

}  // namespace port::gdi
