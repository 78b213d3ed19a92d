// Typing into the rich-text services and repainting what they ask for, against copying a whole
// 600 x 400 window with memcpy in the same run:
//   - one character typed into a single-line box holding 300 characters, the box repainted;
//   - one character inserted at the start of a multi-line text of about 1,000 wrapped lines
//     (32,000 characters), the visible part repainted.
// Each timed step is followed by an untimed Backspace, so the text keeps its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "port/win32.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// A host that draws into a 600 x 400 DIB and collects what the services invalidate.
class BenchHost final : public ITextHost {
 public:
  explicit BenchHost(RECT client_rect, DWORD properties) : client(client_rect), props(properties) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    format.yHeight = 180;  // 12 pixels, as the install box's font
    std::wcscpy(format.szFaceName, L"微软雅黑");
    format.crTextColor = RGB(0x44, 0x44, 0x44);
    para.cbSize = sizeof para;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_LEFT;
  }
  ~BenchHost() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }

  // Draws what was invalidated since the last repaint, as a paint pass would.
  void Repaint(ITextServices* services) {
    if (IsRectEmpty(&dirty_)) return;
    RECTL bounds{client.left, client.top, client.right, client.bottom};
    services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc_, nullptr, &bounds, nullptr,
                     &dirty_, nullptr, 0, TXTVIEW_ACTIVE);
    GdiFlush();
    SetRectEmpty(&dirty_);
  }

  RECT client;
  DWORD props;
  CHARFORMAT2W format{};
  PARAFORMAT2 para{};

  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HDC TxGetDC() override { return dc_; }
  INT TxReleaseDC(HDC) override { return 1; }
  BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return TRUE; }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  void TxInvalidateRect(LPCRECT prc, BOOL) override {
    const RECT area = prc != nullptr ? *prc : client;
    UnionRect(&dirty_, &dirty_, &area);
  }
  void TxViewChange(BOOL) override {}
  BOOL TxCreateCaret(HBITMAP, INT, INT) override { return TRUE; }
  BOOL TxShowCaret(BOOL) override { return TRUE; }
  BOOL TxSetCaretPos(INT, INT) override { return TRUE; }
  BOOL TxSetTimer(UINT, UINT) override { return TRUE; }
  void TxKillTimer(UINT) override {}
  void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
  void TxSetCapture(BOOL) override {}
  void TxSetFocus() override {}
  void TxSetCursor(HCURSOR, BOOL) override {}
  BOOL TxScreenToClient(LPPOINT) override { return TRUE; }
  BOOL TxClientToScreen(LPPOINT) override { return TRUE; }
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
  COLORREF TxGetSysColor(int index) override { return index == COLOR_WINDOW ? 0xFFFFFF : 0; }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
    *style = TXTBACK_OPAQUE;
    return S_OK;
  }
  HRESULT TxGetMaxLength(DWORD* length) override {
    *length = 100000;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override {
    *bars = 0;
    return S_OK;
  }
  HRESULT TxGetPasswordChar(WCHAR* ch) override {
    *ch = 0;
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
  HRESULT TxNotify(DWORD, void*) override { return S_OK; }
  HIMC TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(HIMC) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override {
    *width = 0;
    return S_OK;
  }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  RECT dirty_{0, 0, 0, 0};
};

ITextServices* Create(BenchHost* host) {
  auto create = reinterpret_cast<PCreateTextServices>(reinterpret_cast<void (*)()>(
      GetProcAddress(LoadLibraryW(L"Riched20.dll"), "CreateTextServices")));
  IUnknown* unknown = nullptr;
  if (create == nullptr || FAILED(create(nullptr, host, &unknown))) return nullptr;
  void* services = nullptr;
  unknown->QueryInterface(IID_ITextServices, &services);
  unknown->Release();
  return static_cast<ITextServices*>(services);
}

// Words of mixed length, so lines wrap at word boundaries.
std::wstring Words(size_t count) {
  static const wchar_t* kWords[] = {L"install", L"the", L"package", L"into", L"folder",
                                    L"Vexla",   L"for", L"iOS",     L"now",  L"directory"};
  std::wstring text;
  for (size_t i = 0; text.size() < count; ++i) {
    if (!text.empty()) text += L' ';
    text += kWords[i % 10];
  }
  text.resize(count);
  return text;
}

void TypeAndRepaint(benchmark::State& state, BenchHost& host, ITextServices* services,
                    LONG caret) {
  LRESULT result = 0;
  CHARRANGE at{caret, caret};
  services->TxSendMessage(WM_SETFOCUS, 0, 0, &result);
  services->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at), &result);
  host.Repaint(services);
  for (auto _ : state) {
    services->TxSendMessage(WM_CHAR, L'x', 0, &result);
    host.Repaint(services);
    state.PauseTiming();
    services->TxSendMessage(WM_CHAR, L'\b', 0, &result);
    host.Repaint(services);
    state.ResumeTiming();
  }
  GETTEXTLENGTHEX length{GTL_NUMCHARS, 1200};
  services->TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0, &result);
  state.counters["chars"] = static_cast<double>(result);
  services->TxSendMessage(EM_GETLINECOUNT, 0, 0, &result);
  state.counters["lines"] = static_cast<double>(result);
}

void BM_TypeIntoSingleLineBox300(benchmark::State& state) {
  // The install box: a single line 396 pixels wide and 30 high.
  BenchHost host(RECT{9, 20, 405, 50}, TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP);
  ITextServices* services = Create(&host);
  if (services == nullptr) {
    state.SkipWithError("no text services");
    return;
  }
  services->OnTxInPlaceActivate(nullptr);
  services->TxSetText(Words(300).c_str());
  TypeAndRepaint(state, host, services, 300);
  services->Release();
}
BENCHMARK(BM_TypeIntoSingleLineBox300);

void BM_InsertAtStartOf1000WrappedLines(benchmark::State& state) {
  // 100 paragraphs of 320 characters wrapping into about ten lines each.
  BenchHost host(RECT{0, 0, 190, kHeight}, TXTBIT_MULTILINE | TXTBIT_WORDWRAP |
                                               TXTBIT_HIDESELECTION);
  ITextServices* services = Create(&host);
  if (services == nullptr) {
    state.SkipWithError("no text services");
    return;
  }
  services->OnTxInPlaceActivate(nullptr);
  std::wstring text;
  for (int p = 0; p < 100; ++p) {
    if (p != 0) text += L'\r';
    text += Words(319);
  }
  services->TxSetText(text.c_str());
  TypeAndRepaint(state, host, services, 0);
  services->Release();
}
BENCHMARK(BM_InsertAtStartOf1000WrappedLines);

void BM_Memcpy600x400(benchmark::State& state) {
  std::vector<uint32_t> from(kWidth * kHeight, 0xFF336699u), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * 4));
}
BENCHMARK(BM_Memcpy600x400);

}  // namespace

BENCHMARK_MAIN();
