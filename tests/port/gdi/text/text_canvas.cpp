/*
 * Wraps a pixel canvas with one font made from the given face, height, weight, italic and
 * underline flags and selected into its DC, so that tests can draw text and then inspect the
 * pixels. The constructor sets transparent background mode and black text, then fills the canvas
 * with the background value. InkIn compares each pixel with that background to find the drawn
 * area. Metrics and Extent query whichever font the DC currently holds. The destructor selects the
 * previous font back in before deleting the one it made.
 */
#include "text_canvas.h"

#include <algorithm>
#include <cwchar>

TextCanvas::TextCanvas(int width, int height, const wchar_t* face, int font_height, int weight,
                       bool italic, bool underline, uint32_t background)
    : canvas_(width, height), background_(background) {
  LOGFONTW lf{};
  lf.lfHeight = font_height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The LOGFONTW is zero-initialised and at most LF_FACESIZE - 1 characters are copied, so the
  // last slot stays zero and a face name that is too long still ends in a terminator.
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  font_ = CreateFontIndirectW(&lf);
  old_font_ = SelectObject(dc(), font_);
  SetBkMode(dc(), TRANSPARENT);
  SetTextColor(dc(), RGB(0, 0, 0));
  Clear();
}

TextCanvas::~TextCanvas() {
  SelectObject(dc(), old_font_);
  DeleteObject(font_);
}

RECT TextCanvas::InkIn(const RECT& area) const {
  // On a white background the alpha byte is masked off and only the colour counts; on a
  // transparent background all 32 bits are compared, so alpha-only coverage also counts as ink.
  const uint32_t mask = background_ == kTransparent ? 0xFFFFFFFFu : 0xFFFFFFu;
  // The box starts inverted (left at area.right, right at area.left), so the first differing pixel
  // sets all four edges.
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if ((canvas_.at(x, y) & mask) == (background_ & mask)) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  // If nothing differs the box stays inverted, and an all-zero RECT is returned; tests read right
  // == 0 as "no ink".
  if (box.left >= box.right) return {};
  return box;
}

TEXTMETRICW TextCanvas::Metrics() const {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc(), &tm);
  return tm;
}

int TextCanvas::Extent(const std::wstring& text) const {
  SIZE size{};
  GetTextExtentPoint32W(dc(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}
