// Where the caret may stop inside one paragraph: grapheme-cluster boundaries (a CJK character, an
// emoji sequence or a letter with its combining marks is one step) and word boundaries for
// Ctrl+arrows, Ctrl+Backspace and double clicks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "port/include/win_types.h"

namespace port::richedit {

class ParagraphBreaks {
 public:
  explicit ParagraphBreaks(const std::wstring& text);

  LONG length() const { return stops_.back(); }
  // The next / previous cluster boundary (clamped to the paragraph).
  LONG NextCluster(LONG offset) const;
  LONG PrevCluster(LONG offset) const;
  // Ctrl+Right: past the word (or punctuation run) at the offset and the spaces after it.
  // A CJK character, an emoji or another symbol is a word by itself.
  LONG NextWord(LONG offset) const;
  // Ctrl+Left: back over spaces, then to the start of the word before.
  LONG PrevWord(LONG offset) const;
  // The word under a double click at `offset` (the run of spaces when it falls on spaces).
  std::pair<LONG, LONG> WordAt(LONG offset) const;

 private:
  enum class Kind : uint8_t { kSpace, kWord, kPunct, kSingle };
  // Index of the cluster that contains the offset (the last one for the end).
  size_t ClusterAt(LONG offset) const;
  bool Joins(size_t cluster, Kind kind) const;

  std::vector<LONG> stops_;   // cluster starts, then the length; never empty
  std::vector<Kind> kinds_;   // one per cluster
};

}  // namespace port::richedit
