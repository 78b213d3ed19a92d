/*
 * Gives the frame window and its forms their default behaviour. The message map sends each
 * notification type to its own virtual handler, and every handler here is empty, so a derived
 * class overrides only the types it cares about. Notify hands each notification to the inherited
 * NotifyPump. The menu and custom-message hooks answer false unless overridden. The sender checks
 * compare a notification's sender with a pointer, a name, a class or an interface, while
 * FindControl and GetForm look up controls by name and forms by index.
 */
#include "ui/host/ui_frm_base.h"

#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/host/ui_form.h"

namespace Lattice {

// Table order is also the slot order of the handlers.
DUI_BEGIN_MESSAGE_MAP(CUIFrmBase, CNotifyPump)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CUIFrmBase::OnNotifyClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_RCLICK, CUIFrmBase::OnNotifyRClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_DBCLICK, CUIFrmBase::OnNotifyDbClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_MENU, CUIFrmBase::OnNotifyMenu)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_LINK, CUIFrmBase::OnNotifyLink)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TIMER, CUIFrmBase::OnNotifyTimer)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_RETURN, CUIFrmBase::OnNotifyReturn)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SCROLL, CUIFrmBase::OnNotifyScroll)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_PREDROPDOWN, CUIFrmBase::OnNotifyPreDropDown)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_DROPDOWN, CUIFrmBase::OnNotifyDropDown)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, CUIFrmBase::OnNotifySetFocus)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_KILLFOCUS, CUIFrmBase::OnNotifyKillFocus)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, CUIFrmBase::OnNotifyItemClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMRCLICK, CUIFrmBase::OnNotifyItemRClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TABSELECT, CUIFrmBase::OnNotifyTabSelect)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CUIFrmBase::OnNotifyItemSelect)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMEXPAND, CUIFrmBase::OnNotifyItemExpand)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, CUIFrmBase::OnNotifyWindowPrepare)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWSIZE, CUIFrmBase::OnNotifyWindowSize)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_BUTTONDOWN, CUIFrmBase::OnNotifyButtonDown)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_MOUSEENTER, CUIFrmBase::OnNotifyMouseEnter)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_MOUSELEAVE, CUIFrmBase::OnNotifyMouseLeave)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, CUIFrmBase::OnNotifyTextChanged)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_HEADERCLICK, CUIFrmBase::OnNotifyHeaderClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMDBCLICK, CUIFrmBase::OnNotifyItemDBClick)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SHOWACTIVEX, CUIFrmBase::OnNotifyShowActivex)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCOLLAPSE, CUIFrmBase::OnNotifyItemCollapse)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, CUIFrmBase::OnNotifyItemActivate)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_VALUECHANGED, CUIFrmBase::OnNotifyValueChanged)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CUIFrmBase::OnNotifySelectChanged)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_INITCELL, CUIFrmBase::OnNotifyInitCell)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_DRAWITEM, CUIFrmBase::OnNotifyDrawItem)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SORTITEM, CUIFrmBase::OnNotifySortItem)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_STARTEDIT, CUIFrmBase::OnNotifyStartEdit)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_ENDEDIT, CUIFrmBase::OnNotifyEndEdit)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_DELETEITEM, CUIFrmBase::OnNotifyDeleteItem)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDSTARTEDIT, CUIFrmBase::OnNotityGridStartEdit)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDENDEDIT, CUIFrmBase::OnNotityGridEndEdit)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDSTARTSELCHANGE, CUIFrmBase::OnNotityGridStartSelChange)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDENDSELCHANGE, CUIFrmBase::OnNotityGridEndSelChange)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDDROPDOWNLIST, CUIFrmBase::OnNotityGridDropDownList)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_GRIDGETDISPINFO, CUIFrmBase::OnNotityGridGetDispInfo)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_SCINOTIFY, CUIFrmBase::OnNotifySciNotify)
DUI_END_MESSAGE_MAP()

CUIFrmBase::CUIFrmBase() = default;

// Out of line: deleting the forms needs CUIForm complete.
CUIFrmBase::~CUIFrmBase() = default;

// Every notification goes through NotifyPump here. A derived class that overrides Notify takes the
// per-type handlers out of the path unless it calls this version or NotifyPump itself.
void CUIFrmBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// These are empty defaults. A notification type whose handler no override replaces has no effect
// at this level.
void CUIFrmBase::OnNotifyClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyRClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyDbClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyMenu(TNotifyUI&) {}
void CUIFrmBase::OnNotifyLink(TNotifyUI&) {}
void CUIFrmBase::OnNotifyTimer(TNotifyUI&) {}
void CUIFrmBase::OnNotifyReturn(TNotifyUI&) {}
void CUIFrmBase::OnNotifyScroll(TNotifyUI&) {}
void CUIFrmBase::OnNotifyPreDropDown(TNotifyUI&) {}
void CUIFrmBase::OnNotifyDropDown(TNotifyUI&) {}
void CUIFrmBase::OnNotifySetFocus(TNotifyUI&) {}
void CUIFrmBase::OnNotifyKillFocus(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemRClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyTabSelect(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemSelect(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemExpand(TNotifyUI&) {}
void CUIFrmBase::OnNotifyWindowPrepare(TNotifyUI&) {}
void CUIFrmBase::OnNotifyWindowSize(TNotifyUI&) {}
void CUIFrmBase::OnNotifyButtonDown(TNotifyUI&) {}
void CUIFrmBase::OnNotifyMouseEnter(TNotifyUI&) {}
void CUIFrmBase::OnNotifyMouseLeave(TNotifyUI&) {}
void CUIFrmBase::OnNotifyTextChanged(TNotifyUI&) {}
void CUIFrmBase::OnNotifyHeaderClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemDBClick(TNotifyUI&) {}
void CUIFrmBase::OnNotifyShowActivex(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemCollapse(TNotifyUI&) {}
void CUIFrmBase::OnNotifyItemActivate(TNotifyUI&) {}
void CUIFrmBase::OnNotifyValueChanged(TNotifyUI&) {}
void CUIFrmBase::OnNotifySelectChanged(TNotifyUI&) {}
void CUIFrmBase::OnNotifyInitCell(TNotifyUI&) {}
void CUIFrmBase::OnNotifyDrawItem(TNotifyUI&) {}
void CUIFrmBase::OnNotifySortItem(TNotifyUI&) {}
void CUIFrmBase::OnNotifyStartEdit(TNotifyUI&) {}
void CUIFrmBase::OnNotifyEndEdit(TNotifyUI&) {}
void CUIFrmBase::OnNotifyDeleteItem(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridStartEdit(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridEndEdit(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridStartSelChange(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridEndSelChange(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridDropDownList(TNotifyUI&) {}
void CUIFrmBase::OnNotityGridGetDispInfo(TNotifyUI&) {}
void CUIFrmBase::OnNotifySciNotify(TNotifyUI&) {}

// The menu and custom-message hooks answer false by default and change nothing.
// OnMenuUpdateCommandUI leaves bEnabled and bChecked as the sender set them, which is true and
// false for a fresh TMenuCmdUI.
bool CUIFrmBase::OnMenuCommand(const TMenuCmdUI&) { return false; }
bool CUIFrmBase::OnMenuUpdateCommandUI(TMenuCmdUI&) { return false; }
bool CUIFrmBase::OnCustomMessage(UINT, WPARAM, LPARAM) { return false; }

// Searches the paint manager's tree by name. A detached form has no manager, so the result is null
// instead of a call through a null pointer.
CControlUI* CUIFrmBase::FindControl(LPCTSTR pstrName) {
  CPaintManagerUI* pManager = GetManager();
  return pManager != nullptr ? pManager->FindControl(pstrName) : nullptr;
}

// Compares pointers only, so a null control matches a notification whose sender is null.
bool CUIFrmBase::IsControl(const TNotifyUI& msg, const CControlUI* pControl) {
  return msg.pSender == pControl;
}

// Matches the sender's name ignoring case, so a sender named OkBtn matches okbtn. A null sender or
// a null name never matches.
bool CUIFrmBase::IsControl(const TNotifyUI& msg, LPCTSTR pstrName) {
  return msg.pSender != nullptr && pstrName != nullptr &&
         msg.pSender->GetName().CompareNoCase(pstrName) == 0;
}

// GetClass is wrapped in a CDuiString so that CompareNoCase can be used. As with names, the
// comparison ignores case, and null inputs give false.
bool CUIFrmBase::IsClass(const TNotifyUI& msg, LPCTSTR pstrClass) {
  return msg.pSender != nullptr && pstrClass != nullptr &&
         CDuiString(msg.pSender->GetClass()).CompareNoCase(pstrClass) == 0;
}

// True when the sender's GetInterface returns a non-null pointer for pstrName. Null inputs give
// false.
bool CUIFrmBase::IsInterface(const TNotifyUI& msg, LPCTSTR pstrName) {
  return msg.pSender != nullptr && pstrName != nullptr &&
         msg.pSender->GetInterface(pstrName) != nullptr;
}

// Indices outside [0, GetFormCount()) return null. The returned form stays owned by m_aForms.
CUIForm* CUIFrmBase::GetForm(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetFormCount()) return nullptr;
  return m_aForms[static_cast<size_t>(iIndex)].get();
}

}  // namespace Lattice
