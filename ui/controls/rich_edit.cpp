// CRichEditUI: settings, markup attributes, creation, layout and painting. Message routing, events
// and notifications are in rich_edit_input.cpp, the editing wrappers in rich_edit_edit.cpp.
#include "ui/controls/rich_edit.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/control_host.h"
#include "ui/core/lang_package.h"
#include "ui/core/resource_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Bits of m_uVAlign; with neither set the single line sits at the top.
constexpr UINT kVAlignCenter = 1;
constexpr UINT kVAlignBottom = 8;

// A substring test, so a value such as "left center" matches several words.
bool Contains(LPCTSTR text, LPCTSTR word) { return std::wcsstr(text, word) != nullptr; }

// Keeps a setting and hands it to the text host once there is one.
template <typename Value, typename Arg>
void KeepAndTell(Value& field, Value value, CTxtWinHost* host, void (CTxtWinHost::*tell)(Arg)) {
  field = value;
  // With no host yet only the field changes.
  if (host != nullptr) (host->*tell)(value);
}

// Keeps a setting the control paints with and repaints.
template <typename Value, typename Arg>
void KeepAndRepaint(Value& field, Arg value, CControlUI& control) {
  field = value;
  control.Invalidate();
}

// One bit of a group that exclude each other (0 for the group's default).
template <typename Flags>
void Choose(Flags& flags, Flags group, Flags bit) {
  // Example: flags holding ES_CENTER, group ES_CENTER | ES_RIGHT and bit ES_RIGHT clear the centre
  // bit and set the right one; bit 0 clears the whole group.
  flags = (flags & ~group) | bit;
}

RECT Shrink(const RECT& rc, const RECT& by) {
  // Each side moves inward by the matching member of by.
  return RECT{rc.left + by.left, rc.top + by.top, rc.right - by.right, rc.bottom - by.bottom};
}

// Within [low, high]; low wins when they cross, as minimum and maximum sizes do.
int Fit(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

CRichEditUI::CRichEditUI() = default;

CRichEditUI::~CRichEditUI() {
  // Without a host DoInit never added the message filter, so there is nothing to undo.
  if (m_pTwh == nullptr) return;
  // The services may still call back (caret, timers) while they are deactivated.
  m_pTwh.reset();
  // Only after the host's reference is given up is the control taken off the manager's filters.
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
}

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

LPVOID CRichEditUI::GetInterface(LPCTSTR pstrName) {
  // An exact, case-sensitive match, unlike the name tests of the other controls.
  if (pstrName != nullptr && std::wcscmp(pstrName, L"RichEdit") == 0) {
    return static_cast<CRichEditUI*>(this);
  }
  return CContainerUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
  // A disabled control is neither a tab stop nor asked to set the cursor.
  return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : 0;
}

// --- settings ---

bool CRichEditUI::IsMultiLine() const { return (m_lTwhStyle & ES_MULTILINE) != 0; }

void CRichEditUI::SetMultiLine(bool bMultiLine) {
  if (bMultiLine) {
    m_lTwhStyle |= ES_MULTILINE;
  } else {
    // The cast keeps the complement in LONG so only the multiline bit is cleared.
    m_lTwhStyle &= ~static_cast<LONG>(ES_MULTILINE);
  }
}

void CRichEditUI::SetTransparent(bool bTransparent) {
  KeepAndTell(m_bTransparent, bTransparent, m_pTwh.get(), &CTxtWinHost::UpdateTransparent);
}

void CRichEditUI::SetRich(bool bRich) {
  KeepAndTell(m_bRich, bRich, m_pTwh.get(), &CTxtWinHost::UpdateRich);
}

void CRichEditUI::SetReadOnly(bool bReadOnly) {
  KeepAndTell(m_bReadOnly, bReadOnly, m_pTwh.get(), &CTxtWinHost::UpdateReadOnly);
}

void CRichEditUI::SetWordWrap(bool bWordWrap) {
  KeepAndTell(m_bWordWrap, bWordWrap, m_pTwh.get(), &CTxtWinHost::UpdateWordWrap);
}

void CRichEditUI::SetParagraphIndent(bool bIndent) {
  m_bParagraphIndent = bIndent;
  // FIXME: turning the indent off leaves an indent already given to the host in place; undoing
  // it needs the paragraph format from before.
  if (m_pTwh != nullptr && bIndent) m_pTwh->UpdateParagraphIndent();
}

void CRichEditUI::SetFont(int index) {
  m_iFont = index;
  // The index is always kept; the manager is needed to turn it into a font handle before the host
  // can take it.
  if (m_pTwh != nullptr && m_pManager != nullptr) m_pTwh->UpdateFont(m_pManager->GetFont(index));
}

void CRichEditUI::SetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                          bool bItalic) {
  // Nothing is stored: without a host this call has no effect, and DoInit does not repeat it.
  if (m_pTwh == nullptr) return;
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  if (pStrFontName != nullptr) {
    std::wcsncpy(lf.lfFaceName, pStrFontName, LF_FACESIZE);
    // wcsncpy leaves no terminator when the name fills LF_FACESIZE, so the last slot is forced to
    // one.
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  lf.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for the character height rather than the cell height.
  lf.lfHeight = -nSize;
  if (bBold) lf.lfWeight += FW_BOLD;
  if (bUnderline) lf.lfUnderline = TRUE;
  if (bItalic) lf.lfItalic = TRUE;
  HFONT hFont = ::CreateFontIndirectW(&lf);
  // The handle lives only for this call and is deleted once UpdateFont returns.
  if (hFont == NULL) return;
  m_pTwh->UpdateFont(hFont);
  ::DeleteObject(hFont);
}

void CRichEditUI::SetLimitText(int iChars) {
  KeepAndTell(m_iLimitText, iChars, m_pTwh.get(), &CTxtWinHost::UpdateMaxLength);
}

void CRichEditUI::SetTextColor(DWORD dwTextColor) {
  KeepAndTell(m_dwTextColor, dwTextColor, m_pTwh.get(), &CTxtWinHost::UpdateTextColor);
}

void CRichEditUI::SetTextPadding(RECT rc) {
  KeepAndRepaint(m_rcTextPadding, rc, *this);
}

void CRichEditUI::SetNormalImage(LPCTSTR pStrImage) {
  KeepAndRepaint(m_sNormalImage, pStrImage, *this);
}

void CRichEditUI::SetHotImage(LPCTSTR pStrImage) {
  KeepAndRepaint(m_sHotImage, pStrImage, *this);
}

void CRichEditUI::SetFocusedImage(LPCTSTR pStrImage) {
  KeepAndRepaint(m_sFocusedImage, pStrImage, *this);
}

void CRichEditUI::SetDisabledImage(LPCTSTR pStrImage) {
  KeepAndRepaint(m_sDisabledImage, pStrImage, *this);
}

CDuiString CRichEditUI::GetTipValue() {
  // Precedence: a resource text key, then the language package's tip for a positive resource ID
  // when non-empty, then the stored text.
  if (IsResourceText()) return CResourceManager::GetInstance()->GetText(m_sTipValue);
  CLangPackageUI* pkg = GetResourceID() > 0 ? GetLangPackage() : nullptr;
  if (pkg != nullptr) {
    LPCTSTR tip = pkg->GetTipValue(GetResourceID());
    if (tip != nullptr && *tip != L'\0') return tip;
  }
  return m_sTipValue;
}

void CRichEditUI::SetTipValueColor(LPCTSTR pStrColor) {
  if (pStrColor == nullptr) return;
  // The leading # is optional; the rest is hex, so "#FF0000FF" gives 0xFF0000FF, and parsing stops
  // at the first non-hex character.
  if (*pStrColor == L'#') ++pStrColor;
  m_dwTipValueColor = static_cast<DWORD>(std::wcstoul(pStrColor, nullptr, 16));
}

void CRichEditUI::SetTipValueAlign(UINT uAlign) {
  m_uTipValueAlign = uAlign;
  // Repaints only when the text is empty, the one case the tip can show.
  if (GetText().IsEmpty()) Invalidate();
}

int CRichEditUI::GetFixedWidth() const {
  // Reports 0 for an axis that EstimateSize has left free to follow the content.
  return m_bReportFixedWidth ? CContainerUI::GetFixedWidth() : 0;
}

int CRichEditUI::GetFixedHeight() const {
  return m_bReportFixedHeight ? CContainerUI::GetFixedHeight() : 0;
}

bool CRichEditUI::OnEnableResponseDefaultKeyEvent(WPARAM wParam) {
  // Return is refused to the default key handling while the focused box wants Return or
  // Ctrl+Return itself; every other key is allowed.
  if (wParam == VK_RETURN) return !(IsFocused() && (m_bWantReturn || m_bWantCtrlReturn));
  return true;
}

// --- markup ---

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString name(pstrName);
  // Only the exact lowercase "true" counts; "True" or "1" reads as false.
  const bool isTrue = std::wcscmp(pstrValue, L"true") == 0;
  auto is = [&name](LPCTSTR n) { return name == n; };
  auto isNoCase = [&name](LPCTSTR n) { return name.CompareNoCase(n) == 0; };
  // Only adds bits: "false" leaves bits set by an earlier attribute in place.
  auto addStyle = [&](LONG bits) {
    if (isTrue) m_lTwhStyle |= bits;
  };
  if (is(L"vscrollbar")) {
    addStyle(ES_DISABLENOSCROLL | WS_VSCROLL);
    // Also passed to the container so it sets up its own scroll bar.
    CContainerUI::SetAttribute(pstrName, pstrValue);
  } else if (is(L"autovscroll")) {
    addStyle(ES_AUTOVSCROLL);
    CContainerUI::SetAttribute(pstrName, pstrValue);
  } else if (is(L"hscrollbar")) {
    addStyle(ES_DISABLENOSCROLL | WS_HSCROLL);
    CContainerUI::SetAttribute(pstrName, pstrValue);
  } else if (is(L"autohscroll")) {
    // Unlike autovscroll, not passed to the container.
    addStyle(ES_AUTOHSCROLL);
  } else if (isNoCase(L"multiline")) {
    SetMultiLine(isTrue);
  } else if (is(L"wanttab")) {
    SetWantTab(isTrue);
  } else if (is(L"wantreturn")) {
    SetWantReturn(isTrue);
  } else if (is(L"wantctrlreturn")) {
    SetWantCtrlReturn(isTrue);
  } else if (is(L"transparent")) {
    SetTransparent(isTrue);
  } else if (is(L"rich")) {
    SetRich(isTrue);
  } else if (is(L"paragraphindent")) {
    SetParagraphIndent(isTrue);
  } else if (is(L"readonly")) {
    // Can only set read-only; "false" changes nothing.
    if (isTrue) {
      m_lTwhStyle |= ES_READONLY;
      m_bReadOnly = true;
    }
  } else if (is(L"password")) {
    addStyle(ES_PASSWORD);
  } else if (is(L"align")) {
    const LONG group = ES_CENTER | ES_RIGHT;
    // The checks run in order and each match overrides the last, so "left right" ends as
    // right-aligned.
    if (Contains(pstrValue, L"left")) Choose(m_lTwhStyle, group, LONG{0});
    if (Contains(pstrValue, L"center")) Choose(m_lTwhStyle, group, LONG{ES_CENTER});
    if (Contains(pstrValue, L"right")) Choose(m_lTwhStyle, group, LONG{ES_RIGHT});
  } else if (is(L"valign")) {
    const UINT group = kVAlignCenter | kVAlignBottom;
    if (Contains(pstrValue, L"top")) Choose(m_uVAlign, group, 0u);
    if (Contains(pstrValue, L"center")) Choose(m_uVAlign, group, kVAlignCenter);
    if (Contains(pstrValue, L"bottom")) Choose(m_uVAlign, group, kVAlignBottom);
  } else if (is(L"font")) {
    SetFont(ParseInteger(pstrValue));
  } else if (is(L"textcolor")) {
    SetTextColor(ParseColor(pstrValue, true));
  } else if (isNoCase(L"maxchar")) {
    SetLimitText(ParseInteger(pstrValue));
  } else if (isNoCase(L"normalimage")) {
    SetNormalImage(pstrValue);
  } else if (isNoCase(L"hotimage")) {
    SetHotImage(pstrValue);
  } else if (isNoCase(L"focusedimage")) {
    SetFocusedImage(pstrValue);
  } else if (isNoCase(L"disabledimage")) {
    SetDisabledImage(pstrValue);
  } else if (isNoCase(L"textpadding")) {
    SetTextPadding(ParseRect(pstrValue));
  } else if (isNoCase(L"tipvalue")) {
    SetTipValue(pstrValue);
  } else if (isNoCase(L"tipvaluecolor")) {
    SetTipValueColor(pstrValue);
  } else if (isNoCase(L"tipvaluealign")) {
    // Stored directly, without the repaint that SetTipValueAlign does.
    if (Contains(pstrValue, L"left")) m_uTipValueAlign = DT_SINGLELINE | DT_LEFT;
    if (Contains(pstrValue, L"center")) m_uTipValueAlign = DT_SINGLELINE | DT_CENTER;
    if (Contains(pstrValue, L"right")) m_uTipValueAlign = DT_SINGLELINE | DT_RIGHT;
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

// --- creation ---

void CRichEditUI::DoInit() {
  // Runs once; m_bInited is set even when the host cannot be created, so creation is not tried
  // again.
  if (m_bInited) return;
  CREATESTRUCTW cs = {};
  // The style bits gathered from markup are read here, at creation.
  cs.style = m_lTwhStyle;
  cs.lpszName = m_sText.GetData();  // the base text itself: no language lookup
  m_pTwh.reset(CTxtWinHost::Create(this, &cs));
  if (m_pTwh != nullptr) {
    if (m_bTransparent) m_pTwh->UpdateTransparent(true);
    LRESULT lResult = 0;
    ITextServices* services = m_pTwh->GetTextServices();
    // Clears the services' language options, then asks for change, dropped-file and link
    // notifications.
    services->TxSendMessage(EM_SETLANGOPTIONS, 0, 0, &lResult);
    services->TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DROPFILES | ENM_LINK, &lResult);
    m_pTwh->ActivateInPlace();
    if (m_pManager != nullptr) {
      // As a filter the control sees the window's messages and can pass them to the services.
      m_pManager->AddMessageFilter(this);
      if (m_pManager->IsLayered()) {
        // Layered windows get a timer at the caret blink interval for the hand-drawn caret.
        m_pManager->SetTimer(this, kCaretTimerID, ::GetCaretBlinkTime());
      }
      // Only the host's colour changes; m_dwTextColor keeps the configured one.
      if (!IsEnabled()) m_pTwh->UpdateTextColor(m_pManager->GetDefaultDisabledColor());
    }
  }
  m_bInited = true;
}

// --- layout ---

RECT CRichEditUI::InnerRect(const RECT& rc) const {
  // NOTE: containers here have no scroll bars, so none is taken off the right or bottom.
  return Shrink(rc, GetInset());
}

void CRichEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  // Work continues from the rectangle the base class stored, not the argument.
  rc = m_rcItem;

  LONG top = rc.top;
  LONG bottom = rc.bottom;
  if (!IsMultiLine() && m_pManager != nullptr) {
    // The single line sits in a band one line of this font high.
    const LONG h =
        CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, L"A", m_iFont,
                                   DT_CALCRECT | DT_SINGLELINE)
            .cy;
    if (m_uVAlign & kVAlignCenter) {
      // Example: top 0, bottom 40 and a 16-pixel line give top (40 - 16) / 2 = 12 and bottom 40 -
      // (40 - 16 - 12) / 2 = 34.
      top = rc.top + (rc.bottom - h - rc.top) / 2;
      bottom = rc.bottom - (rc.bottom - h - top) / 2;
    } else if (m_uVAlign & kVAlignBottom) {
      // Bottom keeps the original bottom and a band one line high; top alignment keeps the whole
      // rectangle.
      top = rc.bottom - h;
    }
  }
  const RECT inner = InnerRect(RECT{rc.left, top, rc.right, bottom});
  if (m_pTwh != nullptr) {
    // The services lay out inside the padding; children below use the inner rectangle without it.
    m_pTwh->UpdateClientRect(Shrink(inner, m_rcTextPadding));
  }

  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* control = static_cast<CControlUI*>(m_items[i]);
    if (!control->IsVisible()) continue;
    if (control->IsFloat()) {
      // Floating children place themselves; the rest are stacked at the inner top-left.
      SetFloatPos(i);
      continue;
    }
    // Each child takes the inner size clamped to its own minimum and maximum.
    const int cx = Fit(static_cast<int>(inner.right - inner.left), control->GetMinWidth(),
                       control->GetMaxWidth());
    const int cy = Fit(static_cast<int>(inner.bottom - inner.top), control->GetMinHeight(),
                       control->GetMaxHeight());
    control->SetPos(RECT{inner.left, inner.top, inner.left + cx, inner.top + cy}, false);
  }
}

void CRichEditUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  CContainerUI::Move(szOffset, bNeedInvalidate);
  // Unlike SetPos, no valign band or text padding is applied to the host's rectangle here.
  if (m_pTwh != nullptr) m_pTwh->UpdateClientRect(InnerRect(m_rcItem));
}

SIZE CRichEditUI::EstimateSize(SIZE szAvailable) {
  // Natural sizing needs a host and at least one auto-sized axis.
  if (m_pTwh == nullptr || (!IsAutoCalcWidth() && !IsAutoCalcHeight())) {
    return CContainerUI::EstimateSize(szAvailable);
  }
  const RECT inset = GetInset();
  const RECT& pad = m_rcTextPadding;
  LONG width = szAvailable.cx - inset.left - inset.right - pad.left - pad.right;
  LONG height = 0;
  const SIZEL extent = {-1, -1};
  // With TXTNS_FITTOCONTENT the services write the content's natural size back into width and
  // height, starting from the available width less inset and padding.
  m_pTwh->GetTextServices()->TxGetNaturalSize(
      DVASPECT_CONTENT, m_pManager != nullptr ? m_pManager->GetPaintDC() : NULL, NULL, nullptr,
      TXTNS_FITTOCONTENT, &extent, &width, &height);
  int w = 0;
  int h = 0;
  if (IsAutoCalcWidth()) {
    w = Fit(width + inset.left + inset.right + pad.left + pad.right, GetMinWidth(), GetMaxWidth());
  }
  if (IsAutoCalcHeight()) {
    h = Fit(height + inset.top + inset.bottom + pad.top + pad.bottom, GetMinHeight(),
            GetMaxHeight());
  }
  // A narrower auto width lets the width follow content and keeps the height fixed; otherwise a
  // shorter auto height does the reverse. Neither case leaves the flags as they were.
  if (IsAutoCalcWidth() && w < szAvailable.cx) {
    m_bReportFixedWidth = false;
    m_bReportFixedHeight = true;
  } else if (IsAutoCalcHeight() && h < szAvailable.cy) {
    m_bReportFixedWidth = true;
    m_bReportFixedHeight = false;
  }
  // An axis that is not auto-sized comes back as 0 width, or 5 before scaling for height; 5 pixels
  // are added before DPI scaling.
  return SIZE{ScaleValue(w), ScaleValue(h + 5)};
}

// --- painting ---

void CRichEditUI::UpdateButtonState() {
  // The hot bit is left as it is; only focus and enabled state are refreshed.
  m_uButtonState = IsFocused() ? (m_uButtonState | kStateFocused)
                               : (m_uButtonState & ~kStateFocused);
  m_uButtonState = IsEnabled() ? (m_uButtonState & ~kStateDisabled)
                               : (m_uButtonState | kStateDisabled);
}

void CRichEditUI::PaintBkColor(HDC hDC) {
  UpdateButtonState();
  // A focus colour of 0 means none, and the container's background is painted instead.
  if ((m_uButtonState & kStateFocused) != 0 && GetFocusBkColor() != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(GetFocusBkColor()));
    return;
  }
  CContainerUI::PaintBkColor(hDC);
}

void CRichEditUI::PaintStatusImage(HDC hDC) {
  UpdateButtonState();
  LPCTSTR candidate = nullptr;
  if (m_uButtonState & kStateDisabled) {
    candidate = m_sDisabledImage;
  } else if (m_uButtonState & kStateFocused) {
    candidate = m_sFocusedImage;
  }
  // Disabled wins over focused; when neither image is set or drawing fails, the normal image is
  // used.
  if (candidate != nullptr && *candidate != L'\0' && DrawImage(hDC, candidate)) return;
  if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

bool CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp = {};
  // Nothing of the control is in the paint rectangle; true lets painting go on to later controls.
  if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;

  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, rcTemp, clip);
  // The base paints first, so the services' text is drawn over backgrounds and images.
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);

  if (m_pTwh != nullptr) {
    const RECT client = m_pTwh->GetClientRect();
    const RECTL bounds = {client.left, client.top, client.right, client.bottom};
    RECT update = rcPaint;
    // The host's client rectangle bounds the drawing; the paint rectangle is the update region.
    m_pTwh->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, NULL, &bounds,
                                      nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
  }

  const RECT inner = InnerRect(m_rcItem);
  if (!m_items.IsEmpty() && ::IntersectRect(&rcTemp, &rcPaint, &inner)) {
    CRenderClip childClip;
    CRenderClip::GenerateClip(hDC, rcTemp, childClip);
    for (int i = 0; i < m_items.GetSize(); ++i) {
      auto* control = static_cast<CControlUI*>(m_items[i]);
      // Reaching the stop control ends the paint here, skipping the caret and tip below.
      if (control == pStopControl) return false;
      if (!control->IsVisible()) continue;
      if (!::IntersectRect(&rcTemp, &rcPaint, &control->GetPos())) continue;
      if (!control->Paint(hDC, rcPaint, pStopControl)) return false;
    }
  }

  // A layered window shows no platform caret: the control draws its own.
  if (m_pTwh != nullptr && m_pTwh->IsCaretShown() && m_pManager != nullptr &&
      m_pManager->IsLayered() && IsFocused() && m_bDrawCaret) {
    POINT pt = {0, 0};
    ::GetCaretPos(&pt);
    // The platform caret position is taken as client coordinates; a caret outside the item is not
    // drawn.
    if (::PtInRect(&m_rcItem, pt)) {
      const SIZE caret = m_pTwh->GetCaretSize();
      // A vertical line of the caret's height, its width as pen width, in opaque black.
      CRenderEngine::DrawLine(hDC, RECT{pt.x, pt.y, pt.x, pt.y + caret.cy}, caret.cx,
                              0xFF000000, PS_SOLID);
    }
  }

  if (m_pManager != nullptr && !IsFocused() && GetText().IsEmpty()) {
    // The tip uses the item less text padding, without inset, and shows only for an unfocused,
    // empty box.
    RECT rc = Shrink(m_rcItem, m_rcTextPadding);
    // A single-line box centres the tip vertically.
    const UINT style = m_uTipValueAlign | (IsMultiLine() ? 0 : DT_VCENTER);
    CRenderEngine::DrawText(hDC, m_pManager, rc, GetTipValue(), m_dwTipValueColor, m_iFont, style);
  }
  // The focus ring stands in only when no focused image is set.
  if (m_sFocusedImage.IsEmpty()) PaintFocusRing(hDC);
  return true;
}

}  // namespace Lattice
