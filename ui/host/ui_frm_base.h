// CUIFrmBase is what a frame window and its attached sub-forms share: one overridable handler per
// notification type, reached through the 43-entry message map, hooks for custom window messages
// and menu commands, and lookups of the notification's sender.
#pragma once

#include <memory>
#include <vector>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/host/notify_pump.h"
#include "ui/controls/ui_events.h"

namespace Lattice {

class CControlUI;
class CPaintManagerUI;
class CUIApplication;
class CUIForm;

// A menu command. Message kMsgMenuCommand carries a record made with new in wParam, which the
// frame window deletes once the handlers have seen it; kMsgMenuUpdateCommandUI carries one the
// sender owns, whose state the handlers fill in.
struct TMenuCmdUI {
  CDuiString sName;
  CDuiString sUserData;
  CDuiString sText;
  bool bEnabled = true;
  bool bChecked = false;
};

class CUIFrmBase : public CNotifyPump {
 public:
  using TPumpSide = CUIFrmBase;

  static constexpr UINT kMsgMenuCommand = WM_USER + 4;
  static constexpr UINT kMsgMenuUpdateCommandUI = WM_USER + 5;

  CUIFrmBase();
  ~CUIFrmBase() override;

  DUI_DECLARE_MESSAGE_MAP()

 public:
  virtual CPaintManagerUI* GetManager() = 0;
  virtual void Notify(TNotifyUI& msg);

  virtual void OnNotifyClick(TNotifyUI& msg);
  virtual void OnNotifyRClick(TNotifyUI& msg);
  virtual void OnNotifyDbClick(TNotifyUI& msg);
  virtual void OnNotifyMenu(TNotifyUI& msg);
  virtual void OnNotifyLink(TNotifyUI& msg);
  virtual void OnNotifyTimer(TNotifyUI& msg);
  virtual void OnNotifyReturn(TNotifyUI& msg);
  virtual void OnNotifyScroll(TNotifyUI& msg);
  virtual void OnNotifyPreDropDown(TNotifyUI& msg);
  virtual void OnNotifyDropDown(TNotifyUI& msg);
  virtual void OnNotifySetFocus(TNotifyUI& msg);
  virtual void OnNotifyKillFocus(TNotifyUI& msg);
  virtual void OnNotifyItemClick(TNotifyUI& msg);
  virtual void OnNotifyItemRClick(TNotifyUI& msg);
  virtual void OnNotifyTabSelect(TNotifyUI& msg);
  virtual void OnNotifyItemSelect(TNotifyUI& msg);
  virtual void OnNotifyItemExpand(TNotifyUI& msg);
  virtual void OnNotifyWindowPrepare(TNotifyUI& msg);
  virtual void OnNotifyWindowSize(TNotifyUI& msg);
  virtual void OnNotifyButtonDown(TNotifyUI& msg);
  virtual void OnNotifyMouseEnter(TNotifyUI& msg);
  virtual void OnNotifyMouseLeave(TNotifyUI& msg);
  virtual void OnNotifyTextChanged(TNotifyUI& msg);
  virtual void OnNotifyHeaderClick(TNotifyUI& msg);
  virtual void OnNotifyItemDBClick(TNotifyUI& msg);
  virtual void OnNotifyShowActivex(TNotifyUI& msg);
  virtual void OnNotifyItemCollapse(TNotifyUI& msg);
  virtual void OnNotifyItemActivate(TNotifyUI& msg);
  virtual void OnNotifyValueChanged(TNotifyUI& msg);
  virtual void OnNotifySelectChanged(TNotifyUI& msg);
  virtual void OnNotifyInitCell(TNotifyUI& msg);
  virtual void OnNotifyDrawItem(TNotifyUI& msg);
  virtual void OnNotifySortItem(TNotifyUI& msg);
  virtual void OnNotifyStartEdit(TNotifyUI& msg);
  virtual void OnNotifyEndEdit(TNotifyUI& msg);
  virtual void OnNotifyDeleteItem(TNotifyUI& msg);
  // NOTE: "Notity" is the established spelling of the grid handlers; derived windows override
  // them under these names.
  virtual void OnNotityGridStartEdit(TNotifyUI& msg);
  virtual void OnNotityGridEndEdit(TNotifyUI& msg);
  virtual void OnNotityGridStartSelChange(TNotifyUI& msg);
  virtual void OnNotityGridEndSelChange(TNotifyUI& msg);
  virtual void OnNotityGridDropDownList(TNotifyUI& msg);
  virtual void OnNotityGridGetDispInfo(TNotifyUI& msg);
  virtual void OnNotifySciNotify(TNotifyUI& msg);

  virtual bool OnMenuCommand(const TMenuCmdUI& cmd);
  virtual bool OnMenuUpdateCommandUI(TMenuCmdUI& cmd);
  virtual bool OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

  CControlUI* FindControl(LPCTSTR pstrName);
  static bool IsControl(const TNotifyUI& msg, const CControlUI* pControl);
  static bool IsControl(const TNotifyUI& msg, LPCTSTR pstrName);
  static bool IsClass(const TNotifyUI& msg, LPCTSTR pstrClass);
  static bool IsInterface(const TNotifyUI& msg, LPCTSTR pstrName);

  // Set by CUIApplication::Run on the main window; null elsewhere.
  void SetApplication(CUIApplication* pApplication) { m_pApplication = pApplication; }
  CUIApplication* GetApplication() const { return m_pApplication; }

  int GetFormCount() const { return static_cast<int>(m_aForms.size()); }
  CUIForm* GetForm(int iIndex) const;

 protected:
  CUIApplication* m_pApplication = nullptr;
  // Attached sub-forms in attachment order, owned from attachment until detached or until the
  // frame's native window is gone.
  std::vector<std::unique_ptr<CUIForm>> m_aForms;
};

}  // namespace Lattice
