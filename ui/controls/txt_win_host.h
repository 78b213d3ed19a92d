// The text host of one rich edit control: it loads the platform's windowless rich-text services,
// creates them with itself as their host and answers their callbacks (device context, client
// rectangle, default formats, property bits, caret, timers, capture, repainting, notifications)
// from its control and the control's paint manager.
//
// Reference-counted as the services' interface wants. The control holds the one reference it
// got from Create and gives it up in its destructor; the services never count one. The host owns
// the services and the library module they came from.
#pragma once

#include "port/win32.h"

namespace Lattice {

class CRichEditUI;

class CTxtWinHost final : public ITextHost {
 public:
  // A host for `pControl`, initialised with the edit style (pcs->style) and the initial text
  // (pcs->lpszName) of the creation record; null when the services cannot be had or refuse the
  // text. The caller owns the one reference of the result.
  static CTxtWinHost* Create(CRichEditUI* pControl, const CREATESTRUCTW* pcs);

  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  ITextServices* GetTextServices() const { return m_pServices; }

  // Setting changes of the control, passed on to the services.
  void UpdateClientRect(const RECT& rc);
  void UpdateTextColor(DWORD dwARGB);
  void UpdateFont(HFONT hFont);
  void UpdateReadOnly(bool bReadOnly);
  void UpdateRich(bool bRich);
  void UpdateTransparent(bool bTransparent);
  void UpdateMaxLength(LONG nLength);
  void UpdateWordWrap(bool bWordWrap);
  // Indents every paragraph's first line by twice the default character height.
  void UpdateParagraphIndent();
  void ActivateInPlace();
  // Lets the services set the cursor when `pt` lies in `prc` (the client rectangle when null).
  bool HandleSetCursor(const RECT* prc, POINT pt);
  // The next caret move repaints where the caret was (the window changed size).
  void MarkCaretStale() { m_dwFlags |= kCaretStale; }

  bool IsCaptured() const { return (m_dwFlags & kCaptured) != 0; }
  bool IsCaretShown() const { return (m_dwFlags & kCaretShown) != 0; }
  SIZE GetCaretSize() const { return SIZE{m_xWidthCaret, m_yHeightCaret}; }
  RECT GetClientRect() const { return m_rcClient; }
  SIZEL GetExtent() const { return m_sizelExtent; }
  const CHARFORMAT2W& GetDefaultCharFormat() const { return m_cf; }
  const PARAFORMAT2& GetDefaultParaFormat() const { return m_pf; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ITextHost
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC hdc) override;
  BOOL TxShowScrollBar(INT fnBar, BOOL fShow) override;
  BOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
  BOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) override;
  BOOL TxSetScrollPos(INT fnBar, INT nPos, BOOL fRedraw) override;
  void TxInvalidateRect(LPCRECT prc, BOOL fMode) override;
  void TxViewChange(BOOL fUpdate) override;
  BOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
  BOOL TxShowCaret(BOOL fShow) override;
  BOOL TxSetCaretPos(INT x, INT y) override;
  BOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
  void TxKillTimer(UINT idTimer) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate,
                        LPRECT lprcUpdate, UINT fuScroll) override;
  void TxSetCapture(BOOL fCapture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR hcur, BOOL fText) override;
  BOOL TxScreenToClient(LPPOINT lppt) override;
  BOOL TxClientToScreen(LPPOINT lppt) override;
  HRESULT TxActivate(LONG* plOldState) override;
  HRESULT TxDeactivate(LONG lNewState) override;
  HRESULT TxGetClientRect(LPRECT prc) override;
  HRESULT TxGetViewInset(LPRECT prc) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
  COLORREF TxGetSysColor(int nIndex) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
  HRESULT TxGetMaxLength(DWORD* plength) override;
  HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
  HRESULT TxGetPasswordChar(WCHAR* pch) override;
  HRESULT TxGetAcceleratorPos(LONG* pcp) override;
  HRESULT TxGetExtent(LPSIZEL lpExtent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* pCF) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* pPF) override;
  HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
  HRESULT TxNotify(DWORD iNotify, void* pv) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC himc) override;
  HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

  // Host flags.
  static constexpr DWORD kAutoWordSel = 0x01;
  static constexpr DWORD kWordWrap = 0x02;
  static constexpr DWORD kAllowBeep = 0x04;
  static constexpr DWORD kRich = 0x08;
  static constexpr DWORD kSaveSelection = 0x10;
  static constexpr DWORD kInPlaceActive = 0x20;
  static constexpr DWORD kTransparent = 0x40;
  static constexpr DWORD kTimer = 0x80;
  static constexpr DWORD kCaptured = 0x100;
  static constexpr DWORD kCaretShown = 0x200;
  static constexpr DWORD kCaretStale = 0x400;
  DWORD GetFlags() const { return m_dwFlags; }

 private:
  CTxtWinHost() = default;
  ~CTxtWinHost();
  bool Init(CRichEditUI* pControl, const CREATESTRUCTW* pcs);
  // Copies the font's face, size and effects into the default character format.
  void ApplyFont(HFONT hFont);
  HWND PaintWindow() const;
  void InvalidateWindowRect(RECT rc);

  CRichEditUI* m_re = nullptr;  // the owning control
  ULONG m_cRefs = 0;
  ITextServices* m_pServices = nullptr;  // owned: deactivated and released by the destructor
  HMODULE m_hLibrary = NULL;              // owned: the module the services live in
  DWORD m_dwStyle = ES_MULTILINE;
  DWORD m_dwFlags = 0;
  LONG m_xWidthCaret = 0;
  LONG m_yHeightCaret = 0;
  LONG m_xPrevWidthCaret = 0;
  LONG m_yPrevHeightCaret = 0;
  LONG m_lSelBarWidth = 0;
  LONG m_cchTextMost = 32767;
  RECT m_rcClient = {0, 0, 0, 0};
  SIZEL m_sizelExtent = {0, 0};
  CHARFORMAT2W m_cf = {};
  PARAFORMAT2 m_pf = {};
  LONG m_laccelpos = -1;
  WCHAR m_chPasswordChar = 0;
};

}  // namespace Lattice
