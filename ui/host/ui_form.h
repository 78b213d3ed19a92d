// CUIForm is a sub-form attached to a frame window: a named part of the window's tree with its
// own notification handlers. The frame forwards notifications, custom messages, menu commands and
// its initialisation to its forms in attachment order, and owns them while they are attached.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/host/ui_frm_base.h"

namespace Lattice {

class CUIFrameWnd;

class CUIForm : public CUIFrmBase {
 public:
  CUIForm() = default;
  explicit CUIForm(LPCTSTR pstrFormName) : m_sFormName(pstrFormName) {}
  ~CUIForm() override = default;

  // The name that "tabactiveform" and "tabnoactiveform" address (the sender's name).
  LPCTSTR GetFormName() const { return m_sFormName; }
  void SetFormName(LPCTSTR pstrName) { m_sFormName = pstrName; }

  // The frame it is attached to (not owned), null while detached.
  CUIFrameWnd* GetFrameWnd() const { return m_pFrame; }
  void SetFrameWnd(CUIFrameWnd* pFrame) { m_pFrame = pFrame; }

  // The frame's paint manager, null while detached.
  CPaintManagerUI* GetManager() override;

  // Called by the frame window's initialisation, before the frame's own InitWindow.
  virtual void InitWindow() {}
  // "tabactiveform" / "tabnoactiveform" naming this form.
  virtual void OnActiveForm(TNotifyUI& /*msg*/) {}
  virtual void OnNoActiveForm(TNotifyUI& /*msg*/) {}

 private:
  CDuiString m_sFormName;
  CUIFrameWnd* m_pFrame = nullptr;
};

}  // namespace Lattice
