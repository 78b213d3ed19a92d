// Keyboard, mouse, focus and scrolling input.
#include <algorithm>

#include "port/richedit/text_services.h"

namespace port::richedit {

bool TextServices::ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool TextServices::CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

bool TextServices::OnKeyDown(WPARAM key) {
  const bool shift = ShiftDown();
  const bool ctrl = CtrlDown();
  // Moves the caret; Shift keeps the anchor and extends the selection instead.
  auto move = [&](LONG target, bool keep_goal = false) {
    SetSelection(shift ? anchor_ : target, target, keep_goal);
  };
  switch (key) {
    case VK_LEFT:
      if (!shift && anchor_ != active_) {
        move(SelMin());
      } else {
        move(ctrl ? PrevWord(active_) : PrevCluster(active_));
      }
      return true;
    case VK_RIGHT:
      if (!shift && anchor_ != active_) {
        move(SelMax());
      } else {
        move(ctrl ? NextWord(active_) : NextCluster(active_));
      }
      return true;
    case VK_UP:
    case VK_DOWN:
      if (multiline()) {
        move(VerticalMove(active_, key == VK_UP ? -1 : 1), true);
      } else {
        move(key == VK_UP ? LineHome(active_) : LineEndOf(active_));
      }
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!multiline()) {
        move(key == VK_PRIOR ? 0 : story_.Length());
        return true;
      }
      const int line = std::max(1, CaretBoxAt(active_).height);
      const int page = std::max(1, static_cast<int>(client_.bottom - client_.top) / line);
      move(VerticalMove(active_, key == VK_PRIOR ? -page : page), true);
      return true;
    }
    case VK_HOME:
      move(ctrl ? 0 : LineHome(active_));
      return true;
    case VK_END:
      move(ctrl ? story_.Length() : LineEndOf(active_));
      return true;
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
      } else if (read_only()) {
        Beep();
      } else if (anchor_ != active_) {
        Replace(SelMin(), SelMax(), L"", true, false);
      } else {
        Replace(active_, ctrl ? NextWord(active_) : NextCluster(active_), L"", true, false);
      }
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      if (shift && !ctrl) Paste();
      return true;
    case VK_BACK:
      return true;  // the WM_CHAR that follows deletes
    case VK_RETURN:
      // The key, not its character, breaks the paragraph: a host that keeps the key from the
      // services (an edit that does not want Enter) gets no line break.
      if (!multiline() || read_only()) {
        Beep();
      } else {
        Replace(SelMin(), SelMax(), L"\r", true, false);
      }
      return true;
    default:
      break;
  }
  if (!ctrl) return false;
  switch (key) {
    case 'A':
      SetSelection(0, story_.Length());
      return true;
    case 'C':
      Copy();
      return true;
    case 'X':
      Cut();
      return true;
    case 'V':
      Paste();
      return true;
    case 'Z':
      if (read_only()) {
        Beep();
      } else if (shift) {
        Redo();
      } else {
        Undo();
      }
      return true;
    case 'Y':
      if (read_only()) {
        Beep();
      } else {
        Redo();
      }
      return true;
    default:
      return false;
  }
}

bool TextServices::OnChar(wchar_t ch) {
  const bool editing_char = ch == L'\b' || ch == 0x7F || ch == L'\r' || ch == L'\n' ||
                            ch == L'\t' || ch >= 0x20;
  if (!editing_char) return true;  // Ctrl+letter characters: their key did the work
  // A lone surrogate is no character here (wchar_t holds whole code points).
  if (ch >= 0xD800 && ch <= 0xDFFF) return true;
  if (ch > 0x10FFFF) return true;
  if (read_only()) {
    Beep();
    return true;
  }
  if (ch == L'\b' || ch == 0x7F) {
    // Backspace removes one grapheme cluster; Ctrl+Backspace (DEL on Windows, a backspace with
    // Ctrl held here) a word.
    const bool word = ch == 0x7F || CtrlDown();
    if (anchor_ != active_) {
      Replace(SelMin(), SelMax(), L"", true, false);
    } else if (active_ > 0) {
      Replace(word ? PrevWord(active_) : PrevCluster(active_), active_, L"", true, false);
    }
    return true;
  }
  if (ch == L'\r' || ch == L'\n') return true;  // the Enter key did the work
  const wchar_t text[2] = {ch, 0};
  Replace(SelMin(), SelMax(), std::wstring_view(text, 1), true, true);
  return true;
}

void TextServices::OnButtonDown(POINT pt, WPARAM keys, bool double_click) {
  if (!focused_) host_->TxSetFocus();
  const LONG cp = HitTest(pt);
  if (double_click) {
    const auto [from, to] = WordAt(cp);
    word_drag_ = true;
    word_begin_ = from;
    word_end_ = to;
    SetSelection(from, to);
  } else {
    word_drag_ = false;
    SetSelection((keys & MK_SHIFT) ? anchor_ : cp, cp);
  }
  dragging_ = true;
  host_->TxSetCapture(TRUE);
}

void TextServices::OnMouseMove(POINT pt) {
  if (!dragging_) return;
  const LONG cp = HitTest(pt);
  if (!word_drag_) {
    SetSelection(anchor_, cp);
    return;
  }
  // Dragging after a double click grows the selection a whole word at a time.
  const auto [from, to] = WordAt(cp);
  if (cp < word_begin_) {
    SetSelection(word_end_, from);
  } else {
    SetSelection(word_begin_, std::max(to, word_end_));
  }
}

void TextServices::OnButtonUp() {
  if (!dragging_) return;
  dragging_ = false;
  host_->TxSetCapture(FALSE);
}

void TextServices::OnSetFocus() {
  if (focused_) return;
  focused_ = true;
  caret_created_ = false;  // the window's caret may belong to someone else by now
  UpdateCaret();
  if ((props_ & TXTBIT_HIDESELECTION) != 0) InvalidateSelection(SelMin(), SelMax());
}

void TextServices::OnKillFocus() {
  if (!focused_) return;
  focused_ = false;
  if (caret_shown_) host_->TxShowCaret(FALSE);
  caret_shown_ = false;
  caret_created_ = false;
  undo_.CloseGroup();
  OnButtonUp();
  if ((props_ & TXTBIT_HIDESELECTION) != 0) InvalidateSelection(SelMin(), SelMax());
}

void TextServices::OnScroll(bool vertical, int code, int thumb) {
  const int line = std::max(1, Layout(0).LineHeight(0));
  const int page = std::max<int>(1, vertical ? client_.bottom - client_.top
                                             : client_.right - client_.left);
  int pos = vertical ? scroll_y_ : scroll_x_;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = 0x3FFFFFFF; break;
    default: return;
  }
  if (vertical) {
    ScrollTo(scroll_x_, pos);
  } else {
    ScrollTo(pos, scroll_y_);
  }
}

}  // namespace port::richedit
