#include "port/gdi/text_utf8.h"

#include <algorithm>
#include <cstdint>

namespace port::gdi {

void TextUtf8::Assign(const wchar_t* text, size_t count) {
  bytes_.clear();
  offsets_.clear();
  bytes_.reserve(count + count / 2);
  offsets_.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    offsets_.push_back(static_cast<int>(bytes_.size()));
    uint32_t c = static_cast<uint32_t>(text[i]);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
      bytes_.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes_.push_back(static_cast<char>(0xC0 | (c >> 6)));
      bytes_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes_.push_back(static_cast<char>(0xE0 | (c >> 12)));
      bytes_.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes_.push_back(static_cast<char>(0xF0 | (c >> 18)));
      bytes_.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      bytes_.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  offsets_.push_back(static_cast<int>(bytes_.size()));
}

size_t TextUtf8::CharOf(int offset) const {
  if (offsets_.empty()) return 0;
  auto it = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
  size_t index = static_cast<size_t>(it - offsets_.begin());
  return index == 0 ? 0 : std::min(index - 1, chars());
}

}  // namespace port::gdi
