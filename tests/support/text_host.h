// A text host for the rich-text services with fixed answers, drawing into a DIB canvas, and the
// services created for it the way a host gets them. Tests, benches and fuzzers derive from it and
// override only what they watch (invalidations, caret, capture, notifications). Header only: the
// caller links port_gdi and the rich-text services (lattice_port).
#pragma once

#include <cstring>

#include "port/win32.h"
#include "tests/support/canvas.h"

// Each ITextHost method answers with a fixed result or with one of the public fields below, read
// at each call, so a test can change client, props or format after construction. The services then
// see the new value the next time they ask. Reference counts are constant, so Release never
// deletes the host; its lifetime is its owner's.
class TextHost : public ITextHost {
 public:
  // The client rectangle is kept apart from the canvas size, so text can be laid out in a
  // rectangle smaller than the drawing surface, or offset within it.
  TextHost(int width, int height, RECT client_rect) : canvas(width, height), client(client_rect) {
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    // Twips: 180 / 20 = 9 points, and 9 × 96 / 72 = 12 pixels at 96 dots per inch.
    format.yHeight = 180;  // 12 pixels
    std::wcscpy(format.szFaceName, L"微软雅黑");
    para.cbSize = sizeof para;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_LEFT;
  }
  virtual ~TextHost() = default;
  TextHost(const TextHost&) = delete;
  TextHost& operator=(const TextHost&) = delete;

  // Settings the services read.
  Canvas canvas;
  RECT client;
  DWORD props = TXTBIT_HIDESELECTION;
  DWORD max_length = 32767;
  WCHAR password_char = 0;
  TXTBACKSTYLE back = TXTBACK_OPAQUE;
  DWORD scroll_bars = 0;
  CHARFORMAT2W format{};
  PARAFORMAT2 para{};

  // Refuses every interface and clears the out pointer, so a caller never reads a stale value.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }  // lives on the caller's stack
  // The services draw into the canvas's DIB through this DC; TxReleaseDC does nothing because the
  // canvas keeps the DC.
  HDC TxGetDC() override { return canvas.dc(); }
  INT TxReleaseDC(HDC) override { return 1; }
  // These callbacks only report success or do nothing, so caret, timer, scroll and capture
  // requests have no effect unless a derived host overrides them.
  BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return TRUE; }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  void TxInvalidateRect(LPCRECT, BOOL) override {}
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
  // Hands out the field's own address, so edits to format made later are what the next read finds.
  HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override {
    *ppCF = &format;
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override {
    *ppPF = &para;
    return S_OK;
  }
  // COLOR_WINDOW gives white (0xFFFFFF); every other index gives black, 0.
  COLORREF TxGetSysColor(int index) override { return index == COLOR_WINDOW ? 0xFFFFFF : 0; }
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
  // The answer is the overlap of props and the mask: with props at its default
  // TXTBIT_HIDESELECTION and a mask of TXTBIT_MULTILINE | TXTBIT_HIDESELECTION, only
  // TXTBIT_HIDESELECTION comes back.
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
};

// The services as a host gets them: through the library table, asked for ITextServices. Null when
// any step fails.
inline ITextServices* MakeTextServices(ITextHost* host) {
  HMODULE library = LoadLibraryW(L"Riched20.dll");
  if (library == nullptr) return nullptr;
  auto create = reinterpret_cast<PCreateTextServices>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "CreateTextServices")));
  if (create == nullptr) return nullptr;
  IUnknown* unknown = nullptr;
  // A null outer unknown means no aggregation; host is the object the services will call back.
  if (FAILED(create(nullptr, host, &unknown))) return nullptr;
  void* services = nullptr;
  const HRESULT hr = unknown->QueryInterface(IID_ITextServices, &services);
  // The query took its own reference, so releasing the IUnknown leaves the caller holding exactly
  // one reference on the returned ITextServices, to release when done.
  unknown->Release();
  return SUCCEEDED(hr) ? static_cast<ITextServices*>(services) : nullptr;
}
