/*
 * Implements the option control, a button that keeps a selected state and paints its selected look
 * with its own images, colours, font and border. Options with the same group name are registered
 * in the manager's option group. They join when entered into a window or when their group changes,
 * and leave when the group changes again or the option is destroyed; selecting one clears the
 * others. An option may name a switched control, whose visibility then stands in for the selected
 * flag and is kept in step with it. Activate turns a click into selection, notifications and pane
 * switching.
 */
#include "ui/controls/option.h"

#include "ui/controls/control_host.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

bool Is(LPCTSTR name, LPCTSTR expected) { return CDuiString(name).CompareNoCase(expected) == 0; }

}  // namespace

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() {
  // The group keeps plain pointers; never leave one behind.
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) {
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  }
}

CControlUI* COptionUI::CreateControl() { return new COptionUI; }

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && Is(pstrName, L"Option")) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

// Groups are joined only on the init pass. A group set before any manager exists is skipped by
// SetGroup and joined here instead.
void COptionUI::SetManager(IControlHostUI* pManager, CControlUI* pParent, bool bInit) {
  CButtonUI::SetManager(pManager, pParent, bInit);
  if (bInit && !m_sGroupName.IsEmpty() && m_pManager != nullptr) {
    m_pManager->AddOptionGroup(m_sGroupName, this);
  }
}

// A null name is treated as empty, and both null-when-empty and the same name return early. The
// old group is left before the new one is joined, so an option belongs to at most one group.
void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
  if (pStrGroupName == nullptr) {
    if (m_sGroupName.IsEmpty()) return;
  } else if (m_sGroupName == pStrGroupName) {
    return;
  }
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) {
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  }
  m_sGroupName = pStrGroupName != nullptr ? pStrGroupName : L"";
  if (!m_sGroupName.IsEmpty() && m_pManager != nullptr) {
    m_pManager->AddOptionGroup(m_sGroupName, this);
  }
}

// When a switched control is named and found, its visibility is the answer and m_bSelected is
// ignored. m_bSelected counts only with no name, no manager or no such control.
bool COptionUI::IsSelected() const {
  if (!m_sSwitchControlVisible.IsEmpty() && m_pManager != nullptr) {
    CControlUI* pane = m_pManager->FindControl(m_sSwitchControlVisible);
    if (pane != nullptr) return pane->IsVisible();
  }
  return m_bSelected;
}

// StoreSelected keeps m_bSelected and the UISTATE_SELECTED bit in step; PaintText reads the bit.
void COptionUI::StoreSelected(bool bSelected) {
  m_bSelected = bSelected;
  if (bSelected) {
    m_uButtonState |= UISTATE_SELECTED;
  } else {
    m_uButtonState &= ~UISTATE_SELECTED;
  }
}

// The early return compares against IsSelected, which may come from the switched control. Clearing
// a grouped option only repaints it and sends no notification. Selecting one first clears every
// other member, each with its own notification and pane update, then sends its own SELECTCHANGED.
// Without a manager, the option only stores the state and repaints.
void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  if (bSelected == IsSelected()) return;
  StoreSelected(bSelected);
  if (m_pManager != nullptr) {
    if (!m_sGroupName.IsEmpty()) {
      if (!m_bSelected) {
        Invalidate();
        return;
      }
      // Copy: unselecting a member may change the group through the member's own code.
      CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
      const CStdPtrArray members = group != nullptr ? *group : CStdPtrArray();
      for (int i = 0; i < members.GetSize(); ++i) {
        auto* control = static_cast<CControlUI*>(members.GetAt(i));
        if (control == this) continue;
        // Group members without the Option interface are skipped.
        auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
        if (option == nullptr) continue;
        option->Selected(false, true);
        option->SwitchPaneVisible();
      }
    }
    if (bTriggerEvent) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  }
  Invalidate();
}

// A grouped option always selects, so clicking it again changes nothing in Selected. An ungrouped
// option toggles. CLICK is sent whenever a manager exists, and then the option's own switched
// control is brought in line.
bool COptionUI::Activate() {
  if (!CControlUI::Activate()) return false;
  const bool selected = !m_sGroupName.IsEmpty() ? true : !IsSelected();
  Selected(selected, true);
  if (m_pManager != nullptr) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    BindTriggerTabSel();
    SwitchPaneVisible();
  }
  return true;
}

// The state is read after the base call. A disabled option keeps only the selected bit, dropping
// any hot or pushed state.
void COptionUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = IsSelected() ? UISTATE_SELECTED : 0;
}

// Visibility follows the stored m_bSelected, not IsSelected, and is set only when it differs.
void COptionUI::SwitchPaneVisible() {
  if (m_pManager == nullptr || m_sSwitchControlVisible.IsEmpty()) return;
  CControlUI* pane = m_pManager->FindControl(m_sSwitchControlVisible);
  if (pane != nullptr && pane->IsPaneVisible() != m_bSelected) pane->SetPaneVisible(m_bSelected);
}

LPCTSTR COptionUI::GetSelectedStateImage() { return m_sSelectedStateImage; }
void COptionUI::SetSelectedStateImage(LPCTSTR pStrImage) {
  m_sSelectedStateImage = pStrImage;
  Invalidate();
}
void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
  m_sSelectedImage = pStrImage;
  Invalidate();
}
void COptionUI::SetSelectedHotImage(LPCTSTR pStrImage) {
  m_sSelectedHotImage = pStrImage;
  Invalidate();
}
void COptionUI::SetSelectedPushedImage(LPCTSTR pStrImage) {
  m_sSelectedPushedImage = pStrImage;
  Invalidate();
}
void COptionUI::SetSelectedForedImage(LPCTSTR pStrImage) {
  m_sSelectedForeImage = pStrImage;
  Invalidate();
}
void COptionUI::SetSelectedStateCount(int nCount) {
  m_nSelectedStateCount = nCount;
  Invalidate();
}
void COptionUI::SetSelectedFont(int index) {
  m_iSelectedFont = index;
  Invalidate();
}
void COptionUI::SetSelectedBorderColor(DWORD dwColor) {
  m_dwSelectedBorderColor = dwColor;
  Invalidate();
}

// The manager's default colour is copied in once and kept, so later changes to the default are not
// seen.
DWORD COptionUI::GetSelectedTextColor() {
  if (m_dwSelectedTextColor == 0 && m_pManager != nullptr) {
    m_dwSelectedTextColor = m_pManager->GetDefaultFontColor();
  }
  return m_dwSelectedTextColor;
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (Is(pstrName, L"group")) {
    SetGroup(pstrValue);
  } else if (Is(pstrName, L"selected")) {
    Selected(ParseBool(pstrValue), true);
  } else if (Is(pstrName, L"selectedimage")) {
    SetSelectedImage(pstrValue);
  } else if (Is(pstrName, L"selectedhotimage")) {
    SetSelectedHotImage(pstrValue);
  } else if (Is(pstrName, L"selectedpushedimage")) {
    SetSelectedPushedImage(pstrValue);
  } else if (Is(pstrName, L"selectedforeimage")) {
    SetSelectedForedImage(pstrValue);
  } else if (Is(pstrName, L"selectedstateimage")) {
    SetSelectedStateImage(pstrValue);
  } else if (Is(pstrName, L"selectedstatecount")) {
    SetSelectedStateCount(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"selectedbkcolor")) {
    SetSelectedBkColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"selectedtextcolor")) {
    SetSelectedTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"selectedfont")) {
    SetSelectedFont(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"selectedbordercolor")) {
    SetSelectedBorderColor(ParseColor(pstrValue, false));
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

// The selected colour fills only the part being repainted, whatever its alpha.
void COptionUI::PaintBkColor(HDC hDC) {
  if (IsSelected() && m_dwSelectedBkColor != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwSelectedBkColor));
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (!IsSelected()) {
    CButtonUI::PaintStatusImage(hDC);
    return;
  }
  // The state image is split only while no selected image is set, so an explicit "selectedimage"
  // stops the split. The split fills the selected image slots passed to SplitStateImage.
  if (!m_sSelectedStateImage.IsEmpty() && m_nSelectedStateCount > 0 &&
      m_sSelectedImage.IsEmpty()) {
    SplitStateImage(m_sSelectedStateImage, m_nSelectedStateCount, &m_sSelectedImage,
                    &m_sSelectedHotImage, &m_sSelectedPushedImage, &m_sSelectedPushedImage,
                    nullptr);
  }
  // Pushed is checked before hot. If the state image is missing or fails to draw, the plain
  // selected image is tried.
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sSelectedPushedImage.IsEmpty()) {
    if (DrawImage(hDC, m_sSelectedPushedImage)) return;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sSelectedHotImage.IsEmpty()) {
    if (DrawImage(hDC, m_sSelectedHotImage)) return;
  }
  if (!m_sSelectedImage.IsEmpty()) DrawImage(hDC, m_sSelectedImage);
}

void COptionUI::PaintForeImage(HDC hDC) {
  if (IsSelected() && !m_sSelectedForeImage.IsEmpty() && DrawImage(hDC, m_sSelectedForeImage)) {
    return;
  }
  CButtonUI::PaintForeImage(hDC);
}

// This follows the stored selected bit rather than IsSelected. The colour is the selected text
// colour, then the text colour, then the manager default. The font is the selected font unless it
// is -1.
void COptionUI::PaintText(HDC hDC) {
  if ((m_uButtonState & UISTATE_SELECTED) == 0) {
    CButtonUI::PaintText(hDC);
    return;
  }
  DWORD textColor = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
  if (textColor == 0 && m_pManager != nullptr) textColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0 && m_pManager != nullptr) {
    m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  }
  const int font = m_iSelectedFont != -1 ? m_iSelectedFont : m_iFont;
  DrawStateText(hDC, IsEnabled() ? textColor : m_dwDisabledTextColor, font);
}

// The selected border colour replaces the whole border choice through PaintBorderInColor.
void COptionUI::PaintBorder(HDC hDC) {
  if (IsSelected() && m_dwSelectedBorderColor != 0) {
    PaintBorderInColor(hDC, m_dwSelectedBorderColor);
    return;
  }
  CButtonUI::PaintBorder(hDC);
}

}  // namespace Lattice
