/*
 * Turns mouse and keyboard events into hot, pushed and captured bits kept in m_uButtonState. A
 * completed press or Space/Enter becomes Activate, which sends the click notification and then
 * runs the pane-toggle and tab bindings. Markup attributes are routed by name to setters that
 * store images, colours and fonts and invalidate the control. At paint time RefreshPaintState
 * folds focus and enablement into the same bits. Each Paint* override then picks its per-state
 * resource by a fixed priority (disabled, pushed, hot, focused) and falls back to the label's
 * painting when that resource is unset. A state-image strip is cut into per-state descriptors
 * lazily, at the first paint after it is set.
 */
#include "ui/controls/button.h"

#include "ui/controls/control_host.h"
#include "ui/render/draw_info.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Case-insensitive name match used by the interface and attribute lookups; "Button", "button" and
// "BUTTON" all match.
bool Is(LPCTSTR name, LPCTSTR expected) { return CDuiString(name).CompareNoCase(expected) == 0; }

// PtInRect counts the right and bottom edges as outside, so a press on the last pixel column or
// row of m_rcItem is not a hit.
bool PointIn(const RECT& rc, POINT pt) { return ::PtInRect(&rc, pt) != FALSE; }

}  // namespace

// Buttons default to one line of text, centred both ways.
CButtonUI::CButtonUI() { m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE; }

CButtonUI::~CButtonUI() = default;

CControlUI* CButtonUI::CreateControl() { return new CButtonUI; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
  // Answers "Button" with this object and hands any other name to the label's lookup, so label
  // interfaces are still reachable through a button.
  if (pstrName != nullptr && Is(pstrName, L"Button")) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

// A button is a tab stop only while keyboard input is enabled, and asks for the cursor only while
// enabled. For example, a disabled button with keyboard input on returns just UIFLAG_TABSTOP.
UINT CButtonUI::GetControlFlags() const {
  return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With mouse input off, mouse events go untouched to the parent, so an enclosing control handles
  // the click; without a parent the label gets them.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CLabelUI::DoEvent(event);
    }
    return;
  }

  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_KEYDOWN:
      // Space or Enter activates only when keyboard input is enabled; the event then stops here,
      // so the label never sees the key.
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press inside starts a capture: pushed and captured are both set, so later moves can
      // toggle pushed while captured lasts until button-up. The event never reaches the label,
      // even for a press outside or on a disabled button.
      if (PointIn(m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // While captured, pushed follows the pointer: leaving the rectangle shows the button
      // released and coming back shows it pushed again, without ending the capture.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (PointIn(m_rcItem, event.ptMouse)) {
          m_uButtonState |= UISTATE_PUSHED;
        } else {
          m_uButtonState &= ~UISTATE_PUSHED;
        }
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // Both bits are cleared first; the click fires only if the pointer is still inside, so
        // dragging off before release cancels it.
        if (PointIn(m_rcItem, event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      // The menu notification carries the event's wParam and lParam, and is sent only when context
      // menus are switched on for the control.
      if (IsContextMenuUsed() && m_pManager != nullptr) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      }
      return;
    case UIEVENT_MOUSEENTER:
      // Hot is tracked only while enabled; these two cases still fall through to the label
      // afterwards.
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

bool CButtonUI::Activate() {
  // When the base Activate returns false, no click is sent and no binding runs. The click
  // notification goes out before the tab and pane bindings act.
  if (!CControlUI::Activate()) return false;
  if (m_pManager != nullptr) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    BindTriggerTabSel();
    SwitchPaneVisible();
  }
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  // Disabling wipes every state bit, so a button disabled while pressed or hovered does not come
  // back pushed, captured or hot when it is re-enabled.
  if (!IsEnabled()) m_uButtonState = 0;
}

// --- images ---

LPCTSTR CButtonUI::GetNormalImage() { return m_sNormalImage; }
void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
  // Each image setter stores the text as given and invalidates, so the next paint uses it.
  m_sNormalImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetHotImage() { return m_sHotImage; }
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
  m_sHotImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetPushedImage() { return m_sPushedImage; }
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
  m_sPushedImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetFocusedImage() { return m_sFocusedImage; }
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
  m_sFocusedImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetDisabledImage() { return m_sDisabledImage; }
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
  m_sDisabledImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetHotForeImage() { return m_sHotForeImage; }
void CButtonUI::SetHotForeImage(LPCTSTR pStrImage) {
  m_sHotForeImage = pStrImage;
  Invalidate();
}
LPCTSTR CButtonUI::GetStateImage() { return m_sStateImage; }
void CButtonUI::SetStateImage(LPCTSTR pStrImage) {
  // The strip replaces the per-state images; they are cut from it at the next paint.
  m_sNormalImage.Empty();
  m_sStateImage = pStrImage;
  Invalidate();
}

// --- fonts, colours ---

void CButtonUI::SetHotFont(int index) {
  // A font index of -1 means no per-state font; PaintText then keeps m_iFont.
  m_iHotFont = index;
  Invalidate();
}
void CButtonUI::SetPushedFont(int index) {
  m_iPushedFont = index;
  Invalidate();
}
void CButtonUI::SetFocusedFont(int index) {
  m_iFocusedFont = index;
  Invalidate();
}
void CButtonUI::SetPushedBkColor(DWORD dwColor) {
  // A colour of 0 counts as unset: the paint code then falls back to the label, so the value 0
  // itself cannot be chosen as a state colour.
  m_dwPushedBkColor = dwColor;
  Invalidate();
}
void CButtonUI::SetDisabledBkColor(DWORD dwColor) {
  m_dwDisabledBkColor = dwColor;
  Invalidate();
}
void CButtonUI::SetPushedBorderColor(DWORD dwColor) {
  m_dwPushedBorderColor = dwColor;
  Invalidate();
}
void CButtonUI::SetDisableBorderColor(DWORD dwColor) {
  m_dwDisabledBorderColor = dwColor;
  Invalidate();
}
void CButtonUI::SetStateCount(int nCount) {
  // The count is not checked here; SplitStateImage ignores a count of 0 or less.
  m_nStateCount = nCount;
  Invalidate();
}

// --- pane switching and tab binding ---

void CButtonUI::SetSwitchPaneVisible(LPCTSTR pstrControlName) {
  // Only the name is stored. The control is looked up on each click, so a pane added after this
  // call is still found.
  m_sSwitchControlVisible = pstrControlName;
}

void CButtonUI::SwitchPaneVisible() {
  if (m_pManager == nullptr || m_sSwitchControlVisible.IsEmpty()) return;
  // Each activation flips the named control's pane visibility. An empty name, or a name that finds
  // nothing, does nothing.
  CControlUI* pane = m_pManager->FindControl(m_sSwitchControlVisible);
  if (pane != nullptr) pane->SetPaneVisible(!pane->IsPaneVisible());
}

void CButtonUI::BindTabIndex(int nTabIndex) {
  // Negative indexes are ignored and keep the previous binding; RemoveBindTabIndex is the way back
  // to -1.
  if (nTabIndex >= 0) m_iBindTabIndex = nTabIndex;
}
void CButtonUI::BindTabIndexName(LPCTSTR pstrTabIndexName) {
  m_sBindTabIndexName = pstrTabIndexName;
}
void CButtonUI::BindTabLayoutName(LPCTSTR pstrTabLayoutName) {
  m_sBindTabLayoutName = pstrTabLayoutName;
}

void CButtonUI::BindTriggerTabSel(int nSetSelectIndex) {
  if (m_pManager == nullptr || m_sBindTabLayoutName.IsEmpty()) return;
  CControlUI* layout = m_pManager->FindControl(m_sBindTabLayoutName);
  if (layout == nullptr) return;
  // NOTE: only a tab layout selects pages (by index, or the control named by the bound index
  // name when both indexes are negative), and tab layouts belong to the extended control library,
  // which this framework does not build. A name that finds any other control selects nothing; the
  // binding is still stored so markup that names a tab layout loads and clicks as usual.
  (void)nSetSelectIndex;
}

void CButtonUI::RemoveBindTabIndex() {
  // Clears all three parts of the tab binding, so BindTriggerTabSel returns at once afterwards.
  m_iBindTabIndex = -1;
  m_sBindTabIndexName.Empty();
  m_sBindTabLayoutName.Empty();
}

int CButtonUI::GetBindTabLayoutIndex() { return m_iBindTabIndex; }
LPCTSTR CButtonUI::GetBindTabLayoutIndexName() { return m_sBindTabIndexName; }
LPCTSTR CButtonUI::GetBindTabLayoutName() { return m_sBindTabLayoutName; }

// --- attributes ---

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // A null name or value is ignored. Names match case-insensitively, and anything not matched here
  // goes to the label, so label attributes work on buttons too.
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (Is(pstrName, L"normalimage")) {
    SetNormalImage(pstrValue);
  } else if (Is(pstrName, L"hotimage")) {
    SetHotImage(pstrValue);
  } else if (Is(pstrName, L"pushedimage")) {
    SetPushedImage(pstrValue);
  } else if (Is(pstrName, L"focusedimage")) {
    SetFocusedImage(pstrValue);
  } else if (Is(pstrName, L"disabledimage")) {
    SetDisabledImage(pstrValue);
  } else if (Is(pstrName, L"hotforeimage")) {
    SetHotForeImage(pstrValue);
  } else if (Is(pstrName, L"stateimage")) {
    SetStateImage(pstrValue);
  } else if (Is(pstrName, L"statecount")) {
    // statecount and stateimage may come in either order, because the strip is cut only at paint
    // time, after both are set.
    SetStateCount(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"switchpanevisible")) {
    SetSwitchPaneVisible(pstrValue);
  } else if (Is(pstrName, L"bindtabindex")) {
    BindTabIndex(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"bindtabindexname")) {
    BindTabIndexName(pstrValue);
  } else if (Is(pstrName, L"bindtablayoutname")) {
    BindTabLayoutName(pstrValue);
  } else if (Is(pstrName, L"hotbkcolor")) {
    SetHotBkColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"pushedbkcolor")) {
    SetPushedBkColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"disabledbkcolor")) {
    SetDisabledBkColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"hottextcolor")) {
    SetHotTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"pushedtextcolor")) {
    SetPushedTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"focusedtextcolor")) {
    SetFocusedTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"hotfont")) {
    SetHotFont(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"pushedfont")) {
    SetPushedFont(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"focuedfont")) {
    SetFocusedFont(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"pushedbordercolor")) {
    SetPushedBorderColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"disablebordercolor")) {
    SetDisableBorderColor(ParseColor(pstrValue, false));
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

// --- painting ---

void CButtonUI::RefreshPaintState() {
  // Called at the start of PaintStatusImage and PaintText, so the focus and disabled bits match
  // the control just before they steer the choice of image, colour and font.
  if (IsFocused()) {
    m_uButtonState |= UISTATE_FOCUSED;
  } else {
    m_uButtonState &= ~UISTATE_FOCUSED;
  }
  if (!IsEnabled()) {
    m_uButtonState |= UISTATE_DISABLED;
  } else {
    m_uButtonState &= ~UISTATE_DISABLED;
  }
  // While a modal window disables ours, no control may look hot or pushed.
  if (m_pManager != nullptr && m_pManager->GetPaintWindow() != nullptr &&
      !::IsWindowEnabled(m_pManager->GetPaintWindow())) {
    // The mask keeps UISTATE_DISABLED if it was set and clears hot, pushed, captured and focused.
    // For example, HOT|FOCUSED becomes 0.
    m_uButtonState &= UISTATE_DISABLED;
  }
}

bool CButtonUI::SplitStateImage(const CDuiString& strip, int count, CDuiString* normal,
                                CDuiString* hot, CDuiString* pushed, CDuiString* third,
                                CDuiString* disabled) {
  // All fields stay untouched, and false is returned, without a manager, with an empty strip, with
  // a count of 0 or less, or when the image cannot be loaded or has no size.
  if (m_pManager == nullptr || strip.IsEmpty() || count <= 0) return false;
  TDrawInfo info;
  info.Parse(strip, nullptr, m_pManager);
  const TImageInfo* image =
      m_pManager->GetImageEx(info.sImageName, info.sResType, info.dwMask, info.width, info.height,
                             info.dwFillColor, info.bHSL, m_hInstance);
  if (image == nullptr || image->nX <= 0 || image->nY <= 0) return false;
  // The strip splits into equal columns of full height. For example, a 300x40 image with count 3
  // gives 100-pixel slices, slice 1 being source 100,0,200,40. A width remainder is dropped by the
  // integer division.
  const int w = image->nX / count;
  const int h = image->nY;
  const RECT& d = info.rcDest;
  // Each descriptor keeps the strip's resource, resource type and dest rectangle and changes only
  // the source slice; no other parsed option is written out.
  auto make = [&](int index) {
    CDuiString out;
    out.Format(L"res='%ls' restype='%ls' dest='%d,%d,%d,%d' source='%d,%d,%d,%d'",
               info.sImageName.GetData(), info.sResType.GetData(), d.left, d.top, d.right,
               d.bottom, index * w, 0, (index + 1) * w, h);
    return out;
  };
  *normal = make(0);
  // Slices are handed out by count: with two or more, hot and pushed both get slice 1; a third
  // slice goes to `third`, a fourth to `disabled`.
  if (count > 1) {
    if (hot != nullptr) *hot = make(1);
    if (pushed != nullptr) *pushed = make(1);
  }
  if (count > 2 && third != nullptr) *third = make(2);
  if (count > 3 && disabled != nullptr) *disabled = make(3);
  return true;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  // The strip is cut only while m_sNormalImage is empty. SetStateImage empties it, so each new
  // strip is cut once, and later paints reuse the stored descriptors. A failed split is not
  // reported here.
  if (!m_sStateImage.IsEmpty() && m_nStateCount > 0 && m_sNormalImage.IsEmpty()) {
    SplitStateImage(m_sStateImage, m_nStateCount, &m_sNormalImage, &m_sHotImage,
                    &m_sPushedImage, &m_sPushedImage, &m_sDisabledImage);
  }
  RefreshPaintState();

  // Priority is disabled, pushed, hot, focused. If the chosen image is empty or fails to draw, the
  // normal image is drawn instead; for example, a hot button with no hot image shows the normal
  // image.
  const CDuiString* pick = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    pick = &m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    pick = &m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    pick = &m_sHotImage;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    pick = &m_sFocusedImage;
  }
  if (pick != nullptr && !pick->IsEmpty() && DrawImage(hDC, *pick)) return;
  if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CButtonUI::PaintBkColor(HDC hDC) {
  // Same priority, but focus has no background colour here. A picked colour of 0 means unset, and
  // the label paints its own background.
  DWORD color = 0;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    color = m_dwDisabledBkColor;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = GetHotBkColor();
  }
  if (color != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
    return;
  }
  CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintForeImage(HDC hDC) {
  // Pushed takes precedence over hot. If that state's fore image is empty or fails to draw, the
  // label's fore image is painted instead.
  if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    if (!m_sPushedForeImage.IsEmpty() && DrawImage(hDC, m_sPushedForeImage)) return;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    if (!m_sHotForeImage.IsEmpty() && DrawImage(hDC, m_sHotForeImage)) return;
  }
  CLabelUI::PaintForeImage(hDC);
}

void CButtonUI::DrawStateText(HDC hDC, DWORD dwColor, int iFont) {
  const CDuiString text = GetText();
  // Nothing is drawn for empty text; otherwise the label's text rectangle and m_uTextStyle are
  // used with the colour and font chosen by PaintText.
  if (text.IsEmpty()) return;
  RECT rc = GetTextRect();
  DrawLabelText(hDC, rc, text, dwColor, iFont, m_uTextStyle);
}

void CButtonUI::PaintText(HDC hDC) {
  RefreshPaintState();
  // Runs before the colours are read, so whatever it sets takes part in the choice below.
  ApplyDefaultTextColors();

  // Starts from the normal or disabled colour; pushed, hot and focused then override it in that
  // order, each only when non-zero. For example, hot and focused with only a focused colour set
  // falls through to the focused colour.
  DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor != 0) {
    color = m_dwPushedTextColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor != 0) {
    color = m_dwHotTextColor;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) {
    color = m_dwFocusedTextColor;
  }

  // The font follows the same chain, with -1 as unset.
  int font = m_iFont;
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_iPushedFont != -1) {
    font = m_iPushedFont;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && m_iHotFont != -1) {
    font = m_iHotFont;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_iFocusedFont != -1) {
    font = m_iFocusedFont;
  }
  DrawStateText(hDC, color, font);
}

void CButtonUI::PaintBorderInColor(HDC hDC, DWORD dwColor) {
  const DWORD color = GetAdjustColor(dwColor);
  const int size = GetBorderSize();
  const SIZE round = GetBorderRound();
  // Rounded corners win when the border is at least 1 pixel and any radius is set. Otherwise
  // PaintBorderSides gets the first try, and a plain rectangle is drawn only when it returns false
  // and the size is at least 1.
  if (size >= 1 && (round.cx > 0 || round.cy > 0)) {
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, round.cx, round.cy, color, m_nBorderStyle);
    return;
  }
  if (PaintBorderSides(hDC, color)) return;
  if (size >= 1) CRenderEngine::DrawRect(hDC, m_rcItem, size, color, m_nBorderStyle);
}

void CButtonUI::PaintBorder(HDC hDC) {
  // Only pushed has its own border colour in this method, used when non-zero.
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedBorderColor != 0) {
    PaintBorderInColor(hDC, m_dwPushedBorderColor);
  } else {
    CLabelUI::PaintBorder(hDC);
  }
  // Drawn after the border, and only when no focused image is set, so a focused image replaces the
  // ring.
  if (m_sFocusedImage.IsEmpty()) PaintFocusRing(hDC);
}

}  // namespace Lattice
