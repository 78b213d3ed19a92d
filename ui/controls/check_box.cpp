/*
 * Implements a check box as an option whose check state is the option's selection: SetCheck and
 * GetCheck map onto Selected and IsSelected. With auto-check on, a press inside the enabled box
 * flips the check, sends a check-click notice and consumes the event; otherwise events go to the
 * option. Selected is overridden so that a grouped box clears the other group members.
 */
#include "ui/controls/check_box.h"

#include "ui/controls/control_host.h"

namespace Lattice {

namespace {

bool Is(LPCTSTR name, LPCTSTR expected) { return CDuiString(name).CompareNoCase(expected) == 0; }

}  // namespace

CCheckBoxUI::CCheckBoxUI() = default;
CCheckBoxUI::~CCheckBoxUI() = default;

CControlUI* CCheckBoxUI::CreateControl() { return new CCheckBoxUI; }

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && Is(pstrName, L"CheckBox")) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(pstrName);
}

// Always asks for notification, so a change made from code is announced like a user's, except when
// a grouped box is cleared, which only repaints.
void CCheckBoxUI::SetCheck(bool bCheck) { Selected(bCheck, true); }

bool CCheckBoxUI::GetCheck() const { return IsSelected(); }

void CCheckBoxUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      COptionUI::DoEvent(event);
    }
    return;
  }
  // The check flips before the check-click notice, so handlers read the new value. A press
  // outside, or on a disabled box, is swallowed.
  if (m_bAutoCheck && (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK)) {
    if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
      SetCheck(!GetCheck());
      if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_CHECKCLICK);
      Invalidate();
    }
    return;
  }
  COptionUI::DoEvent(event);
}

void CCheckBoxUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  // The attribute is then still passed on to the option.
  if (Is(pstrName, L"EnableAutoCheck")) SetAutoCheck(ParseBool(pstrValue));
  COptionUI::SetAttribute(pstrName, pstrValue);
}

void CCheckBoxUI::Selected(bool bSelected, bool bTriggerEvent) {
  // Re-setting the current value does nothing: no repaint and no notice.
  if (m_bSelected == bSelected) return;
  StoreSelected(bSelected);
  if (m_pManager != nullptr) {
    if (m_sGroupName.IsEmpty()) {
      if (!bTriggerEvent) {
        Invalidate();
        return;
      }
    } else {
      if (!m_bSelected) {
        Invalidate();
        return;
      }
      CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
      // The group is copied before the loop, so members that change the group while being cleared
      // do not disturb the walk.
      const CStdPtrArray members = group != nullptr ? *group : CStdPtrArray();
      for (int i = 0; i < members.GetSize(); ++i) {
        auto* option = static_cast<COptionUI*>(static_cast<CControlUI*>(members.GetAt(i)));
        if (option != this) option->Selected(false, true);
      }
      if (!bTriggerEvent) {
        Invalidate();
        return;
      }
    }
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, IsSelected() ? 1 : 0);
  }
  Invalidate();
}

}  // namespace Lattice
