// The text of a rich edit: paragraphs without their marks. Between two paragraphs the story counts
// one paragraph mark ('\r'), so character positions (cp) run over the text as a host reads it
// with EM_GETTEXTEX. Keeping paragraphs apart lets an edit touch only the paragraphs it changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "port/include/win_types.h"

namespace port::richedit {

struct StoryPos {
  size_t para = 0;
  LONG offset = 0;  // characters into the paragraph
};

class TextStory {
 public:
  TextStory() : paras_(1) {}

  // Paragraphs of one replacement: what an edit did to the paragraph list.
  struct Change {
    size_t first = 0;     // first paragraph touched
    size_t removed = 0;   // paragraphs from `first` that were replaced...
    size_t inserted = 0;  // ...by this many
  };

  LONG Length() const;
  size_t ParagraphCount() const { return paras_.size(); }
  const std::wstring& Paragraph(size_t index) const { return paras_[index]; }
  LONG ParagraphStart(size_t index) const;
  // The paragraph and offset of a position (clamped to the story).
  StoryPos Locate(LONG cp) const;
  LONG Clamp(LONG cp) const;

  // Characters [from, to) with '\r' between paragraphs, or "\r\n" when `crlf`.
  std::wstring Text(LONG from, LONG to, bool crlf = false) const;
  // Length of Text(0, Length(), crlf) without building it.
  LONG CountedLength(bool crlf) const;

  // Replaces [from, to) (clamped and ordered) with `text`, whose '\r' start new paragraphs.
  Change Replace(LONG from, LONG to, std::wstring_view text);

  // Line breaks of any convention ("\r\n", "\n", "\r") become one '\r'; a single-line story keeps
  // only what comes before the first break. A stray NUL ends the text as it would a C string.
  static std::wstring Normalize(std::wstring_view text, bool single_line);

 private:
  void IndexStarts() const;

  std::vector<std::wstring> paras_;  // never empty
  mutable std::vector<LONG> starts_;  // ParagraphStart cache; empty when stale
};

}  // namespace port::richedit
