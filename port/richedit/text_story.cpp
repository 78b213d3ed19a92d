/*
 * Keeps the story as a list of paragraph strings and derives character positions from a lazily
 * built table of paragraph starts. IndexStarts fills that table on demand. Length, Locate and Text
 * read through it. Replace splices paragraphs and empties the table, so the next read rebuilds it.
 * Each paragraph counts one extra position for its mark, except the last.
 */
#include "port/richedit/text_story.h"

#include <algorithm>

namespace port::richedit {

void TextStory::IndexStarts() const {
  // The table is rebuilt only after Replace has emptied it. Since paras_ is never empty, a
  // nonempty table is current.
  if (!starts_.empty()) return;
  starts_.resize(paras_.size());
  LONG cp = 0;
  for (size_t i = 0; i < paras_.size(); ++i) {
    starts_[i] = cp;
    // Each paragraph advances the position by its length plus one for its mark: paragraphs "ab"
    // and "c" start at 0 and 3.
    cp += static_cast<LONG>(paras_[i].size()) + 1;
  }
}

LONG TextStory::Length() const {
  IndexStarts();
  // The last paragraph has no mark after it, so "ab","c" gives 3 + 1 = 4.
  return starts_.back() + static_cast<LONG>(paras_.back().size());
}

LONG TextStory::ParagraphStart(size_t index) const {
  IndexStarts();
  return starts_[index];
}

LONG TextStory::Clamp(LONG cp) const { return std::clamp<LONG>(cp, 0, Length()); }

StoryPos TextStory::Locate(LONG cp) const {
  IndexStarts();
  cp = Clamp(cp);
  // The last paragraph whose start is at or before cp.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), cp);
  // With starts 0 and 3, cp 3 lands past index 1, giving para 1 offset 0, while cp 2 (the mark)
  // stays in para 0 at offset 2. The first start is 0 and cp is clamped to at least 0, so the
  // iterator is never begin().
  const size_t para = static_cast<size_t>(it - starts_.begin()) - 1;
  return {para, cp - starts_[para]};
}

std::wstring TextStory::Text(LONG from, LONG to, bool crlf) const {
  from = Clamp(from);
  to = Clamp(to);
  // An empty or reversed range yields empty text, whereas Replace reorders its ends.
  if (to <= from) return {};
  StoryPos a = Locate(from);
  StoryPos b = Locate(to);
  std::wstring out;
  for (size_t p = a.para; p <= b.para; ++p) {
    const std::wstring& text = paras_[p];
    const size_t begin = p == a.para ? static_cast<size_t>(a.offset) : 0;
    const size_t end = p == b.para ? static_cast<size_t>(b.offset) : text.size();
    out.append(text, begin, end - begin);
    // Each paragraph break crossed inside the range becomes one mark; none follows the paragraph
    // holding `to`.
    if (p != b.para) out += crlf ? L"\r\n" : L"\r";
  }
  return out;
}

LONG TextStory::CountedLength(bool crlf) const {
  // Each of the paragraph-count-minus-one marks grows by one character when written as "\r\n".
  return Length() + (crlf ? static_cast<LONG>(paras_.size()) - 1 : 0);
}

TextStory::Change TextStory::Replace(LONG from, LONG to, std::wstring_view text) {
  from = Clamp(from);
  to = Clamp(to);
  if (to < from) std::swap(from, to);
  const StoryPos a = Locate(from);
  const StoryPos b = Locate(to);
  // The text before `from` and after `to` survives around the inserted text: "ab","c" with [1,3)
  // replaced by "x\ry" gives head "a", tail "c", then "ax","yc" and Change{0, 2, 2}.
  const std::wstring head = paras_[a.para].substr(0, static_cast<size_t>(a.offset));
  const std::wstring tail = paras_[b.para].substr(static_cast<size_t>(b.offset));

  std::vector<std::wstring> fresh(1, head);
  for (wchar_t ch : text) {
    if (ch == L'\r') {
      fresh.emplace_back();
    } else {
      fresh.back() += ch;
    }
  }
  fresh.back() += tail;

  const size_t removed = b.para - a.para + 1;
  const size_t inserted = fresh.size();
  // Reuse the slots that exist, then grow or shrink the list by the difference.
  const size_t common = std::min(removed, inserted);
  for (size_t i = 0; i < common; ++i) paras_[a.para + i] = std::move(fresh[i]);
  if (inserted > removed) {
    paras_.insert(paras_.begin() + static_cast<std::ptrdiff_t>(a.para + common),
                  std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                  std::make_move_iterator(fresh.end()));
  } else if (removed > inserted) {
    paras_.erase(paras_.begin() + static_cast<std::ptrdiff_t>(a.para + common),
                 paras_.begin() + static_cast<std::ptrdiff_t>(a.para + removed));
  }
  // Positions after the edit have moved, so the start table must be rebuilt on its next use.
  starts_.clear();
  return {a.para, removed, inserted};
}

std::wstring TextStory::Normalize(std::wstring_view text, bool single_line) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t ch = text[i];
    if (ch == L'\0') break;
    if (ch == L'\r' || ch == L'\n') {
      if (single_line) break;
      // A "\r\n" pair is consumed as one break, so "a\r\nb" and "a\nb" both become "a\rb".
      if (ch == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      out += L'\r';
      continue;
    }
    out += ch;
  }
  return out;
}

}  // namespace port::richedit
