// A small text host for the rich-text services: it draws into a DIB, keeps the caret, capture,
// invalidations and notifications it is told about, and (for editing runs) a headless window that
// hands its keyboard and mouse messages to the services, the way the rich edit control does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "port/win32.h"
#include "tests/support/text_host.h"

namespace richedit_test {

// TxGetSysColor hands these colours to the services, so a test can find the drawn selection on the
// canvas by comparing its pixels with kHighlight.
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 0);

class FakeHost final : public TextHost {
 public:
  // The character format gains the bold, italic and underline bits in its mask and black text, so
  // the services start from a plain, fully specified format.
  FakeHost() : TextHost(400, 120, RECT{10, 5, 310, 35}) {
    canvas.Fill(0);
    format.dwMask |= CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    format.crTextColor = kText;
  }

  HWND window = nullptr;  // set for editing runs: caret and capture go to it

  // What the services asked for.
  SIZE caret_size{0, 0};
  // Stays at (-1, -1) until the services call TxSetCaretPos, so a caret that was never placed can
  // be told apart from one at the origin.
  POINT caret_pos{-1, -1};
  bool caret_visible = false;
  bool captured = false;
  int focus_requests = 0;
  std::vector<RECT> invalidated;
  std::vector<DWORD> notified;

  // Counts the occurrences of one notification code. For example, typing 17 characters with
  // ENM_CHANGE set gives Count(EN_CHANGE) == 17.
  int Count(DWORD code) const {
    int n = 0;
    for (DWORD c : notified) n += c == code;
    return n;
  }

  // Only IUnknown and ITextHost are answered; any other id clears *ppv and fails with
  // E_NOINTERFACE.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextHost)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // A null rectangle means the whole client area, so it is recorded as `client`.
  void TxInvalidateRect(LPCRECT prc, BOOL) override {
    invalidated.push_back(prc != nullptr ? *prc : client);
  }
  // A new caret starts hidden; it becomes visible only when TxShowCaret is called.
  BOOL TxCreateCaret(HBITMAP, INT w, INT h) override {
    caret_size = SIZE{w, h};
    caret_visible = false;
    return TRUE;
  }
  BOOL TxShowCaret(BOOL show) override {
    caret_visible = show != FALSE;
    return TRUE;
  }
  BOOL TxSetCaretPos(INT x, INT y) override {
    caret_pos = POINT{x, y};
    return TRUE;
  }
  // The request is always recorded; the real capture is taken or released only when an editing run
  // has set `window`.
  void TxSetCapture(BOOL capture) override {
    captured = capture != FALSE;
    if (window == nullptr) return;
    if (capture) {
      SetCapture(window);
    } else {
      ReleaseCapture();
    }
  }
  void TxSetFocus() override {
    ++focus_requests;
    if (window != nullptr) SetFocus(window);
  }
  // Without a window, screen and client coordinates are treated as the same, so the point is left
  // unchanged and the call succeeds.
  BOOL TxScreenToClient(LPPOINT pt) override {
    return window != nullptr ? ScreenToClient(window, pt) : TRUE;
  }
  BOOL TxClientToScreen(LPPOINT pt) override {
    return window != nullptr ? ClientToScreen(window, pt) : TRUE;
  }
  // Any index other than these three gives the text colour.
  COLORREF TxGetSysColor(int index) override {
    switch (index) {
      case COLOR_WINDOW: return kWindow;
      case COLOR_HIGHLIGHT: return kHighlight;
      case COLOR_HIGHLIGHTTEXT: return kHighlightText;
      default: return kText;
    }
  }
  HRESULT TxNotify(DWORD code, void*) override {
    notified.push_back(code);
    return S_OK;
  }
};

// A host plus its services, with the calls tests make most.
class Editor {
 public:
  // The props and length limit are stored in the host before the services are made. The ENM_CHANGE
  // mask makes EN_CHANGE reach TxNotify.
  explicit Editor(DWORD props = TXTBIT_HIDESELECTION, DWORD max_length = 32767) {
    host.props = props;
    host.max_length = max_length;
    services = MakeTextServices(&host);
    if (services != nullptr) {
      Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
      services->OnTxInPlaceActivate(nullptr);
    }
  }
  // Deactivation comes before Release, the reverse of the order used in the constructor.
  ~Editor() {
    if (services != nullptr) {
      services->OnTxInPlaceDeactivate();
      services->Release();
    }
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // The HRESULT is dropped; the caller sees only the LRESULT the services wrote, or 0 if they
  // wrote none.
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT result = 0;
    services->TxSendMessage(msg, w, l, &result);
    return result;
  }
  // Asks for the length in UTF-16 units (code page 1200), counting CRLF pairs when GT_USECRLF is
  // set. It allocates one more unit for the terminator, then trims to the count actually copied.
  std::wstring Text(DWORD flags = GT_DEFAULT) {
    GETTEXTLENGTHEX length{GTL_NUMCHARS | (flags & GT_USECRLF ? GTL_USECRLF : 0u), 1200};
    const LRESULT chars = Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length));
    std::wstring text(static_cast<size_t>(chars) + 1, L'\0');
    GETTEXTEX get{static_cast<DWORD>((chars + 1) * sizeof(wchar_t)), flags, 1200, nullptr,
                  nullptr};
    const LRESULT got = Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                             reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
  }
  void SetText(const std::wstring& text) { services->TxSetText(text.c_str()); }
  void Select(LONG from, LONG to) {
    CHARRANGE range{from, to};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  // Starts at (-1, -1) so a reply that filled nothing stays visible in a failing comparison.
  CHARRANGE Selection() {
    CHARRANGE range{-1, -1};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
  }
  POINT PosOf(LONG cp) {
    POINT pt{-1, -1};
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), cp);
    return pt;
  }
  // The layout bounds are the host's client rectangle; with no update rectangle given, the whole
  // canvas is redrawn.
  void Draw(const RECT* update = nullptr) {
    RECTL bounds{host.client.left, host.client.top, host.client.right, host.client.bottom};
    RECT all{0, 0, host.canvas.width(), host.canvas.height()};
    services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, host.canvas.dc(), nullptr, &bounds,
                     nullptr, const_cast<RECT*>(update != nullptr ? update : &all), nullptr, 0,
                     TXTVIEW_ACTIVE);
  }

  FakeHost host;
  ITextServices* services = nullptr;
};

// Returns "<busy>" when the clipboard cannot be opened and an empty string when it holds no
// Unicode text.
inline std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<busy>";
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
      text = data;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

// The block includes the terminator. ASSERT_TRUE returns from this function early if the clipboard
// cannot be opened.
inline void PutClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();
}

}  // namespace richedit_test

// Found by argument lookup: CHARRANGE lives in the global namespace.
inline std::ostream& operator<<(std::ostream& out, const CHARRANGE& r) {
  return out << "(" << r.cpMin << ", " << r.cpMax << ")";
}
// Together with operator<<, this lets EXPECT_EQ compare selections and print both sides when they
// differ.
inline bool operator==(const CHARRANGE& a, const CHARRANGE& b) {
  return a.cpMin == b.cpMin && a.cpMax == b.cpMax;
}
