/*
 * Implements the base control: it stores text, colours, border, layout sizes, state flags and
 * custom attributes, and talks to its host manager and parent. Most setters return early on an
 * unchanged value, then either call Invalidate, which repaints the control's own rectangle clipped
 * by every ancestor, or NeedParentUpdate, which asks the parent and the manager for a new layout
 * pass. Sizes are stored unscaled and scaled through the manager's DPI object when read, so a
 * control with no manager reports raw values. Text and tooltip are resolved through the resource
 * manager or a language package before the stored string. Events go through the OnEvent callbacks,
 * then DoEvent, and unhandled ones bubble up to the parent.
 */
#include "ui/controls/control.h"

#include <cstdarg>

#include "ui/controls/control_host.h"
#include "ui/core/dpi.h"
#include "ui/core/lang_manager.h"
#include "ui/core/lang_package.h"
#include "ui/core/resource_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {

CControlUI::CControlUI() : CUIAnimation(this), m_mCustomAttrHash(83) {}

// OnDestroy runs first, while fields and custom attributes are still intact; the manager is told
// through ReapObjects last, and only if the control is attached.
CControlUI::~CControlUI() {
  OnDestroy(this);
  RemoveAllCustomAttribute();
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

// --- identity and tree ---

CDuiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }
LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  // The name match ignores case, and a null name yields nullptr.
  if (pstrName != nullptr && CDuiString(pstrName).CompareNoCase(L"Control") == 0) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }
IControlHostUI* CControlUI::GetManager() const { return m_pManager; }

// Init runs only when bInit is set and a parent is given, so attaching with a null parent never
// initialises the control here.
void CControlUI::SetManager(IControlHostUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  if (bInit && m_pParent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

// --- texts ---

CDuiString CControlUI::GetText() const {
  // Lookup order is: the resource manager (keyed by m_sText) when the resource-text flag is set,
  // then the language package text for a positive resource id if it is non-empty, then m_sText
  // itself; with m_iResourceID 0 the package is never consulted.
  if (m_bResourceText) return CResourceManager::GetInstance()->GetText(m_sText);
  // Only a control with a resource id looks in the language package (paints ask every time).
  CLangPackageUI* pkg =
      m_iResourceID > 0 ? const_cast<CControlUI*>(this)->GetLangPackage() : nullptr;
  if (pkg != nullptr) {
    LPCTSTR text = pkg->GetText(m_iResourceID);
    if (text != nullptr && *text != 0) return text;
  }
  return m_sText;
}

void CControlUI::SetText(LPCTSTR pstrText) {
  // The check compares the raw input with the already converted text, so text containing {\n}
  // never matches and is stored and invalidated again on each call.
  if (m_sText == pstrText) return;
  m_sText = pstrText;
  // The four-character sequence {\n} becomes a real newline.
  m_sText.Replace(L"{\\n}", L"\n");
  Invalidate();
}

CDuiString CControlUI::GetTextN() { return GetText(); }
void CControlUI::SetTextN(LPCTSTR pstrText) { SetText(pstrText); }

// Formats into a local string and then goes through SetText, so the same change check and newline
// conversion apply.
void CControlUI::SetTextV(LPCTSTR pstrFormat, ...) {
  CDuiString text;
  va_list args;
  va_start(args, pstrFormat);
  text.InnerFormat(pstrFormat, args);
  va_end(args);
  SetText(text);
}

bool CControlUI::IsResourceText() const { return m_bResourceText; }

void CControlUI::SetResourceText(bool bResource) {
  if (m_bResourceText == bResource) return;
  m_bResourceText = bResource;
  Invalidate();
}

int CControlUI::GetResourceID() const { return m_iResourceID; }

void CControlUI::SetResourceID(int resid) {
  if (m_iResourceID == resid) return;
  m_iResourceID = resid;
  Invalidate();
}

CLangPackageUI* CControlUI::GetLangPackage() {
  // Without a manager or a skin file there is no package; packages are keyed by the skin file
  // name.
  if (m_pManager == nullptr || m_sSkinFile.IsEmpty()) return nullptr;
  CLangManagerUI* lang = m_pManager->GetLangManager();
  return lang != nullptr ? lang->GetPackage(m_sSkinFile) : nullptr;
}

void CControlUI::SetSkinFile(LPCTSTR pstrSkinFile) { m_sSkinFile = pstrSkinFile; }
CDuiString CControlUI::GetSkinFile() { return m_sSkinFile; }

bool CControlUI::IsDragEnabled() const { return m_bDragEnabled; }
void CControlUI::SetDragEnable(bool bDrag) { m_bDragEnabled = bDrag; }
bool CControlUI::IsDropEnabled() const { return m_bDropEnabled; }
void CControlUI::SetDropEnable(bool bDrop) { m_bDropEnabled = bDrop; }

// --- colours, images, border ---

void CControlUI::SetGradient(LPCTSTR pStrImage) {
  if (m_sGradient == pStrImage) return;
  m_sGradient = pStrImage;
  Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
  // A new picture under a known name must be loaded afresh.
  if (m_pManager != nullptr) m_pManager->RemoveImage(pStrImage);
  if (m_sBkImage == pStrImage) return;
  m_sBkImage = pStrImage;
  Invalidate();
}

void CControlUI::SetForeImage(LPCTSTR pStrImage) {
  if (m_sForeImage == pStrImage) return;
  m_sForeImage = pStrImage;
  Invalidate();
}

// Each generated setter skips an equal colour, otherwise stores it and repaints.
#define LATTICE_COLOR_SETTER(Name, field) \
  void CControlUI::Name(DWORD dwColor) {  \
    if (field == dwColor) return;         \
    field = dwColor;                      \
    Invalidate();                         \
  }
LATTICE_COLOR_SETTER(SetBkColor, m_dwBackColor)
LATTICE_COLOR_SETTER(SetBkColor2, m_dwBackColor2)
LATTICE_COLOR_SETTER(SetBkColor3, m_dwBackColor3)
LATTICE_COLOR_SETTER(SetHotBkColor, m_dwHotBackColor)
LATTICE_COLOR_SETTER(SetFocusBkColor, m_dwFocusBackColor)
LATTICE_COLOR_SETTER(SetForeColor, m_dwForeColor)
LATTICE_COLOR_SETTER(SetBorderColor, m_dwBorderColor)
LATTICE_COLOR_SETTER(SetFocusBorderColor, m_dwFocusBorderColor)
LATTICE_COLOR_SETTER(SetHotBorderColor, m_dwHotBorderColor)
#undef LATTICE_COLOR_SETTER

void CControlUI::SetColorHSL(bool bColorHSL) {
  if (m_bColorHSL == bColorHSL) return;
  m_bColorHSL = bColorHSL;
  Invalidate();
}

// The stored size stays unscaled; scaling happens on every read.
int CControlUI::GetBorderSize() const { return ScaleValue(m_nBorderSize); }

void CControlUI::SetBorderSize(int nSize) {
  if (m_nBorderSize == nSize) return;
  m_nBorderSize = nSize;
  Invalidate();
}

RECT CControlUI::GetBorderRect() const { return ScaleRect(m_rcBorderSize); }

void CControlUI::SetBorderSize(RECT rc) {
  m_rcBorderSize = rc;
  Invalidate();
}

// The per-side setters do no equality check and always repaint.
void CControlUI::SetLeftBorderSize(int nSize) {
  m_rcBorderSize.left = nSize;
  Invalidate();
}
void CControlUI::SetTopBorderSize(int nSize) {
  m_rcBorderSize.top = nSize;
  Invalidate();
}
void CControlUI::SetRightBorderSize(int nSize) {
  m_rcBorderSize.right = nSize;
  Invalidate();
}
void CControlUI::SetBottomBorderSize(int nSize) {
  m_rcBorderSize.bottom = nSize;
  Invalidate();
}

void CControlUI::SetBorderStyle(int nStyle) {
  m_nBorderStyle = nStyle;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const { return ScaleSize(m_cxyBorderRound); }

void CControlUI::SetBorderRound(SIZE cxyRound) {
  m_cxyBorderRound = cxyRound;
  Invalidate();
}

// --- DPI ---

int CControlUI::ScaleValue(int nValue) const {
  // Detached controls have no DPI object, so the value passes through unscaled.
  if (m_pManager == nullptr) return nValue;
  return m_pManager->GetDPIObj()->Scale(nValue);
}

RECT CControlUI::ScaleRect(const RECT& rc) const {
  if (m_pManager == nullptr) return rc;
  // Each side is a size of its own (padding, inset, border), not a position.
  return RECT{ScaleValue(rc.left), ScaleValue(rc.top), ScaleValue(rc.right), ScaleValue(rc.bottom)};
}

SIZE CControlUI::ScaleSize(SIZE sz) const { return SIZE{ScaleValue(sz.cx), ScaleValue(sz.cy)}; }

// --- position ---

RECT CControlUI::GetRelativePos() const {
  // Converts to the parent's coordinates: an item at (110,60,...) inside a parent at (100,50,...)
  // gives (10,10,...); a root control keeps its absolute rectangle.
  CDuiRect rc(m_rcItem);
  if (m_pParent != nullptr) {
    const RECT& parent = m_pParent->GetPos();
    rc.Offset(-parent.left, -parent.top);
  }
  return rc;
}

RECT CControlUI::GetClientPos() const { return m_rcItem; }
const RECT& CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // An inverted rectangle collapses to zero size: left 50, right 40 becomes right 50.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  // The old rectangle is kept so the vacated area repaints too; if it was empty, the new rectangle
  // is used instead.
  CDuiRect invalidate(m_rcItem);
  if (::IsRectEmpty(&invalidate)) invalidate = rc;

  m_rcItem = rc;
  // A detached control only records the position: no OnSize, no repaint.
  if (m_pManager == nullptr) return;

  // The flag stops an OnSize handler that calls SetPos again from firing OnSize recursively.
  if (!m_bSetPos) {
    m_bSetPos = true;
    OnSize(this);
    m_bSetPos = false;
  }
  m_bUpdateNeeded = false;

  if (!bNeedInvalidate || !IsVisible()) return;
  // Old and new areas are joined, then clipped by each ancestor in turn: old (0,0,10,10) and new
  // (20,0,30,10) join to (0,0,30,10), and a parent at (0,0,25,25) clips that to (0,0,25,10). A
  // hidden ancestor or an empty overlap cancels the repaint.
  invalidate.Join(m_rcItem);
  for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
    if (!parent->IsVisible()) return;
    RECT clipped;
    if (!::IntersectRect(&clipped, &invalidate, &parent->GetPos())) return;
    invalidate = clipped;
  }
  m_pManager->Invalidate(invalidate);
}

// The parent's next layout pass repaints, so the invalidate flag is not needed here.
void CControlUI::Move(SIZE szOffset, bool /*bNeedInvalidate*/) {
  // Only the fixed offset changes; m_rcItem moves when the parent next lays out.
  m_cXY.cx += szOffset.cx;
  m_cXY.cy += szOffset.cy;
  NeedParentUpdate();
}

// The base control computes no position of its own.
bool CControlUI::CalcPos(CControlUI*, RECT&) { return false; }
int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }

RECT CControlUI::GetPadding() const { return ScaleRect(m_rcPadding); }

void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return ScaleSize(m_cXY); }

void CControlUI::SetFixedXY(SIZE szXY) {
  m_cXY = szXY;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return ScaleValue(m_cxyFixed.cx); }

void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes are ignored and zero is accepted; unlike the min and max setters, an unchanged
  // value still triggers a relayout.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return ScaleValue(m_cxyFixed.cy); }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetFixedWidthPercent() const { return m_cxyFixedPercent.cx; }

void CControlUI::SetFixedWidthPercent(int cx) {
  // Percentages outside 0 to 100 are ignored.
  if (cx < 0 || cx > 100) return;
  m_cxyFixedPercent.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetFixedHeightPercent() const { return m_cxyFixedPercent.cy; }

void CControlUI::SetFixedHeightPercent(int cy) {
  if (cy < 0 || cy > 100) return;
  m_cxyFixedPercent.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return ScaleValue(m_cxyMin.cx); }

void CControlUI::SetMinWidth(int cx) {
  // Negative or unchanged values cause no relayout.
  if (cx < 0 || m_cxyMin.cx == cx) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMaxWidth() const { return ScaleValue(m_cxyMax.cx); }

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0 || m_cxyMax.cx == cx) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}

int CControlUI::GetMinHeight() const { return ScaleValue(m_cxyMin.cy); }

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0 || m_cxyMin.cy == cy) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}

int CControlUI::GetMaxHeight() const { return ScaleValue(m_cxyMax.cy); }

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0 || m_cxyMax.cy == cy) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

TPercentInfo CControlUI::GetFloatPercent() const { return m_piFloatPercent; }

void CControlUI::SetFloatPercent(TPercentInfo piFloatPercent) {
  m_piFloatPercent = piFloatPercent;
  NeedParentUpdate();
}

void CControlUI::SetFloatAlign(UINT uAlign) {
  m_uFloatAlign = uAlign;
  NeedParentUpdate();
}

UINT CControlUI::GetFloatAlign() const { return m_uFloatAlign; }

void CControlUI::SetFloatPosition(POINT ptPosition) {
  m_ptFloatPosition = ptPosition;
  NeedParentUpdate();
}

POINT CControlUI::GetFloatPosition() const { return m_ptFloatPosition; }

bool CControlUI::IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
void CControlUI::SetAutoCalcWidth(bool bAutoCalcWidth) { m_bAutoCalcWidth = bAutoCalcWidth; }
bool CControlUI::IsAutoCalcHeight() const { return m_bAutoCalcHeight; }
void CControlUI::SetAutoCalcHeight(bool bAutoCalcHeight) { m_bAutoCalcHeight = bAutoCalcHeight; }

// --- tooltip, cursor, shortcut, user data ---

CDuiString CControlUI::GetToolTip() const {
  // Uses the same lookup order as GetText, with the package's tooltip entry for the resource id.
  if (m_bResourceText) return CResourceManager::GetInstance()->GetText(m_sToolTip);
  CLangPackageUI* pkg =
      m_iResourceID > 0 ? const_cast<CControlUI*>(this)->GetLangPackage() : nullptr;
  if (pkg != nullptr) {
    LPCTSTR text = pkg->GetToolTip(m_iResourceID);
    if (text != nullptr && *text != 0) return text;
  }
  return m_sToolTip;
}

void CControlUI::SetToolTip(LPCTSTR pstrText) {
  m_sToolTip = pstrText;
  // Tooltips use <n> as a line-break marker and get CRLF, unlike text; no repaint follows.
  m_sToolTip.Replace(L"<n>", L"\r\n");
}

void CControlUI::SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
int CControlUI::GetToolTipWidth() const { return ScaleValue(m_nTooltipWidth); }
WORD CControlUI::GetCursor() const { return m_wCursor; }

void CControlUI::SetCursor(WORD wCursor) {
  if (m_wCursor == wCursor) return;
  m_wCursor = wCursor;
  Invalidate();
}

TCHAR CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(TCHAR ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
const CDuiString& CControlUI::GetUserData() { return m_sUserData; }
void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

// --- state ---

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  // Only a change in effective visibility relayouts: while the internal flag is false, toggling
  // m_bVisible leaves IsVisible false and asks for no update.
  const bool wasVisible = IsVisible();
  m_bVisible = bVisible;
  // The focus flag is cleared on any change, even when showing; the manager's focus is released
  // only when a focused control is hidden.
  m_bFocused = false;
  if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
    m_pManager->SetFocus(nullptr);
  }
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
  // No equality check and no relayout here; hiding only releases the manager's focus if this
  // control holds it.
  m_bInternVisible = bVisible;
  if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
    m_pManager->SetFocus(nullptr);
  }
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnabled) {
  if (m_bEnabled == bEnabled) return;
  m_bEnabled = bEnabled;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
  if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat) return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

bool CControlUI::IsHot() const { return m_bIsHot; }

void CControlUI::SetHot(bool bHot) {
  if (m_bIsHot == bHot) return;
  m_bIsHot = bHot;
  Invalidate();
}

// --- tree walk, init, events ---

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  // With UIFIND_HITTEST, pData must point to a POINT; a control with the mouse disabled or the
  // point outside m_rcItem is skipped. Otherwise Proc decides.
  if ((uFlags & UIFIND_HITTEST) != 0 &&
      (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)))) {
    return nullptr;
  }
  return Proc(this, pData);
}

// The subclass hook DoInit runs before the OnInit callbacks.
void CControlUI::Init() {
  DoInit();
  OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  // An OnEvent callback returning false stops DoEvent from running.
  if (OnEvent(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(m_wCursor != 0 ? m_wCursor : 32512)));
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      // The animation steps only when an animation kind is set, with wParam as the timer id; the
      // timer notification is sent either way.
      if (m_nAnimation != 0) OnAnimationElapse(static_cast<int>(event.wParam));
      if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      }
      return;
    case UIEVENT_CONTEXTMENU:
      // Without the context-menu flag, the event falls through and bubbles to the parent.
      if (m_bMenuUsed) {
        if (m_pManager != nullptr) {
          m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        }
        return;
      }
      break;
    default:
      break;
  }
  // Unhandled events go straight to the parent's DoEvent, bypassing the parent's OnEvent
  // callbacks.
  if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

SIZE CControlUI::EstimateSize(SIZE) {
  // A hidden pane reports its saved size, which SetPaneVisible(false) sets to 0x0; otherwise the
  // scaled fixed size is returned and the available size is ignored.
  if (!m_bPaneVisible) return m_szPaneSaved;
  return SIZE{GetFixedWidth(), GetFixedHeight()};
}

bool CControlUI::OnEnableResponseDefaultKeyEvent(WPARAM) { return false; }

// --- invalidation ---

void CControlUI::Invalidate() {
  // Hidden controls never repaint; the area shrinks to its overlap with each ancestor, and no
  // overlap means no repaint.
  if (!IsVisible()) return;
  RECT area = m_rcItem;
  for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
    RECT clipped;
    if (!::IntersectRect(&clipped, &area, &parent->GetPos())) return;
    area = clipped;
  }
  if (m_pManager != nullptr) m_pManager->Invalidate(area);
}

void CControlUI::NeedUpdate() {
  // Hidden controls are not marked for update and do not wake the manager.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // A child asks its parent to lay out again; a root control marks itself. The manager is told in
  // both cases, even when the parent's NeedUpdate returned early because it is hidden.
  if (m_pParent != nullptr) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

DWORD CControlUI::GetAdjustColor(DWORD dwColor) {
  // NOTE: the process-wide hue/saturation/lightness stay at their neutral values (180, 100, 100),
  // for which the adjustment returns every colour unchanged; nothing here ever changes them.
  return dwColor;
}

CDuiString CControlUI::GetVirtualWnd() const {
  // The nearest ancestor with a non-empty name supplies it; with none, an empty string results.
  if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
  if (m_pParent != nullptr) return m_pParent->GetVirtualWnd();
  return CDuiString();
}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) {
  m_sVirtualWnd = pstrValue;
  // The manager is told virtual windows are in use, even when the value is empty.
  if (m_pManager != nullptr) m_pManager->UsedVirtualWnd(true);
}

bool CControlUI::SetTimer(UINT nTimerID, UINT nElapse) {
  // Detached controls cannot own timers and report failure.
  if (m_pManager == nullptr) return false;
  return m_pManager->SetTimer(this, nTimerID, nElapse);
}

void CControlUI::KillTimer(UINT nTimerID) {
  if (m_pManager != nullptr) m_pManager->KillTimer(this, nTimerID);
}

// --- custom attributes ---

void CControlUI::AddCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr) {
  // Empty names or values are ignored, and an existing name keeps its old value. The heap string
  // is owned by the hash and is freed here if the insert fails.
  if (pstrName == nullptr || *pstrName == 0 || pstrAttr == nullptr || *pstrAttr == 0) return;
  if (m_mCustomAttrHash.Find(pstrName) != nullptr) return;
  auto* value = new CDuiString(pstrAttr);
  if (!m_mCustomAttrHash.Insert(pstrName, value)) delete value;
}

LPCTSTR CControlUI::GetCustomAttribute(LPCTSTR pstrName) const {
  if (pstrName == nullptr || *pstrName == 0) return nullptr;
  auto* value = static_cast<CDuiString*>(m_mCustomAttrHash.Find(pstrName));
  return value != nullptr ? value->GetData() : nullptr;
}

bool CControlUI::RemoveCustomAttribute(LPCTSTR pstrName) {
  if (pstrName == nullptr || *pstrName == 0) return false;
  // The stored string is freed before its entry is removed; the result is that of Remove.
  auto* value = static_cast<CDuiString*>(m_mCustomAttrHash.Find(pstrName));
  if (value == nullptr) return false;
  delete value;
  return m_mCustomAttrHash.Remove(pstrName);
}

void CControlUI::RemoveAllCustomAttribute() {
  // The stored values are heap strings owned by the control and freed here.
  m_mCustomAttrHash.DeleteAll<CDuiString>();
}

// --- pane visibility and animation settings ---

void CControlUI::SetPaneVisible(bool bVisible) {
  if (m_bPaneVisible == bVisible) return;
  // Hiding zeroes the saved size, so EstimateSize reports 0x0 while hidden.
  if (!bVisible) m_szPaneSaved = SIZE{0, 0};
  m_bPaneVisible = bVisible;
  NeedParentUpdate();
}

bool CControlUI::IsPaneVisible() const { return m_bPaneVisible; }
// A non-zero kind makes timer events step the animation in DoEvent.
void CControlUI::SetAnimation(int nKind) { m_nAnimation = nKind; }
int CControlUI::GetAnimation() const { return m_nAnimation; }
void CControlUI::SetFrameCount(int nFrameCount) { m_nFrameCount = nFrameCount; }
int CControlUI::GetFrameCount() const { return m_nFrameCount; }
void CControlUI::SetFrameDelay(int nFrameDelay) { m_nFrameDelay = nFrameDelay; }
int CControlUI::GetFrameDelay() const { return m_nFrameDelay; }

}  // namespace Lattice
