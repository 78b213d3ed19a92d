// Layout, geometry, scrolling, caret and repainting requests.
#include <algorithm>

#include "port/richedit/text_services.h"

namespace port::richedit {

namespace {

// Characters per shaped run of a long unwrapped line: an edit reshapes about this many.
constexpr int kRunChars = 32;

// The host's view inset is in hundredths of a millimetre.
LONG InsetPixels(LONG himetric) { return (himetric * 96 + 1270) / 2540; }

}  // namespace

// Works out the text area as the host's client rectangle shrunk by the view inset, which is
// converted from hundredths of a millimetre to pixels. An inset larger than the rectangle
// collapses it to zero width or height. If the host cannot give a rectangle, client_ keeps its old
// value.
void TextServices::SyncClient() {
  RECT rc{};
  if (FAILED(host_->TxGetClientRect(&rc))) return;
  RECT inset{};
  if (SUCCEEDED(host_->TxGetViewInset(&inset))) {
    rc.left += InsetPixels(inset.left);
    rc.top += InsetPixels(inset.top);
    rc.right -= InsetPixels(inset.right);
    rc.bottom -= InsetPixels(inset.bottom);
  }
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  if (rc.right - rc.left != client_.right - client_.left) {
    // Wrapping and alignment depend on the width.
    if (wraps() || alignment_ != Alignment::kLeft) DropLayouts();
  }
  client_ = rc;
}

// Dropping both the layout and previous means the next Layout builds from scratch. Breaks are
// kept, since they come from the paragraph text alone. Clearing tops_ makes IndexTops recompute
// heights.
void TextServices::DropLayouts() {
  for (ParagraphCache& entry : cache_) {
    entry.layout.reset();
    entry.previous.reset();
  }
  tops_.clear();
}

LayoutStyle TextServices::Style() const {
  LayoutStyle style;
  style.font = font_.get();
  // Width is at least 1 so an empty client area still lays out; a wrap_width of -1 means lines do
  // not wrap.
  const int width = std::max<LONG>(1, client_.right - client_.left);
  style.wrap_width = wraps() ? width : -1;
  style.avail_width = width;
  style.alignment = alignment_;
  style.run_chars = kRunChars;
  return style;
}

// The mask keeps the paragraph's length, so offsets in the shown text map one-to-one onto the
// story.
std::wstring TextServices::Shown(size_t para) const {
  const std::wstring& text = story_.Paragraph(para);
  if (!password()) return text;
  return std::wstring(text.size(), mask_char());
}

// Builds the layout only when it is missing. The stored previous layout is passed to the
// constructor once and then released.
const ParagraphLayout& TextServices::Layout(size_t para) {
  ParagraphCache& entry = cache_[para];
  if (!entry.layout) {
    entry.layout = std::make_unique<ParagraphLayout>(Shown(para), Style(), entry.previous.get());
    entry.previous.reset();
  }
  return *entry.layout;
}

const ParagraphBreaks& TextServices::Breaks(size_t para) {
  ParagraphCache& entry = cache_[para];
  if (!entry.breaks) entry.breaks = std::make_unique<ParagraphBreaks>(story_.Paragraph(para));
  return *entry.breaks;
}

// Only the size of tops_ is checked, so any change to a paragraph's height that keeps the
// paragraph count must clear tops_ for the offsets to be recomputed. The extra last entry holds
// the total height.
void TextServices::IndexTops() {
  if (tops_.size() == story_.ParagraphCount() + 1) return;
  tops_.resize(story_.ParagraphCount() + 1);
  int y = 0;
  for (size_t p = 0; p < story_.ParagraphCount(); ++p) {
    tops_[p] = y;
    y += Layout(p).height();
  }
  tops_.back() = y;
}

int TextServices::ParagraphTop(size_t para) {
  IndexTops();
  return tops_[para];
}

int TextServices::ContentHeight() {
  IndexTops();
  return tops_.back();
}

int TextServices::ContentWidth() {
  int width = 0;
  for (size_t p = 0; p < story_.ParagraphCount(); ++p) width = std::max(width, Layout(p).width());
  return width;
}

// The search excludes the total-height entry. With tops {0, 20, 50, 80}, y = 25 finds 50 at index
// 2, giving paragraph 1. A y above 0 gives paragraph 0, and one below the content gives the last
// paragraph.
size_t TextServices::ParagraphAtY(int y) {
  IndexTops();
  auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
  if (it == tops_.begin()) return 0;
  return std::min(static_cast<size_t>(it - tops_.begin()) - 1, story_.ParagraphCount() - 1);
}

CaretBox TextServices::CaretBoxAt(LONG cp) {
  const StoryPos pos = story_.Locate(cp);
  CaretBox box = Layout(pos.para).CaretAt(pos.offset);
  box.x += OriginX();
  box.y += OriginY() + ParagraphTop(pos.para);
  return box;
}

// Converts the client point to content coordinates, then to the offset within the paragraph found
// at that height.
LONG TextServices::HitTest(POINT client) {
  const int y = client.y - OriginY();
  const size_t para = ParagraphAtY(y);
  const LONG offset = Layout(para).HitTest(client.x - OriginX(), y - ParagraphTop(para));
  return story_.ParagraphStart(para) + offset;
}

// The extra pixel in max_x leaves room for the 1-pixel caret at the end of the widest line,
// matching box.x + 1 in ScrollToCaret. Wrapped text never scrolls sideways, and single-line text
// never scrolls vertically.
void TextServices::ClampScroll() {
  const int width = client_.right - client_.left;
  const int height = client_.bottom - client_.top;
  const int max_x = wraps() ? 0 : std::max(0, ContentWidth() + 1 - width);
  const int max_y = multiline() ? std::max(0, ContentHeight() - height) : 0;
  scroll_x_ = std::clamp(scroll_x_, 0, max_x);
  scroll_y_ = std::clamp(scroll_y_, 0, max_y);
}

// Clamping first starts from a valid position, so the caret's box is measured against what is
// actually shown. Returns true only when the position changed, after a full repaint.
bool TextServices::ScrollToCaret() {
  const int old_x = scroll_x_;
  const int old_y = scroll_y_;
  ClampScroll();
  const CaretBox box = CaretBoxAt(active_);
  if (!wraps()) {
    if (box.x < client_.left) scroll_x_ -= client_.left - box.x;
    if (box.x + 1 > client_.right) scroll_x_ += box.x + 1 - client_.right;
  }
  if (multiline()) {
    if (box.y < client_.top) {
      scroll_y_ -= client_.top - box.y;
    } else if (box.y + box.height > client_.bottom) {
      scroll_y_ += box.y + box.height - client_.bottom;
    }
  }
  ClampScroll();
  if (scroll_x_ == old_x && scroll_y_ == old_y) return false;
  Invalidate(nullptr);
  UpdateScrollBars();
  return true;
}

// The requested position is clamped before the comparison, so a request beyond the content that
// clamps to the current position does nothing.
void TextServices::ScrollTo(int x, int y) {
  const int old_x = scroll_x_;
  const int old_y = scroll_y_;
  scroll_x_ = x;
  scroll_y_ = y;
  ClampScroll();
  if (scroll_x_ == old_x && scroll_y_ == old_y) return;
  Invalidate(nullptr);
  UpdateScrollBars();
  UpdateCaret();
}

// Updates only the bars the host reports, and only along scrollable axes.
void TextServices::UpdateScrollBars() {
  DWORD bars = 0;
  if (FAILED(host_->TxGetScrollBars(&bars))) return;
  if ((bars & WS_VSCROLL) && multiline()) {
    host_->TxSetScrollRange(SB_VERT, 0, ContentHeight(), TRUE);
    host_->TxSetScrollPos(SB_VERT, scroll_y_, TRUE);
  }
  if ((bars & WS_HSCROLL) && !wraps()) {
    host_->TxSetScrollRange(SB_HORZ, 0, ContentWidth() + 1, TRUE);
    host_->TxSetScrollPos(SB_HORZ, scroll_x_, TRUE);
  }
}

// Does nothing without focus. The caret is created again when it was never created or the line
// height changed.
void TextServices::UpdateCaret() {
  if (!focused_) return;
  const CaretBox box = CaretBoxAt(active_);
  if (!caret_created_ || box.height != caret_height_) {
    // A new caret starts hidden.
    host_->TxCreateCaret(nullptr, 1, box.height);
    caret_created_ = true;
    caret_height_ = box.height;
    caret_shown_ = false;
  }
  host_->TxSetCaretPos(box.x, box.y);
  // Windows hides the caret while text is selected; the selection shows where the caret is.
  const bool show = anchor_ == active_;
  if (show != caret_shown_) {
    host_->TxShowCaret(show ? TRUE : FALSE);
    caret_shown_ = show;
  }
}

void TextServices::Invalidate(const RECT* client_part) {
  RECT area = client_;
  if (client_part != nullptr && !IntersectRect(&area, &area, client_part)) return;
  if (IsRectEmpty(&area)) return;
  host_->TxInvalidateRect(&area, TRUE);
}

// Repaints from the paragraph's top to the bottom of the view, or just that paragraph when
// only_that is set; single-line edits repaint everything.
void TextServices::InvalidateFrom(size_t para, bool only_that) {
  if (!multiline()) {
    Invalidate(nullptr);
    return;
  }
  RECT area = client_;
  area.top = std::max<LONG>(client_.top, OriginY() + ParagraphTop(para));
  if (only_that) area.bottom = std::min<LONG>(area.bottom, area.top + Layout(para).height());
  Invalidate(&area);
}

// An empty range paints nothing. Otherwise the area covers every paragraph from the one holding
// the lower end to the one holding the upper end.
void TextServices::InvalidateSelection(LONG from, LONG to) {
  if (from == to) return;
  if (!multiline()) {
    Invalidate(nullptr);
    return;
  }
  const size_t first = story_.Locate(std::min(from, to)).para;
  const size_t last = story_.Locate(std::max(from, to)).para;
  RECT area = client_;
  area.top = OriginY() + ParagraphTop(first);
  area.bottom = OriginY() + ParagraphTop(last) + Layout(last).height();
  Invalidate(&area);
}

}  // namespace port::richedit
