/*
 * Implements ITextHost so that a windowless rich edit services object draws into, and takes input
 * through, a CRichEditUI and its paint manager. Create allocates the host and Init fills the
 * default formats and style flags, loads the library and builds the services with this host as
 * callback. Afterwards the services read the formats and flags back through the TxGet callbacks.
 * Each Update method changes one of those fields and calls OnTxPropertyBitsChange so the services
 * read it again. Caret, timer, capture, focus and repaint requests go to the paint window or
 * manager. Notifications go to the control's OnTxNotify, except resize requests, which resize the
 * client rectangle here.
 */
#include "ui/controls/txt_win_host.h"

#include <cwchar>
#include <new>

#include "ui/controls/control_host.h"
#include "ui/controls/rich_edit.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Font heights in the character format are in twips, and the 720-twip default tab is half an inch.
constexpr LONG kTwipsPerInch = 1440;
// The extent reported by TxGetExtent is in HIMETRIC units, 2540 per inch.
constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kDefaultTab = 720;
constexpr LONG kDefaultTextLimit = 32767;
// Every paragraph attribute, the reading direction included.
constexpr DWORD kParaFormatAll = 0x8001003F;
// These are the fields of m_cf that the services are told to read.
constexpr DWORD kCharFormatMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_COLOR |
                                  CFM_FACE | CFM_OFFSET | CFM_CHARSET;

// Drops the alpha byte and repacks the colour for RGB. For example, 0xFF336699 becomes RGB(0x33,
// 0x66, 0x99).
COLORREF ColorRefFromArgb(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Falls back to 96 when there is no DC or the answer is not positive, so callers never divide by
// zero.
int PixelsPerInch(HDC hdc, int index) {
  const int ppi = hdc != NULL ? ::GetDeviceCaps(hdc, index) : 0;
  return ppi > 0 ? ppi : 96;
}

}  // namespace

// On failure, Release drops the single reference from Init. The destructor then releases whatever
// services and library were already acquired.
CTxtWinHost* CTxtWinHost::Create(CRichEditUI* pControl, const CREATESTRUCTW* pcs) {
  auto* host = new (std::nothrow) CTxtWinHost;
  if (host == nullptr) return nullptr;
  if (!host->Init(pControl, pcs)) {
    host->Release();
    return nullptr;
  }
  return host;
}

// Deactivates the services before releasing them, then unloads the library their code comes from.
CTxtWinHost::~CTxtWinHost() {
  if (m_pServices != nullptr) {
    m_pServices->OnTxInPlaceDeactivate();
    m_pServices->Release();
  }
  if (m_hLibrary != NULL) ::FreeLibrary(m_hLibrary);
}

HWND CTxtWinHost::PaintWindow() const {
  IControlHostUI* manager = m_re != nullptr ? m_re->GetManager() : nullptr;
  return manager != nullptr ? manager->GetPaintWindow() : NULL;
}

void CTxtWinHost::InvalidateWindowRect(RECT rc) {
  IControlHostUI* manager = m_re->GetManager();
  if (manager != nullptr) manager->Invalidate(rc);
}

// A null font, or one GetObjectW cannot read, leaves m_cf unchanged.
void CTxtWinHost::ApplyFont(HFONT hFont) {
  LOGFONTW lf = {};
  if (hFont == NULL || ::GetObjectW(hFont, sizeof(lf), &lf) == 0) return;
  IControlHostUI* manager = m_re->GetManager();
  const int ppi = PixelsPerInch(manager != nullptr ? manager->GetPaintDC() : NULL, LOGPIXELSY);
  // lfHeight is negative for a character height in pixels. For example, -16 at 96 ppi gives 16 *
  // 1440 / 96 = 240 twips.
  m_cf.yHeight = lf.lfHeight * -kTwipsPerInch / ppi;
  m_cf.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
  if (lf.lfWeight >= FW_BOLD) m_cf.dwEffects |= CFE_BOLD;
  if (lf.lfItalic) m_cf.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) m_cf.dwEffects |= CFE_UNDERLINE;
  m_cf.bCharSet = lf.lfCharSet;
  m_cf.bPitchAndFamily = lf.lfPitchAndFamily;
  // The face name is truncated to LF_FACESIZE - 1 and always terminated.
  std::wcsncpy(m_cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  m_cf.szFaceName[LF_FACESIZE - 1] = L'\0';
}

// The reference count starts at 1 for the caller. Formats and flags are filled before the services
// exist, so every later query through the host callbacks reads values that are already set.
bool CTxtWinHost::Init(CRichEditUI* pControl, const CREATESTRUCTW* pcs) {
  m_re = pControl;
  m_cRefs = 1;

  // Default formats: the control's font and colour, one left-aligned paragraph style.
  m_cf.cbSize = sizeof(m_cf);
  m_cf.dwMask = kCharFormatMask;
  m_cf.yOffset = 0;
  IControlHostUI* manager = m_re->GetManager();
  if (manager != nullptr) ApplyFont(manager->GetFont(m_re->GetFont()));
  DWORD color = m_re->GetTextColor();
  if (manager != nullptr && manager->IsLayered()) color = CRenderEngine::CheckAlphaColor(color);
  m_cf.crTextColor = ColorRefFromArgb(color);
  m_pf.cbSize = sizeof(m_pf);
  m_pf.dwMask = kParaFormatAll;
  m_pf.wAlignment = PFA_LEFT;
  m_pf.cTabCount = 1;
  m_pf.rgxTabs[0] = kDefaultTab;

  m_dwStyle = ES_MULTILINE;
  // kRich is set while m_dwStyle still holds the ES_MULTILINE default. A CREATESTRUCTW style
  // replaces that default completely.
  if (m_re->IsRich()) m_dwFlags |= kRich;
  m_cchTextMost = m_re->GetLimitText() > 0 ? m_re->GetLimitText() : kDefaultTextLimit;
  if (pcs != nullptr) m_dwStyle = static_cast<DWORD>(pcs->style);
  // Word wrap is on unless the style asks for horizontal scrolling.
  if ((m_dwStyle & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0) m_dwFlags |= kWordWrap;
  if (m_dwStyle & ES_CENTER) {
    m_pf.wAlignment = PFA_CENTER;
  } else if (m_dwStyle & ES_RIGHT) {
    m_pf.wAlignment = PFA_RIGHT;
  }
  m_dwFlags |= kInPlaceActive;

  // The library is picked by Windows version, and the host owns the handle until its destructor.
  m_hLibrary = ::LoadLibraryW(::IsWindowsVersionOrGreater(6, 1, 0) ? L"Riched20.dll"
                                                                    : L"Msftedit.dll");
  if (m_hLibrary == NULL) return false;
  auto create = reinterpret_cast<PCreateTextServices>(
      reinterpret_cast<void (*)()>(::GetProcAddress(m_hLibrary, "CreateTextServices")));
  // The library exports the interface id as data, as the platform's does.
  auto* iid = reinterpret_cast<const IID*>(::GetProcAddress(m_hLibrary, "IID_ITextServices"));
  if (create == nullptr || iid == nullptr) return false;
  IUnknown* unknown = nullptr;
  // The services are created with this host as their callback. They are reached through the
  // library's exported interface id, and the IUnknown from creation is released afterwards.
  if (FAILED(create(nullptr, this, &unknown)) || unknown == nullptr) return false;
  void* services = nullptr;
  const HRESULT hr = unknown->QueryInterface(*iid, &services);
  unknown->Release();
  if (FAILED(hr) || services == nullptr) return false;
  m_pServices = static_cast<ITextServices*>(services);

  // Window text from the create structure becomes the initial text. A failure here fails the whole
  // Init.
  if (pcs != nullptr && pcs->lpszName != nullptr && pcs->lpszName[0] != L'\0') {
    if (FAILED(m_pServices->TxSetText(pcs->lpszName))) return false;
  }
  return true;
}

// --- IUnknown ---

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_INVALIDARG;
  // Only IUnknown and ITextHost are answered. Both get the ITextHost pointer and an added
  // reference.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextHost)) {
    AddRef();
    *ppvObject = static_cast<ITextHost*>(this);
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef() { return ++m_cRefs; }

ULONG STDMETHODCALLTYPE CTxtWinHost::Release() {
  const ULONG left = --m_cRefs;
  // The last reference deletes the host, so it must not be used after Release returns 0.
  if (left == 0) delete this;
  return left;
}

// --- operations for the control ---

void CTxtWinHost::UpdateClientRect(const RECT& rc) {
  // Stores the client rectangle and converts its size to HIMETRIC for TxGetExtent. For example, 96
  // pixels at 96 ppi gives 2540.
  m_rcClient = rc;
  IControlHostUI* manager = m_re->GetManager();
  HDC hdc = manager != nullptr ? manager->GetPaintDC() : NULL;
  m_sizelExtent.cx = ::MulDiv(rc.right - rc.left, kHimetricPerInch, PixelsPerInch(hdc, LOGPIXELSX));
  m_sizelExtent.cy = ::MulDiv(rc.bottom - rc.top, kHimetricPerInch, PixelsPerInch(hdc, LOGPIXELSY));
  if (m_pServices != nullptr) {
    m_pServices->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
  }
}

void CTxtWinHost::UpdateTextColor(DWORD dwARGB) {
  m_cf.crTextColor = ColorRefFromArgb(dwARGB);
  // Only the colour field changes. The services read it again on the next TxGetCharFormat.
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, 0);
}

void CTxtWinHost::UpdateFont(HFONT hFont) {
  if (hFont == NULL) return;
  ApplyFont(hFont);
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, 0);
}

void CTxtWinHost::UpdateReadOnly(bool bReadOnly) {
  if (bReadOnly) {
    m_dwStyle |= ES_READONLY;
  } else {
    m_dwStyle &= ~static_cast<DWORD>(ES_READONLY);
  }
  if (m_pServices != nullptr) {
    // The style bit is what TxGetPropertyBits reports from then on.
    m_pServices->OnTxPropertyBitsChange(TXTBIT_READONLY, bReadOnly ? TXTBIT_READONLY : 0);
  }
}

void CTxtWinHost::UpdateRich(bool bRich) {
  if (bRich) {
    m_dwFlags |= kRich;
  } else {
    m_dwFlags &= ~kRich;
  }
  if (m_pServices != nullptr) {
    m_pServices->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, bRich ? TXTBIT_RICHTEXT : 0);
  }
}

void CTxtWinHost::UpdateTransparent(bool bTransparent) {
  if (bTransparent) {
    m_dwFlags |= kTransparent;
  } else {
    m_dwFlags &= ~kTransparent;
  }
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
}

void CTxtWinHost::UpdateMaxLength(LONG nLength) {
  // A length of 0 or less brings back the default limit.
  m_cchTextMost = nLength > 0 ? nLength : kDefaultTextLimit;
  if (m_pServices != nullptr) {
    m_pServices->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
  }
}

void CTxtWinHost::UpdateWordWrap(bool bWordWrap) {
  // NOTE: only the services hear of it; the property bits keep reporting the host flag set at
  // creation.
  if (m_pServices != nullptr) {
    m_pServices->OnTxPropertyBitsChange(TXTBIT_WORDWRAP, bWordWrap ? TXTBIT_WORDWRAP : 0);
  }
}

// The first line starts two text heights in, and later lines go back to the margin. For example,
// with yHeight 240 the start indent is 480 and the offset is -480.
void CTxtWinHost::UpdateParagraphIndent() {
  m_pf.dwMask |= PFM_STARTINDENT | PFM_OFFSET;
  m_pf.dxStartIndent = m_cf.yHeight * 2;
  m_pf.dxOffset = -m_pf.dxStartIndent;
  if (m_pServices != nullptr) m_pServices->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, 0);
}

// The flag is set before the call and cleared again if there are no services or activation fails.
void CTxtWinHost::ActivateInPlace() {
  m_dwFlags |= kInPlaceActive;
  if (m_pServices == nullptr || FAILED(m_pServices->OnTxInPlaceActivate(nullptr))) {
    m_dwFlags &= ~kInPlaceActive;
  }
}

bool CTxtWinHost::HandleSetCursor(const RECT* prc, POINT pt) {
  const RECT rc = prc != nullptr ? *prc : m_rcClient;
  if (!::PtInRect(&rc, pt) || m_pServices == nullptr) return false;
  // The rectangle is passed on only when the host is not active in place or the caller gave one.
  const RECT* pClient = (m_dwFlags & kInPlaceActive) != 0 && prc == nullptr ? nullptr : &rc;
  IControlHostUI* manager = m_re->GetManager();
  m_pServices->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr,
                             manager != nullptr ? manager->GetPaintDC() : NULL, NULL, pClient,
                             pt.x, pt.y);
  return true;
}

// --- ITextHost ---

HDC CTxtWinHost::TxGetDC() {
  IControlHostUI* manager = m_re->GetManager();
  return manager != nullptr ? manager->GetPaintDC() : NULL;
}

// The DC belongs to the paint manager and is only borrowed through TxGetDC, so nothing is released
// here.
INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

// NOTE: containers of this framework have no scroll bar controls, so the scroll-bar callbacks
// find no bar to show, size or move and only pass the enable request on.
BOOL CTxtWinHost::TxShowScrollBar(INT, BOOL) { return TRUE; }

// Turns on the requested axis and keeps the other axis as it currently is. It never turns a bar
// off.
BOOL CTxtWinHost::TxEnableScrollBar(INT fuSBFlags, INT) {
  const bool vertical = m_re->GetVerticalScrollBar() != nullptr;
  const bool horizontal = m_re->GetHorizontalScrollBar() != nullptr;
  if (fuSBFlags == SB_VERT) {
    m_re->EnableScrollBar(true, horizontal);
  } else if (fuSBFlags == SB_HORZ) {
    m_re->EnableScrollBar(vertical, true);
  } else if (fuSBFlags == SB_BOTH) {
    m_re->EnableScrollBar(true, true);
  }
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollRange(INT, LONG, INT, BOOL) { return TRUE; }

BOOL CTxtWinHost::TxSetScrollPos(INT, INT, BOOL) { return TRUE; }

void CTxtWinHost::TxInvalidateRect(LPCRECT prc, BOOL) {
  // A null rectangle means the whole client area.
  InvalidateWindowRect(prc != nullptr ? *prc : m_rcClient);
}

void CTxtWinHost::TxViewChange(BOOL) {
  if (m_re->OnTxViewChanged()) m_re->Invalidate();
}

// The size is kept so TxSetCaretPos can repaint the area the caret covered.
BOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) {
  m_xWidthCaret = xWidth;
  m_yHeightCaret = yHeight;
  return ::CreateCaret(PaintWindow(), hbmp, xWidth, yHeight);
}

BOOL CTxtWinHost::TxShowCaret(BOOL fShow) {
  if (fShow) {
    m_dwFlags |= kCaretShown;
  } else {
    m_dwFlags &= ~kCaretShown;
  }
  // A read-only box hides the caret even when asked to show it, while kCaretShown still records
  // the request.
  if (m_re->IsReadOnly() || !fShow) return ::HideCaret(PaintWindow());
  return ::ShowCaret(PaintWindow());
}

// In a layered window, both the old and the new caret rectangles are repainted on every move.
// Otherwise the old rectangle is repainted only once after the caret was marked stale. The old
// rectangle uses the previous caret size.
BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
  IControlHostUI* manager = m_re->GetManager();
  const bool layered = manager != nullptr && manager->IsLayered();
  POINT old = {0, 0};
  ::GetCaretPos(&old);
  const RECT rcOld = {old.x, old.y, old.x + m_xPrevWidthCaret, old.y + m_yPrevHeightCaret};
  if (layered) {
    InvalidateWindowRect(rcOld);
  } else if (m_dwFlags & kCaretStale) {
    InvalidateWindowRect(rcOld);
    m_dwFlags &= ~kCaretStale;
  }
  if (layered) InvalidateWindowRect(RECT{x, y, x + m_xWidthCaret, y + m_yHeightCaret});
  m_xPrevWidthCaret = m_xWidthCaret;
  m_yPrevHeightCaret = m_yHeightCaret;
  return ::SetCaretPos(x, y);
}

// Timers run through the manager on behalf of the control and come back as UIEVENT_TIMER in
// DoEvent.
BOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout) {
  m_dwFlags |= kTimer;
  IControlHostUI* manager = m_re->GetManager();
  return manager != nullptr && manager->SetTimer(m_re, idTimer, uTimeout);
}

void CTxtWinHost::TxKillTimer(UINT idTimer) {
  IControlHostUI* manager = m_re->GetManager();
  if (manager != nullptr) manager->KillTimer(m_re, idTimer);
  m_dwFlags &= ~kTimer;
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(BOOL fCapture) {
  IControlHostUI* manager = m_re->GetManager();
  if (manager != nullptr) {
    if (fCapture) {
      manager->SetCapture();
    } else {
      manager->ReleaseCapture();
    }
  }
  if (fCapture) {
    m_dwFlags |= kCaptured;
  } else {
    m_dwFlags &= ~kCaptured;
  }
}

void CTxtWinHost::TxSetFocus() { m_re->SetFocus(); }

void CTxtWinHost::TxSetCursor(HCURSOR hcur, BOOL) { ::SetCursor(hcur); }

BOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt) { return ::ScreenToClient(PaintWindow(), lppt); }

BOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt) { return ::ClientToScreen(PaintWindow(), lppt); }

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc) {
  *prc = m_rcClient;
  return S_OK;
}

// There is no inset, so the text fills the client rectangle.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc) {
  *prc = RECT{0, 0, 0, 0};
  return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF) {
  *ppCF = &m_cf;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF) {
  *ppPF = &m_pf;
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex) { return ::GetSysColor(nIndex); }

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle) {
  *pstyle = (m_dwFlags & kTransparent) != 0 ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength) {
  *plength = static_cast<DWORD>(m_cchTextMost);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar) {
  *pdwScrollBar = m_dwStyle & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                               ES_DISABLENOSCROLL);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(WCHAR* pch) {
  *pch = m_chPasswordChar;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp) {
  *pcp = m_laccelpos;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL lpExtent) {
  *lpExtent = m_sizelExtent;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

// Translates the host flags and style into TXTBIT_* bits and returns only those inside dwMask.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) {
  DWORD bits = 0;
  if (m_dwFlags & kRich) bits |= TXTBIT_RICHTEXT;
  if (m_dwStyle & ES_MULTILINE) bits |= TXTBIT_MULTILINE;
  if (m_dwStyle & ES_READONLY) bits |= TXTBIT_READONLY;
  if (m_dwStyle & ES_PASSWORD) bits |= TXTBIT_USEPASSWORD;
  // The selection is hidden when the box loses focus unless the style has ES_NOHIDESEL.
  if ((m_dwStyle & ES_NOHIDESEL) == 0) bits |= TXTBIT_HIDESELECTION;
  if (m_dwFlags & kSaveSelection) bits |= TXTBIT_SAVESELECTION;
  if (m_dwFlags & kAutoWordSel) bits |= TXTBIT_AUTOWORDSEL;
  if (m_dwFlags & kWordWrap) bits |= TXTBIT_WORDWRAP;
  if (m_dwFlags & kAllowBeep) bits |= TXTBIT_ALLOWBEEP;
  *pdwBits = bits & dwMask;
  return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv) {
  // The requested right and bottom are used as width and height, and the top-left corner stays
  // where it is. For example, a client rectangle at (10, 20) with a request of 300 by 50 becomes
  // (10, 20, 310, 70).
  if (iNotify == EN_REQUESTRESIZE) {
    if (pv != nullptr) {
      const RECT& want = static_cast<const REQRESIZE*>(pv)->rc;
      RECT rc = m_rcClient;
      rc.right = rc.left + want.right;
      rc.bottom = rc.top + want.bottom;
      UpdateClientRect(rc);
    }
    return S_OK;
  }
  m_re->OnTxNotify(iNotify, pv);
  return S_OK;
}

// The services get no input context. MessageHandler places the composition window itself.
HIMC CTxtWinHost::TxImmGetContext() { return NULL; }

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth) {
  *lSelBarWidth = m_lSelBarWidth;
  return S_OK;
}

}  // namespace Lattice
