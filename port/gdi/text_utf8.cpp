/*
 * Converts each wchar_t to UTF-8 and records the byte offset where each character starts, plus one
 * final end offset. CharOf binary-searches those offsets to turn a byte position back into a
 * character index.
 */
#include "port/gdi/text_utf8.h"

#include <algorithm>

#include "port/kernel/utf8.h"

namespace port::gdi {

void TextUtf8::Assign(const wchar_t* text, size_t count) {
  bytes_.clear();
  offsets_.clear();
  // This reserves 1.5 bytes per character as a guess; the string grows if the text needs more.
  bytes_.reserve(count + count / 2);
  offsets_.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    offsets_.push_back(static_cast<int>(bytes_.size()));
    // Character by character, not pair by pair: the offsets must count wchar_t.
    char32_t c = static_cast<char32_t>(text[i]);
    // U+FFFD encodes as 3 bytes, so a replaced character still gets exactly one offsets_ entry.
    if (!port::IsUnicodeScalar(c)) c = port::kReplacementChar;
    char encoded[4];
    bytes_.append(encoded, port::EncodeUtf8(c, encoded));
  }
  offsets_.push_back(static_cast<int>(bytes_.size()));
}

size_t TextUtf8::CharOf(int offset) const {
  if (offsets_.empty()) return 0;
  // upper_bound finds the first start beyond offset, and the character before it holds the byte.
  // For "aé", with offsets {0,1,3}, byte 2 gives character 1, byte 5 gives min(2, 2) = 2, and a
  // negative offset gives 0.
  auto it = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
  size_t index = static_cast<size_t>(it - offsets_.begin());
  return index == 0 ? 0 : std::min(index - 1, chars());
}

}  // namespace port::gdi
