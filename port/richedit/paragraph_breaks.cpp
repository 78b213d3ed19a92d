/*
 * Splits one paragraph into Pango grapheme clusters, tags each with a kind, and answers caret
 * moves by binary search over the cluster starts. The constructor fills stops_ (each cluster start
 * plus a final entry equal to the length) and kinds_ (one per cluster). Word moves walk kinds_,
 * merging neighbouring clusters of the same kind except kSingle.
 */
#include "port/richedit/paragraph_breaks.h"

#include <pango/pango.h>

#include <algorithm>

#include "port/gdi/text_utf8.h"

namespace port::richedit {

namespace {

// Characters of these scripts and symbol classes form a word each, so Ctrl+arrows stop at every
// one.
bool IsSingle(gunichar ch) {
  switch (g_unichar_get_script(ch)) {
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
    case G_UNICODE_SCRIPT_HANGUL:
    case G_UNICODE_SCRIPT_BOPOMOFO:
      return true;
    default:
      break;
  }
  switch (g_unichar_type(ch)) {
    case G_UNICODE_OTHER_SYMBOL:  // emoji and pictographs
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_PRIVATE_USE:
      return true;
    default:
      return false;
  }
}

}  // namespace

ParagraphBreaks::ParagraphBreaks(const std::wstring& text) {
  const gdi::TextUtf8 utf8(text.data(), text.size());
  const size_t chars = utf8.chars();
  std::vector<PangoLogAttr> attrs(chars + 1);
  if (chars > 0) {
    pango_get_log_attrs(utf8.bytes().data(), static_cast<int>(utf8.bytes().size()), -1,
                        pango_language_get_default(), attrs.data(),
                        static_cast<int>(attrs.size()));
  }
  for (size_t i = 0; i < chars; ++i) {
    // Position 0 always starts a cluster; a later character begins one only where Pango marks a
    // cursor position, and the cluster takes its kind from its first character.
    if (i != 0 && !attrs[i].is_cursor_position) continue;
    stops_.push_back(static_cast<LONG>(i));
    const gunichar ch = static_cast<gunichar>(text[i]);
    Kind kind = Kind::kPunct;
    if (g_unichar_isspace(ch)) {
      kind = Kind::kSpace;
    } else if (IsSingle(ch)) {
      kind = Kind::kSingle;
    } else if (g_unichar_isalnum(ch) || g_unichar_ismark(ch) || ch == L'_') {
      kind = Kind::kWord;
    }
    kinds_.push_back(kind);
  }
  stops_.push_back(static_cast<LONG>(chars));
}

size_t ParagraphBreaks::ClusterAt(LONG offset) const {
  if (kinds_.empty()) return 0;
  // Searching only up to end() - 1 leaves out the final length entry, so an offset at or past the
  // end maps to the last cluster: with stops {0, 2, 5}, offset 5 gives index 2, which becomes
  // cluster 1.
  auto it = std::upper_bound(stops_.begin(), stops_.end() - 1, offset);
  size_t index = static_cast<size_t>(it - stops_.begin());
  return index == 0 ? 0 : std::min(index - 1, kinds_.size() - 1);
}

bool ParagraphBreaks::Joins(size_t cluster, Kind kind) const {
  return kinds_[cluster] == kind && kind != Kind::kSingle;
}

LONG ParagraphBreaks::NextCluster(LONG offset) const {
  auto it = std::upper_bound(stops_.begin(), stops_.end(), offset);
  return it == stops_.end() ? length() : *it;
}

LONG ParagraphBreaks::PrevCluster(LONG offset) const {
  auto it = std::lower_bound(stops_.begin(), stops_.end(), offset);
  return it == stops_.begin() ? 0 : *(it - 1);
}

LONG ParagraphBreaks::NextWord(LONG offset) const {
  if (offset >= length()) return length();
  size_t c = ClusterAt(offset);
  if (stops_[c] < offset) ++c;  // inside a cluster: start from the next one
  if (c >= kinds_.size()) return length();
  const Kind kind = kinds_[c];
  if (kind != Kind::kSpace) {
    ++c;
    while (c < kinds_.size() && Joins(c, kind)) ++c;
  }
  while (c < kinds_.size() && kinds_[c] == Kind::kSpace) ++c;
  // c ends at most at kinds_.size(), whose stop is the length.
  return stops_[c];
}

LONG ParagraphBreaks::PrevWord(LONG offset) const {
  if (offset <= 0 || kinds_.empty()) return 0;
  // The cluster just before the offset.
  size_t c = ClusterAt(offset);
  if (stops_[c] >= offset) {
    if (c == 0) return 0;
    --c;
  }
  while (c > 0 && kinds_[c] == Kind::kSpace) --c;
  // Only spaces lie before the offset, so the word start is the paragraph start.
  if (kinds_[c] == Kind::kSpace) return 0;
  const Kind kind = kinds_[c];
  while (c > 0 && Joins(c - 1, kind)) --c;
  return stops_[c];
}

std::pair<LONG, LONG> ParagraphBreaks::WordAt(LONG offset) const {
  if (kinds_.empty()) return {0, 0};
  size_t c = ClusterAt(offset);
  const Kind kind = kinds_[c];
  size_t first = c;
  size_t last = c;
  if (kind != Kind::kSingle) {
    while (first > 0 && kinds_[first - 1] == kind) --first;
    while (last + 1 < kinds_.size() && kinds_[last + 1] == kind) ++last;
  }
  // stops_[last + 1] is where the last cluster ends; for the final cluster it is the length entry.
  return {stops_[first], stops_[last + 1]};
}

}  // namespace port::richedit
