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
#include "tests/support/canvas.h"

namespace richedit_test {

constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 0);

class FakeHost final : public ITextHost {
 public:
  FakeHost() : canvas(400, 120) {
    canvas.Fill(0);
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    format.yHeight = 180;  // 12 pixels
    std::wcscpy(format.szFaceName, L"微软雅黑");
    format.crTextColor = kText;
    para.cbSize = sizeof para;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_LEFT;
  }

  // Settings the services read.
  Canvas canvas;
  RECT client{10, 5, 310, 35};
  DWORD props = TXTBIT_HIDESELECTION;
  DWORD max_length = 32767;
  WCHAR password_char = 0;
  TXTBACKSTYLE back = TXTBACK_OPAQUE;
  DWORD scroll_bars = 0;
  CHARFORMAT2W format{};
  PARAFORMAT2 para{};
  HWND window = nullptr;  // set for editing runs: caret and capture go to it

  // What the services asked for.
  SIZE caret_size{0, 0};
  POINT caret_pos{-1, -1};
  bool caret_visible = false;
  bool captured = false;
  int focus_requests = 0;
  std::vector<RECT> invalidated;
  std::vector<DWORD> notified;

  int Count(DWORD code) const {
    int n = 0;
    for (DWORD c : notified) n += c == code;
    return n;
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextHost)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }  // lives on the test's stack

  HDC TxGetDC() override { return canvas.dc(); }
  INT TxReleaseDC(HDC) override { return 1; }
  BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return TRUE; }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  void TxInvalidateRect(LPCRECT prc, BOOL) override {
    invalidated.push_back(prc != nullptr ? *prc : client);
  }
  void TxViewChange(BOOL) override {}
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
  BOOL TxSetTimer(UINT, UINT) override { return TRUE; }
  void TxKillTimer(UINT) override {}
  void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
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
  void TxSetCursor(HCURSOR, BOOL) override {}
  BOOL TxScreenToClient(LPPOINT pt) override {
    return window != nullptr ? ScreenToClient(window, pt) : TRUE;
  }
  BOOL TxClientToScreen(LPPOINT pt) override {
    return window != nullptr ? ClientToScreen(window, pt) : TRUE;
  }
  HRESULT TxActivate(LONG*) override { return S_OK; }
  HRESULT TxDeactivate(LONG) override { return S_OK; }
  HRESULT TxGetClientRect(LPRECT prc) override {
    *prc = client;
    return S_OK;
  }
  HRESULT TxGetViewInset(LPRECT prc) override {
    *prc = RECT{0, 0, 0, 0};
    return S_OK;
  }
  HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override {
    *ppCF = &format;
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override {
    *ppPF = &para;
    return S_OK;
  }
  COLORREF TxGetSysColor(int index) override {
    switch (index) {
      case COLOR_WINDOW: return kWindow;
      case COLOR_HIGHLIGHT: return kHighlight;
      case COLOR_HIGHLIGHTTEXT: return kHighlightText;
      default: return kText;
    }
  }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
    *style = back;
    return S_OK;
  }
  HRESULT TxGetMaxLength(DWORD* length) override {
    *length = max_length;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override {
    *bars = scroll_bars;
    return S_OK;
  }
  HRESULT TxGetPasswordChar(WCHAR* ch) override {
    *ch = password_char;
    return S_OK;
  }
  HRESULT TxGetAcceleratorPos(LONG* cp) override {
    *cp = -1;
    return S_OK;
  }
  HRESULT TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
  HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
  HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override {
    *bits = props & mask;
    return S_OK;
  }
  HRESULT TxNotify(DWORD code, void*) override {
    notified.push_back(code);
    return S_OK;
  }
  HIMC TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(HIMC) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override {
    *width = 0;
    return S_OK;
  }
};

// The services as a host gets them: through the library table, asked for ITextServices.
inline ITextServices* MakeServices(ITextHost* host) {
  HMODULE library = LoadLibraryW(L"Riched20.dll");
  if (library == nullptr) return nullptr;
  auto create = reinterpret_cast<PCreateTextServices>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "CreateTextServices")));
  if (create == nullptr) return nullptr;
  IUnknown* unknown = nullptr;
  if (FAILED(create(nullptr, host, &unknown))) return nullptr;
  void* services = nullptr;
  const HRESULT hr = unknown->QueryInterface(IID_ITextServices, &services);
  unknown->Release();
  return SUCCEEDED(hr) ? static_cast<ITextServices*>(services) : nullptr;
}

// A host plus its services, with the calls tests make most.
class Editor {
 public:
  explicit Editor(DWORD props = TXTBIT_HIDESELECTION, DWORD max_length = 32767) {
    host.props = props;
    host.max_length = max_length;
    services = MakeServices(&host);
    if (services != nullptr) {
      Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
      services->OnTxInPlaceActivate(nullptr);
    }
  }
  ~Editor() {
    if (services != nullptr) {
      services->OnTxInPlaceDeactivate();
      services->Release();
    }
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT result = 0;
    services->TxSendMessage(msg, w, l, &result);
    return result;
  }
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
inline bool operator==(const CHARRANGE& a, const CHARRANGE& b) {
  return a.cpMin == b.cpMin && a.cpMax == b.cpMax;
}
