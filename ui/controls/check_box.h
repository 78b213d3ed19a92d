// An option with an optional automatic check on button-down.
#pragma once

#include "ui/controls/option.h"

namespace Lattice {

// Adds an auto-check flag to the option.
class CCheckBoxUI : public COptionUI {
 public:
  CCheckBoxUI();
  ~CCheckBoxUI() override;

  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void Selected(bool bSelected, bool bTriggerEvent = true) override;

  void SetCheck(bool bCheck);
  bool GetCheck() const;
  void SetAutoCheck(bool bEnable) { m_bAutoCheck = bEnable; }
  bool GetAutoCheck() const { return m_bAutoCheck; }

 protected:
  // Off by default, so button presses reach the option's own handling.
  bool m_bAutoCheck = false;
};

}  // namespace Lattice
