/*
 * Builds a top-down 32-bit DIB section selected into a memory DC together with one font, fills it
 * with the background colour, and reads back pixels, the ink bounding box and font measurements.
 * GDI drawing through dc() lands directly in bits_, so each pixel reader calls GdiFlush before
 * touching the memory, so that batched GDI output is visible.
 */
#include "text_canvas.h"

#include <algorithm>
#include <cwchar>

TextCanvas::TextCanvas(int width, int height, const wchar_t* face, int font_height, int weight,
                       bool italic, bool underline, uint32_t background)
    : width_(width), height_(height), background_(background) {
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bits_ = static_cast<uint32_t*>(bits);
  old_bitmap_ = SelectObject(dc_, bitmap_);
  LOGFONTW lf{};
  lf.lfHeight = font_height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lf was zero-initialised and at most LF_FACESIZE - 1 characters are copied, so the last element
  // stays a terminator even for an over-long face name.
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  font_ = CreateFontIndirectW(&lf);
  old_font_ = SelectObject(dc_, font_);
  // With a transparent background mode, text sets only glyph pixels and leaves the cleared
  // background around them.
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(0, 0, 0));
  Clear();
}

TextCanvas::~TextCanvas() {
  // The original objects go back into the DC before the font and bitmap are deleted.
  SelectObject(dc_, old_font_);
  SelectObject(dc_, old_bitmap_);
  DeleteObject(font_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void TextCanvas::Clear() {
  GdiFlush();
  std::fill(bits_, bits_ + width_ * height_, background_);
}

uint32_t TextCanvas::Raw(int x, int y) const {
  GdiFlush();
  return bits_[y * width_ + x];
}

RECT TextCanvas::InkIn(const RECT& area) const {
  GdiFlush();
  // Against a kTransparent background all 32 bits are compared, including alpha; otherwise only
  // RGB counts, so alpha bytes GDI leaves don't count as ink.
  const uint32_t mask = background_ == kTransparent ? 0xFFFFFFFFu : 0xFFFFFFu;
  // The box starts inverted, so the first ink pixel sets it; a single pixel at (3,4) gives
  // {3,4,4,5}, and no ink leaves left >= right and returns an empty RECT.
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if ((bits_[y * width_ + x] & mask) == (background_ & mask)) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  if (box.left >= box.right) return {};
  return box;
}

TEXTMETRICW TextCanvas::Metrics() const {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  return tm;
}

int TextCanvas::Extent(const std::wstring& text) const {
  SIZE size{};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}
