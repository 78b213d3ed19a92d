// Wide text (UTF-32 here) as the UTF-8 that Pango reads, with the map between character indices
// and byte offsets both ways.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace port::gdi {

class TextUtf8 {
 public:
  TextUtf8() = default;
  TextUtf8(const wchar_t* text, size_t count) { Assign(text, count); }

  // Invalid code points (surrogates, beyond U+10FFFF) become U+FFFD so Pango never rejects a run.
  void Assign(const wchar_t* text, size_t count);

  const std::string& bytes() const { return bytes_; }
  size_t chars() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  // Byte offset of character `index`; index == chars() gives the byte length.
  int ByteOf(size_t index) const { return offsets_[index]; }
  // Character that contains byte `offset` (offsets past the end give chars()).
  size_t CharOf(int offset) const;

 private:
  std::string bytes_;
  std::vector<int> offsets_;  // chars() + 1 entries
};

}  // namespace port::gdi
