// Selection, replacement, undo and redo, the clipboard and the caret's steps through the text.
#include <algorithm>
#include <cstring>

#include "port/richedit/text_services.h"

namespace port::richedit {

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

void TextServices::SetSelection(LONG anchor, LONG active, bool keep_goal) {
  // Both ends are clamped into the story before they are compared with the current ones.
  anchor = story_.Clamp(anchor);
  active = story_.Clamp(active);
  if (!keep_goal) goal_x_ = -1;
  // Moving the selection closes the open undo group, so typing afterwards starts a new step.
  undo_.CloseGroup();
  // An unchanged selection still brings the caret into view, but sends no notification.
  if (anchor == anchor_ && active == active_) {
    ScrollToCaret();
    UpdateCaret();
    return;
  }
  const LONG old_min = SelMin();
  const LONG old_max = SelMax();
  anchor_ = anchor;
  active_ = active;
  // Both the old and the new range are repainted, so highlighting appears and disappears
  // correctly.
  InvalidateSelection(old_min, old_max);
  InvalidateSelection(SelMin(), SelMax());
  ScrollToCaret();
  UpdateCaret();
  NotifySelChange();
}

// ---------------------------------------------------------------------------------------------
// Replacing text
// ---------------------------------------------------------------------------------------------

LONG TextServices::Replace(LONG from, LONG to, std::wstring_view text, bool undo, bool typing) {
  from = story_.Clamp(from);
  to = story_.Clamp(to);
  if (to < from) std::swap(from, to);
  // The limit counts what the text would become; deleting is always allowed.
  const LONG room = max_length_ - (story_.Length() - (to - from));
  if (static_cast<LONG>(text.size()) > room) {
    host_->TxNotify(EN_MAXTEXT, nullptr);
    // A negative room, from a story already over the limit, truncates the text to nothing.
    text = text.substr(0, static_cast<size_t>(std::max<LONG>(0, room)));
    // Only a pure insertion that the limit cut to nothing counts as a failure; a deletion with
    // text cut away still goes ahead.
    if (text.empty() && from == to) return -1;
  }
  if (from == to && text.empty()) return 0;

  EditStep step;
  step.cp = from;
  step.removed = story_.Text(from, to);
  step.inserted.assign(text);
  step.sel_anchor_before = anchor_;
  step.sel_active_before = active_;

  // A single paragraph that keeps its height only needs itself repainted.
  const StoryPos first = story_.Locate(from);
  // The edit stays within one paragraph only when both ends are in it and no paragraph mark is
  // inserted.
  const bool one_paragraph = story_.Locate(to).para == first.para &&
                             text.find(L'\r') == std::wstring_view::npos;
  // -1 when there is no layout to compare, so the height test below fails and everything from the
  // paragraph down is repainted.
  const int old_height = one_paragraph && cache_[first.para].layout
                             ? cache_[first.para].layout->height()
                             : -1;
  const TextStory::Change change = story_.Replace(from, to, text);
  AfterTextChange(change, false);
  // Layout() rebuilds the edited paragraph here, so its new height can be compared with the old
  // one.
  const bool kept = one_paragraph && old_height == Layout(first.para).height();
  InvalidateFrom(first.para, kept);

  const LONG caret = from + static_cast<LONG>(text.size());
  anchor_ = active_ = caret;
  goal_x_ = -1;
  step.sel_anchor_after = step.sel_active_after = caret;
  // An edit made without undo makes the recorded steps no longer match the text, so the history is
  // cleared.
  if (undo) {
    undo_.Push(std::move(step), typing);
  } else {
    undo_.Clear();
  }
  ScrollToCaret();
  UpdateScrollBars();
  UpdateCaret();
  NotifyChange();
  NotifySelChange();
  return static_cast<LONG>(text.size());
}

// `change` names the first paragraph touched and how many paragraphs were removed and inserted. A
// one-for-one change keeps the cache entry and parks its layout as `previous` for run reuse. Any
// other change splices in empty entries. For example, splitting a paragraph (removed 1, inserted
// 2) replaces its entry with two fresh ones. Paragraph tops are always recomputed.
void TextServices::AfterTextChange(const TextStory::Change& change, bool /*height_kept_hint*/) {
  if (change.removed == 1 && change.inserted == 1) {
    // An edit inside one paragraph: its next layout may reuse runs of the current one.
    ParagraphCache& entry = cache_[change.first];
    if (entry.layout) entry.previous = std::move(entry.layout);
    entry.breaks.reset();
    tops_.clear();
    modified_ = true;
    return;
  }
  auto at = cache_.begin() + static_cast<std::ptrdiff_t>(change.first);
  cache_.erase(at, at + static_cast<std::ptrdiff_t>(change.removed));
  std::vector<ParagraphCache> fresh(change.inserted);
  cache_.insert(cache_.begin() + static_cast<std::ptrdiff_t>(change.first),
                std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  tops_.clear();
  modified_ = true;
}

bool TextServices::ReplaceSelection(std::wstring_view raw, bool undo, bool typing) {
  // Text is normalised, with single-line rules when the control is not multiline, before the
  // length limit is applied.
  const std::wstring text = TextStory::Normalize(raw, !multiline());
  // A result of 0 (nothing to do) still counts as success; only -1 fails.
  return Replace(SelMin(), SelMax(), text, undo, typing) >= 0;
}

// Replacing the whole text is not undoable: history is cleared, the caret and scroll return to the
// start, and the story counts as unmodified.
void TextServices::SetAllText(std::wstring_view raw) {
  const std::wstring text = TextStory::Normalize(raw, !multiline());
  const TextStory::Change change = story_.Replace(0, story_.Length(), text);
  AfterTextChange(change, false);
  undo_.Clear();
  anchor_ = active_ = 0;
  goal_x_ = -1;
  scroll_x_ = scroll_y_ = 0;
  modified_ = false;
  Invalidate(nullptr);
  UpdateScrollBars();
  UpdateCaret();
  NotifyChange();
}

void TextServices::NotifyChange() {
  if (event_mask_ & ENM_CHANGE) host_->TxNotify(EN_CHANGE, nullptr);
}

void TextServices::NotifySelChange() {
  if ((event_mask_ & ENM_SELCHANGE) == 0) return;
  SELCHANGE info{};
  info.chrg.cpMin = SelMin();
  info.chrg.cpMax = SelMax();
  const LONG count = SelMax() - SelMin();
  // One character is SEL_TEXT; two or more add SEL_MULTICHAR.
  info.seltyp = count == 0 ? SEL_EMPTY : count == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR;
  host_->TxNotify(EN_SELCHANGE, &info);
}

// ---------------------------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------------------------

bool TextServices::ApplyStep(const EditStep& step, bool forward) {
  // Forward (redo) takes out what the step removed and puts in what it inserted; backward (undo)
  // does the reverse at the same position.
  const std::wstring& out = forward ? step.removed : step.inserted;
  const std::wstring& in = forward ? step.inserted : step.removed;
  const TextStory::Change change =
      story_.Replace(step.cp, step.cp + static_cast<LONG>(out.size()), in);
  AfterTextChange(change, false);
  InvalidateFrom(change.first, false);
  // The stored selection is clamped to the story as it is after the replacement.
  anchor_ = story_.Clamp(forward ? step.sel_anchor_after : step.sel_anchor_before);
  active_ = story_.Clamp(forward ? step.sel_active_after : step.sel_active_before);
  goal_x_ = -1;
  InvalidateSelection(SelMin(), SelMax());
  ScrollToCaret();
  UpdateScrollBars();
  UpdateCaret();
  NotifyChange();
  NotifySelChange();
  return true;
}

bool TextServices::Undo() {
  // No step left to take means nothing happens and false is returned.
  const EditStep* step = undo_.TakeUndo();
  return step != nullptr && ApplyStep(*step, false);
}

bool TextServices::Redo() {
  const EditStep* step = undo_.TakeRedo();
  return step != nullptr && ApplyStep(*step, true);
}

// ---------------------------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------------------------

bool TextServices::Copy() {
  // A password field never copies its text, and an empty selection has nothing to copy.
  if (password() || SelMin() == SelMax()) return false;
  const std::wstring text = story_.Text(SelMin(), SelMax(), true);
  if (!OpenClipboard(nullptr)) return false;
  bool done = false;
  if (EmptyClipboard()) {
    // The size includes the terminating NUL, which c_str() provides.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void* data = block != nullptr ? GlobalLock(block) : nullptr) {
      std::memcpy(data, text.c_str(), bytes);
      GlobalUnlock(block);
      done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!done && block != nullptr) GlobalFree(block);  // the clipboard did not take it
  }
  CloseClipboard();
  return done;
}

bool TextServices::Cut() {
  if (read_only() || password() || SelMin() == SelMax()) {
    Beep();
    return false;
  }
  if (!Copy()) return false;
  // Copy succeeded, so the selection is deleted as its own undo step.
  Replace(SelMin(), SelMax(), L"", true, false);
  return true;
}

bool TextServices::Paste() {
  if (read_only()) {
    Beep();
    return false;
  }
  if (!OpenClipboard(nullptr)) return false;
  std::wstring text;
  bool found = false;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
      // The block may be larger than the text, so reading stops at the first NUL or at the end of
      // the block.
      const size_t capacity = GlobalSize(block) / sizeof(wchar_t);
      text.assign(data, std::find(data, data + capacity, L'\0'));
      GlobalUnlock(block);
      found = true;
    }
  }
  CloseClipboard();
  // The clipboard is closed before the text is inserted.
  return found && ReplaceSelection(text, true, false);
}

bool TextServices::Clear() {
  if (read_only()) {
    Beep();
    return false;
  }
  if (SelMin() == SelMax()) return false;
  return Replace(SelMin(), SelMax(), L"", true, false) >= 0;
}

void TextServices::Beep() {
  // 0xFFFFFFFF asks MessageBeep for the simple beep.
  if (props_ & TXTBIT_ALLOWBEEP) MessageBeep(0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------
// Caret steps
// ---------------------------------------------------------------------------------------------

LONG TextServices::NextCluster(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  const LONG start = story_.ParagraphStart(pos.para);
  // At a paragraph's end the caret steps over the paragraph mark as one character, unless this is
  // the last paragraph.
  if (pos.offset >= static_cast<LONG>(story_.Paragraph(pos.para).size())) {
    return pos.para + 1 < story_.ParagraphCount() ? cp + 1 : cp;  // over the paragraph mark
  }
  return start + Breaks(pos.para).NextCluster(pos.offset);
}

LONG TextServices::PrevCluster(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  // At a paragraph's start, stepping back crosses the previous paragraph's mark; at 0 it stays
  // put.
  if (pos.offset == 0) return cp > 0 ? cp - 1 : 0;
  return story_.ParagraphStart(pos.para) + Breaks(pos.para).PrevCluster(pos.offset);
}

LONG TextServices::NextWord(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  if (pos.offset >= static_cast<LONG>(story_.Paragraph(pos.para).size())) {
    return pos.para + 1 < story_.ParagraphCount() ? cp + 1 : cp;
  }
  return story_.ParagraphStart(pos.para) + Breaks(pos.para).NextWord(pos.offset);
}

LONG TextServices::PrevWord(LONG cp) {
  StoryPos pos = story_.Locate(cp);
  // From a paragraph's start, the search goes on from the end of the previous paragraph.
  if (pos.offset == 0) {
    if (pos.para == 0) return 0;
    --pos.para;
    pos.offset = static_cast<LONG>(story_.Paragraph(pos.para).size());
  }
  return story_.ParagraphStart(pos.para) + Breaks(pos.para).PrevWord(pos.offset);
}

std::pair<LONG, LONG> TextServices::WordAt(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  const LONG start = story_.ParagraphStart(pos.para);
  // The word's bounds come relative to the paragraph and are moved to story positions.
  auto [from, to] = Breaks(pos.para).WordAt(pos.offset);
  return {start + from, start + to};
}

LONG TextServices::LineHome(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  const ParagraphLayout& layout = Layout(pos.para);
  // The start of the wrapped line that holds the position, not of the whole paragraph.
  return story_.ParagraphStart(pos.para) + layout.LineStart(layout.LineOf(pos.offset));
}

LONG TextServices::LineEndOf(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  const ParagraphLayout& layout = Layout(pos.para);
  return story_.ParagraphStart(pos.para) + layout.LineEnd(layout.LineOf(pos.offset));
}

LONG TextServices::VerticalMove(LONG cp, int lines) {
  const CaretBox box = CaretBoxAt(cp);
  if (goal_x_ < 0) goal_x_ = box.x;
  StoryPos pos = story_.Locate(cp);
  int line = Layout(pos.para).LineOf(pos.offset) + lines;
  while (line < 0) {
    if (pos.para == 0) return cp;  // nothing above the first line
    --pos.para;
    line += Layout(pos.para).line_count();
  }
  while (line >= Layout(pos.para).line_count()) {
    if (pos.para + 1 >= story_.ParagraphCount()) return cp;
    line -= Layout(pos.para).line_count();
    ++pos.para;
  }
  // The goal column is in client coordinates, so it is turned into layout x by taking away the
  // scrolled origin.
  return story_.ParagraphStart(pos.para) + Layout(pos.para).HitTestLine(line, goal_x_ - OriginX());
}

}  // namespace port::richedit
