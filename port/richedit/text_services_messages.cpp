// TxSendMessage: the window messages a host routes and the edit messages it sends.
#include <algorithm>
#include <cstring>
#include <string>

#include "port/richedit/text_services.h"

namespace port::richedit {

namespace {

constexpr UINT kCodePageWide = 1200;  // "UTF-16": this platform's wchar_t text
// The limit that EM_LIMITTEXT and EM_EXLIMITTEXT store in max_length_ when they are passed zero or
// a negative value: 64 * 1024 = 65536.
constexpr LONG kDefaultLimit = 64 * 1024;

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so a point left of or above the
// client area stays negative rather than becoming a large positive number.
POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

// Converts a nul-terminated multibyte string in two passes: the first call only measures, and
// because the length is -1 the count includes the terminator. For "abc", count is 4, the buffer
// gets four slots, and the resize drops the terminator to leave three characters. A failed or
// empty conversion returns an empty string.
std::wstring Multibyte(UINT codepage, const char* text) {
  const int count = MultiByteToWideChar(codepage, 0, text, -1, nullptr, 0);
  if (count <= 0) return {};
  std::wstring out(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(codepage, 0, text, -1, out.data(), count);
  out.resize(static_cast<size_t>(count) - 1);
  return out;
}

}  // namespace

// HandleMessage always gets a valid pointer to a local result, so its handlers can write *result
// unconditionally even when the host passes no plresult. S_FALSE tells the host the message was
// not handled.
HRESULT TextServices::TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) {
  LRESULT result = 0;
  const HRESULT status = HandleMessage(msg, wparam, lparam, &result);
  if (plresult != nullptr) *plresult = result;
  return status;
}

// Copies text into the caller's buffer of the given byte size and always nul-terminates what it
// writes. Returns the number of units copied, not counting the terminator. A null buffer or a size
// of zero writes nothing and returns 0.
LRESULT TextServices::CopyOut(const std::wstring& text, UINT codepage, void* buffer,
                              size_t bytes) {
  if (buffer == nullptr || bytes == 0) return 0;
  if (codepage == kCodePageWide) {
    // The byte count is sized in this platform's wide characters: never half a character.
    const size_t capacity = bytes / sizeof(wchar_t);
    if (capacity == 0) return 0;
    const size_t count = std::min(text.size(), capacity - 1);
    auto* out = static_cast<wchar_t*>(buffer);
    std::copy_n(text.data(), count, out);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  // The length is passed explicitly, so no terminator is counted and needed is the exact byte
  // size. A failed measurement yields 0 and an empty converted string.
  const int needed = WideCharToMultiByte(codepage, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<size_t>(std::max(0, needed)), '\0');
  if (needed > 0) {
    WideCharToMultiByte(codepage, 0, text.data(), static_cast<int>(text.size()),
                        converted.data(), needed, nullptr, nullptr);
  }
  // One byte is kept for the terminator. The loop below steps back while the byte at the cut has
  // the form 10xxxxxx (a UTF-8 continuation byte). For example, "aé" in UTF-8 is 61 C3 A9; with
  // bytes = 3, count starts at 2, byte A9 is a continuation byte, so count becomes 1 and only "a"
  // is written.
  size_t count = std::min(converted.size(), bytes - 1);
  // Never end inside a multibyte character.
  while (count > 0 && count < converted.size() &&
         (static_cast<unsigned char>(converted[count]) & 0xC0) == 0x80) {
    --count;
  }
  auto* out = static_cast<char*>(buffer);
  std::memcpy(out, converted.data(), count);
  out[count] = '\0';
  // Returns bytes written, excluding the terminator.
  return static_cast<LRESULT>(count);
}

// GT_SELECTION limits the text to the selection, otherwise the whole story is used; GT_USECRLF is
// handed to story_.Text. The result is CopyOut's count, or 0 when either pointer is null.
LRESULT TextServices::GetTextEx(const GETTEXTEX* info, void* buffer) {
  if (info == nullptr || buffer == nullptr) return 0;
  const bool crlf = (info->flags & GT_USECRLF) != 0;
  const std::wstring text = (info->flags & GT_SELECTION)
                                ? story_.Text(SelMin(), SelMax(), crlf)
                                : story_.Text(0, story_.Length(), crlf);
  return CopyOut(text, info->codepage, buffer, info->cb);
}

// Asking for both characters and bytes is rejected with E_INVALIDARG, which is returned as the
// length value. For the wide code page the count needs no conversion: 3 characters with
// GTL_NUMBYTES give 3 * sizeof(wchar_t). Any other code page returns the character count only with
// GTL_NUMCHARS; otherwise the whole text is converted and its byte size returned.
LRESULT TextServices::GetTextLengthEx(const GETTEXTLENGTHEX* info) {
  if (info == nullptr) return E_INVALIDARG;
  if ((info->flags & GTL_NUMCHARS) && (info->flags & GTL_NUMBYTES)) return E_INVALIDARG;
  const bool crlf = (info->flags & GTL_USECRLF) != 0;
  const LONG chars = story_.CountedLength(crlf);
  if (info->codepage == kCodePageWide) {
    return (info->flags & GTL_NUMBYTES) ? chars * static_cast<LONG>(sizeof(wchar_t)) : chars;
  }
  if (info->flags & GTL_NUMCHARS) return chars;
  const std::wstring text = story_.Text(0, story_.Length(), crlf);
  return WideCharToMultiByte(info->codepage, 0, text.data(), static_cast<int>(text.size()),
                             nullptr, 0, nullptr, nullptr);
}

// Lays out every paragraph through Layout to count its display lines, so the cost grows with the
// story.
LONG TextServices::LineCount() {
  LONG lines = 0;
  for (size_t p = 0; p < story_.ParagraphCount(); ++p) lines += Layout(p).line_count();
  return lines;
}

LONG TextServices::LineIndex(LONG line) {
  if (line < 0) return LineHome(active_);
  for (size_t p = 0; p < story_.ParagraphCount(); ++p) {
    const ParagraphLayout& layout = Layout(p);
    if (line < layout.line_count()) {
      return story_.ParagraphStart(p) + layout.LineStart(static_cast<int>(line));
    }
    line -= layout.line_count();
  }
  return -1;
}

// A negative cp uses the caret. The result is the lines of all earlier paragraphs plus the line of
// the offset within its own paragraph.
LONG TextServices::LineFromChar(LONG cp) {
  const StoryPos pos = story_.Locate(cp < 0 ? active_ : cp);
  LONG line = 0;
  for (size_t p = 0; p < pos.para; ++p) line += Layout(p).line_count();
  return line + Layout(pos.para).LineOf(pos.offset);
}

// SyncClient runs first so client_ and any width-dependent layouts match the host's current
// rectangle before a handler measures or hit-tests. Unlisted messages return S_FALSE for the host
// to process.
HRESULT TextServices::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  SyncClient();
  switch (msg) {
    // --- input ---
    case WM_KEYDOWN:
      // S_FALSE lets the host apply its own handling to keys OnKeyDown did not take.
      return OnKeyDown(wparam) ? S_OK : S_FALSE;
    case WM_CHAR:
      return OnChar(static_cast<wchar_t>(wparam)) ? S_OK : S_FALSE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(lparam), wparam, msg == WM_LBUTTONDBLCLK);
      return S_OK;
    case WM_MOUSEMOVE:
      // A drag whose button is no longer down ends here instead of extending the selection.
      if (dragging_ && (wparam & MK_LBUTTON) == 0) {
        OnButtonUp();  // the release happened elsewhere
        return S_OK;
      }
      OnMouseMove(PointOf(lparam));
      return S_OK;
    case WM_LBUTTONUP:
      OnButtonUp();
      return S_OK;
    case WM_SETFOCUS:
      OnSetFocus();
      return S_OK;
    case WM_KILLFOCUS:
      OnKillFocus();
      return S_OK;
    // The cursor position is read from the screen and converted to client coordinates before the
    // hit test.
    case WM_SETCURSOR: {
      POINT pt{};
      GetCursorPos(&pt);
      host_->TxScreenToClient(&pt);
      return OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
                           pt.x, pt.y);
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // HIWORD carries the thumb position; only SB_THUMBPOSITION and SB_THUMBTRACK use it.
      OnScroll(msg == WM_VSCROLL, LOWORD(wparam), static_cast<SHORT>(HIWORD(wparam)));
      return S_OK;
    case WM_MOUSEWHEEL: {
      if (!multiline()) return S_FALSE;
      // One notch (WHEEL_DELTA) forward gives lines = -3, scrolling up three times the first
      // line's height; a delta of -240 scrolls down six lines. Single-line edits leave the wheel
      // to the host.
      const int lines = -GET_WHEEL_DELTA_WPARAM(wparam) * 3 / WHEEL_DELTA;
      ScrollTo(scroll_x_, scroll_y_ + lines * std::max(1, Layout(0).LineHeight(0)));
      return S_OK;
    }

    // --- whole text ---
    case WM_SETTEXT:
      // A null lparam sets empty text.
      SetAllText(lparam != 0 ? reinterpret_cast<const wchar_t*>(lparam) : L"");
      *result = TRUE;
      return S_OK;
    // wparam is the buffer size in characters and is converted to bytes for CopyOut. The text uses
    // CRLF line ends, matching the length WM_GETTEXTLENGTH reports.
    case WM_GETTEXT:
      *result = CopyOut(story_.Text(0, story_.Length(), true), kCodePageWide,
                        reinterpret_cast<void*>(lparam), wparam * sizeof(wchar_t));
      return S_OK;
    case WM_GETTEXTLENGTH:
      *result = story_.CountedLength(true);
      return S_OK;
    case EM_GETTEXTEX:
      *result = GetTextEx(reinterpret_cast<const GETTEXTEX*>(wparam),
                          reinterpret_cast<void*>(lparam));
      return S_OK;
    case EM_GETTEXTLENGTHEX:
      *result = GetTextLengthEx(reinterpret_cast<const GETTEXTLENGTHEX*>(wparam));
      return S_OK;
    // A non-wide code page is converted through Multibyte; a null info or the wide code page reads
    // lparam as wchar_t text. ST_KEEPUNDO without ST_SELECTION selects everything and replaces it
    // with undo kept. Without either flag, SetAllText is used.
    case EM_SETTEXTEX: {
      const auto* info = reinterpret_cast<const SETTEXTEX*>(wparam);
      std::wstring text;
      if (lparam != 0) {
        text = info != nullptr && info->codepage != kCodePageWide
                   ? Multibyte(info->codepage, reinterpret_cast<const char*>(lparam))
                   : std::wstring(reinterpret_cast<const wchar_t*>(lparam));
      }
      const bool keep_undo = info != nullptr && (info->flags & ST_KEEPUNDO);
      if (info != nullptr && (info->flags & ST_SELECTION)) {
        ReplaceSelection(text, keep_undo, false);
      } else if (keep_undo) {
        SetSelection(0, story_.Length());
        ReplaceSelection(text, true, false);
      } else {
        SetAllText(text);
      }
      *result = 1;
      return S_OK;
    }

    // --- selection ---
    case EM_EXSETSEL:
    // A negative start collapses the selection to the caret; a negative end means the end of the
    // story, so (0, -1) selects all. The result is the selection's end.
    case EM_SETSEL: {
      LONG from = 0;
      LONG to = 0;
      if (msg == EM_EXSETSEL) {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lparam);
        // A null range leaves *result at 0.
        if (range == nullptr) return S_OK;
        from = range->cpMin;
        to = range->cpMax;
      } else {
        from = static_cast<LONG>(wparam);
        to = static_cast<LONG>(lparam);
      }
      if (from < 0) {
        SetSelection(active_, active_);  // deselect, the caret stays
      } else {
        SetSelection(from, to < 0 ? story_.Length() : to);
      }
      *result = SelMax();
      return S_OK;
    }
    case EM_EXGETSEL:
      if (auto* range = reinterpret_cast<CHARRANGE*>(lparam)) {
        range->cpMin = SelMin();
        range->cpMax = SelMax();
      }
      return S_OK;
    // The packed result holds two 16-bit halves, so an end past 0xFFFF makes it -1. The two
    // pointers still get the full values.
    case EM_GETSEL:
      if (auto* start = reinterpret_cast<DWORD*>(wparam)) *start = static_cast<DWORD>(SelMin());
      if (auto* end = reinterpret_cast<DWORD*>(lparam)) *end = static_cast<DWORD>(SelMax());
      *result = SelMax() > 0xFFFF ? -1 : MAKELRESULT(SelMin(), SelMax());
      return S_OK;
    case EM_SELECTIONTYPE: {
      const LONG count = SelMax() - SelMin();
      *result = count == 0 ? SEL_EMPTY : count == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR;
      return S_OK;
    }
    // The message carries no buffer size: the caller must supply room for the selection plus a
    // terminator.
    case EM_GETSELTEXT: {
      if (lparam == 0) return S_OK;
      const std::wstring text = story_.Text(SelMin(), SelMax());
      auto* out = reinterpret_cast<wchar_t*>(lparam);
      std::copy(text.begin(), text.end(), out);
      out[text.size()] = L'\0';
      *result = static_cast<LRESULT>(text.size());
      return S_OK;
    }
    // A negative cpMax means the end of the story. As with EM_GETSELTEXT, the buffer must hold the
    // range plus a terminator.
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lparam);
      if (range == nullptr || range->lpstrText == nullptr) return S_OK;
      const LONG to = range->chrg.cpMax < 0 ? story_.Length() : range->chrg.cpMax;
      const std::wstring text = story_.Text(range->chrg.cpMin, to);
      std::copy(text.begin(), text.end(), range->lpstrText);
      range->lpstrText[text.size()] = L'\0';
      *result = static_cast<LRESULT>(text.size());
      return S_OK;
    }
    // Repaints the selected area so it is drawn or hidden under the new flag.
    case EM_HIDESELECTION:
      hide_selection_ = wparam != 0;
      InvalidateSelection(SelMin(), SelMax());
      return S_OK;

    // --- editing ---
    case EM_REPLACESEL:
      // wparam is passed as ReplaceSelection's second argument, the same flag EM_SETTEXTEX passes
      // as keep_undo.
      ReplaceSelection(lparam != 0 ? reinterpret_cast<const wchar_t*>(lparam) : L"",
                       wparam != 0, false);
      return S_OK;
    case EM_CANUNDO:
      *result = undo_.CanUndo() ? 1 : 0;
      return S_OK;
    case EM_CANREDO:
      *result = undo_.CanRedo() ? 1 : 0;
      return S_OK;
    case WM_UNDO:
    case EM_UNDO:
      *result = Undo() ? 1 : 0;
      return S_OK;
    case EM_REDO:
      *result = Redo() ? 1 : 0;
      return S_OK;
    case EM_EMPTYUNDOBUFFER:
      undo_.Clear();
      return S_OK;
    // The result is whatever undo_.SetLimit returns for the requested limit.
    case EM_SETUNDOLIMIT:
      *result = static_cast<LRESULT>(undo_.SetLimit(wparam));
      return S_OK;
    case EM_STOPGROUPTYPING:
      undo_.CloseGroup();
      return S_OK;
    // Only CF_UNICODETEXT on the clipboard counts, whether the caller asks for any format (0),
    // CF_UNICODETEXT or CF_TEXT.
    case EM_CANPASTE:
      *result = (wparam == 0 || wparam == CF_UNICODETEXT || wparam == CF_TEXT) &&
                        IsClipboardFormatAvailable(CF_UNICODETEXT)
                    ? 1
                    : 0;
      return S_OK;
    case WM_CUT:
      Cut();
      return S_OK;
    case WM_COPY:
      Copy();
      return S_OK;
    case WM_PASTE:
    case EM_PASTESPECIAL:
      Paste();
      return S_OK;
    case WM_CLEAR:
      Clear();
      return S_OK;
    case EM_GETMODIFY:
      *result = modified_ ? 1 : 0;
      return S_OK;
    case EM_SETMODIFY:
      modified_ = wparam != 0;
      return S_OK;

    // --- settings ---
    case EM_SETREADONLY:
      // Sets or clears only the TXTBIT_READONLY bit; other property bits keep their values.
      props_ = wparam != 0 ? (props_ | TXTBIT_READONLY) : (props_ & ~TXTBIT_READONLY);
      *result = TRUE;
      return S_OK;
    // Layouts are built from Shown, which masks the text in password mode, so they must be
    // rebuilt, repainted and the caret repositioned.
    case EM_SETPASSWORDCHAR:
      password_char_ = static_cast<wchar_t>(wparam);
      if (password()) {
        DropLayouts();
        Invalidate(nullptr);
        UpdateCaret();
      }
      return S_OK;
    case EM_GETPASSWORDCHAR:
      *result = password() ? mask_char() : 0;
      return S_OK;
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT: {
      // EM_EXLIMITTEXT takes the limit in lparam, EM_LIMITTEXT in wparam. Values of zero or less
      // fall back to kDefaultLimit, and larger values are capped at 0x7FFFFFFF to fit a LONG.
      const LPARAM value = msg == EM_EXLIMITTEXT ? lparam : static_cast<LPARAM>(wparam);
      max_length_ = value <= 0 ? kDefaultLimit : static_cast<LONG>(std::min<LPARAM>(value, 0x7FFFFFFF));
      return S_OK;
    }
    case EM_GETLIMITTEXT:
      *result = max_length_;
      return S_OK;
    case EM_SETEVENTMASK:
      *result = static_cast<LRESULT>(event_mask_);
      event_mask_ = static_cast<DWORD>(lparam);
      return S_OK;
    case EM_GETEVENTMASK:
      *result = static_cast<LRESULT>(event_mask_);
      return S_OK;
    case EM_SETLANGOPTIONS:
      lang_options_ = static_cast<DWORD>(lparam);
      *result = 1;
      return S_OK;
    case EM_GETLANGOPTIONS:
      *result = static_cast<LRESULT>(lang_options_);
      return S_OK;
    case EM_SETBKGNDCOLOR:
      *result = static_cast<LRESULT>(back_sys_ ? host_->TxGetSysColor(COLOR_WINDOW) : back_color_);
      back_sys_ = wparam != 0;
      back_color_ = static_cast<COLORREF>(lparam) & 0xFFFFFF;
      Invalidate(nullptr);
      return S_OK;
    case EM_GETCHARFORMAT: {
      auto* format = reinterpret_cast<CHARFORMATW*>(lparam);
      // A struct smaller than CHARFORMATW is ignored. A CHARFORMAT2W-sized caller gets the whole
      // stored format, a smaller one only its CHARFORMATW prefix, and cbSize is rewritten to the
      // size copied.
      if (format == nullptr || format->cbSize < sizeof(CHARFORMATW)) return S_OK;
      const UINT size = format->cbSize >= sizeof(CHARFORMAT2W) ? sizeof(CHARFORMAT2W)
                                                                : sizeof(CHARFORMATW);
      std::memcpy(format, &char_format_, size);
      format->cbSize = size;
      *result = static_cast<LRESULT>(char_format_.dwMask);
      return S_OK;
    }
    case EM_SETCHARFORMAT: {
      const auto* format = reinterpret_cast<const CHARFORMATW*>(lparam);
      if (format == nullptr || format->cbSize < sizeof(CHARFORMATW)) return S_OK;
      // One format for the whole story: the masked fields become the story's.
      CHARFORMAT2W merged = char_format_;
      const DWORD mask = format->dwMask;
      const DWORD effects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
      // For bold, italic, underline and strikeout the CFM_ mask bits share values with the CFE_
      // effect bits, so each masked effect is taken from the caller and each unmasked one kept.
      // Mask CFM_BOLD with dwEffects 0 clears bold and leaves italic as it was.
      merged.dwEffects = (merged.dwEffects & ~(mask & effects)) | (format->dwEffects & mask & effects);
      if (mask & CFM_COLOR) {
        // Colour brings both the RGB value and the auto-colour flag.
        merged.dwEffects = (merged.dwEffects & ~CFE_AUTOCOLOR) | (format->dwEffects & CFE_AUTOCOLOR);
        merged.crTextColor = format->crTextColor;
      }
      if (mask & CFM_SIZE) merged.yHeight = format->yHeight;
      // Copies the whole face-name array from the caller's CHARFORMATW.
      if (mask & CFM_FACE) std::memcpy(merged.szFaceName, format->szFaceName, sizeof merged.szFaceName);
      if (mask & CFM_CHARSET) merged.bCharSet = format->bCharSet;
      merged.dwMask |= mask;
      // After ReadCharFormat, the whole view is repainted and the caret is rebuilt, since its
      // height comes from the layout.
      ReadCharFormat(&merged);
      Invalidate(nullptr);
      UpdateCaret();
      *result = 1;
      return S_OK;
    }
    case EM_GETPARAFORMAT: {
      auto* format = reinterpret_cast<PARAFORMAT*>(lparam);
      // Same size rules as EM_GETCHARFORMAT, using PARAFORMAT and PARAFORMAT2.
      if (format == nullptr || format->cbSize < sizeof(PARAFORMAT)) return S_OK;
      const UINT size = format->cbSize >= sizeof(PARAFORMAT2) ? sizeof(PARAFORMAT2)
                                                               : sizeof(PARAFORMAT);
      std::memcpy(format, &para_format_, size);
      format->cbSize = size;
      *result = static_cast<LRESULT>(para_format_.dwMask);
      return S_OK;
    }
    case EM_SETPARAFORMAT: {
      const auto* format = reinterpret_cast<const PARAFORMAT*>(lparam);
      if (format == nullptr || format->cbSize < sizeof(PARAFORMAT)) return S_OK;
      // Of the paragraph fields only alignment is applied; the result is 1 even when nothing was
      // applied.
      if (format->dwMask & PFM_ALIGNMENT) {
        PARAFORMAT2 merged = para_format_;
        merged.wAlignment = format->wAlignment;
        ReadParaFormat(&merged);
        Invalidate(nullptr);
        UpdateCaret();
      }
      *result = 1;
      return S_OK;
    }
    // Measures the content at the current client width with TXTNS_FITTOCONTENT; the host hears of
    // it only when ENM_REQUESTRESIZE is in the event mask.
    case EM_REQUESTRESIZE: {
      REQRESIZE info{};
      LONG width = client_.right - client_.left;
      LONG height = 0;
      TxGetNaturalSize(DVASPECT_CONTENT, nullptr, nullptr, nullptr, TXTNS_FITTOCONTENT, nullptr,
                       &width, &height);
      info.rc = RECT{0, 0, width, height};
      if (event_mask_ & ENM_REQUESTRESIZE) host_->TxNotify(EN_REQUESTRESIZE, &info);
      return S_OK;
    }

    // --- lines and positions ---
    case EM_GETLINECOUNT:
      *result = LineCount();
      return S_OK;
    // A wparam of -1, read as a LONG, is negative and so selects the caret's line.
    case EM_LINEINDEX:
      *result = LineIndex(static_cast<LONG>(wparam));
      return S_OK;
    // Gives the length of the display line holding cp within its paragraph's layout; a negative cp
    // gives 0.
    case EM_LINELENGTH: {
      const LONG cp = static_cast<LONG>(wparam);
      if (cp < 0) {
        *result = 0;
        return S_OK;
      }
      const StoryPos pos = story_.Locate(cp);
      const ParagraphLayout& layout = Layout(pos.para);
      const int line = layout.LineOf(pos.offset);
      *result = layout.LineEnd(line) - layout.LineStart(line);
      return S_OK;
    }
    // EM_EXLINEFROMCHAR takes the position in lparam, EM_LINEFROMCHAR in wparam.
    case EM_EXLINEFROMCHAR:
      *result = LineFromChar(static_cast<LONG>(lparam));
      return S_OK;
    case EM_LINEFROMCHAR:
      *result = LineFromChar(static_cast<LONG>(wparam));
      return S_OK;
    case EM_GETLINE: {
      auto* out = reinterpret_cast<wchar_t*>(lparam);
      if (out == nullptr) return S_OK;
      // The capacity is read before copying because the copied text overwrites that first WORD. A
      // line that does not exist returns 0.
      const size_t capacity = static_cast<WORD>(out[0]);  // the first WORD holds the size
      const LONG start = LineIndex(static_cast<LONG>(wparam));
      if (start < 0) return S_OK;
      const std::wstring line = story_.Text(start, LineEndOf(start));
      const size_t count = std::min(capacity, line.size());
      std::copy_n(line.data(), count, out);  // not terminated, as documented
      *result = static_cast<LRESULT>(count);
      return S_OK;
    }
    case EM_POSFROMCHAR: {
      auto* pt = reinterpret_cast<POINT*>(wparam);
      if (pt == nullptr) return S_OK;
      // Gives the caret box's top-left in client coordinates, with scrolling and paragraph
      // position already applied by CaretBoxAt.
      const CaretBox box = CaretBoxAt(static_cast<LONG>(lparam));
      *pt = POINT{box.x, box.y};
      return S_OK;
    }
    case EM_CHARFROMPOS: {
      const auto* pt = reinterpret_cast<const POINT*>(lparam);
      *result = pt != nullptr ? HitTest(*pt) : 0;
      return S_OK;
    }
    case EM_GETFIRSTVISIBLELINE:
      *result = LineFromChar(HitTest(POINT{client_.left, client_.top}));
      return S_OK;
    case EM_SCROLLCARET:
      // ScrollToCaret does not move the caret itself, so UpdateCaret follows.
      ScrollToCaret();
      UpdateCaret();
      return S_OK;
    case EM_LINESCROLL: {
      const int line = std::max(1, Layout(0).LineHeight(0));
      // Horizontal steps are half the first line's height each, vertical steps a full line. With a
      // 16-pixel line, wparam 4 moves 32 pixels right and lparam 2 moves 32 pixels down.
      ScrollTo(scroll_x_ + static_cast<int>(wparam) * line / 2,
               scroll_y_ + static_cast<int>(lparam) * line);
      *result = TRUE;
      return S_OK;
    }
    case EM_SCROLL:
      // Reuses the vertical scroll-bar path; the line and page codes ignore the thumb value of 0.
      OnScroll(true, static_cast<int>(wparam), 0);
      *result = 1;
      return S_OK;
    // Only left and right word moves are answered; other break codes return S_FALSE.
    case EM_FINDWORDBREAK: {
      const LONG cp = static_cast<LONG>(lparam);
      switch (wparam) {
        case WB_MOVEWORDLEFT:
        case WB_LEFT:
          *result = PrevWord(cp);
          return S_OK;
        case WB_MOVEWORDRIGHT:
        case WB_RIGHT:
          *result = NextWord(cp);
          return S_OK;
        default:
          return S_FALSE;
      }
    }
    default:
      return S_FALSE;
  }
}

}  // namespace port::richedit
