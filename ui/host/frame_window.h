// CUIFrameWnd is the skinned frame window the program's windows derive from. On top of
// WindowImplBase it routes control notifications through the message map to one handler per
// notification type, works the standard system buttons by name ("windowclosebtn",
// "windowminbtn", "windowmaxbtn", "windowrestorebtn"), offers custom window messages to the window
// and its sub-forms, and answers the application's single-instance message by coming forward.
#pragma once

#include <memory>

#include "port/win32.h"
#include "ui/host/ui_form.h"
#include "ui/host/ui_frm_base.h"
#include "ui/host/window_impl_base.h"

namespace Lattice {

class CUIFrameWnd : public WindowImplBase, public CUIFrmBase {
 public:
  // Message-map entries of frame windows and their descendants dispatch on the CUIFrmBase side.
  using TPumpSide = CUIFrmBase;

  CUIFrameWnd();
  ~CUIFrameWnd() override;

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  void __InitWindow() override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Fills the window's controls once the tree is attached; does nothing by default.
  virtual void InitWindow() {}
  virtual LRESULT HandleMenuCommandMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                           bool& bHandled);
  virtual LRESULT OnRButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnRButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

  // INotifyUI and CUIFrmBase: system buttons, sub-forms, then the message map.
  void Notify(TNotifyUI& msg) override;
  CPaintManagerUI* GetManager() override { return &m_pm; }
  // NOTE: no GetMessageMap here. The WindowImplBase pump side keeps the plain pump's empty table,
  // so WindowImplBase::Notify, which the windows call for what they leave unhandled, dispatches
  // nothing back into OnNotifyClick & co. A derived class that declares its own table overrides
  // both sides; EntryPump keeps its handlers on the CUIFrmBase object then.

  // Takes ownership of the form; a form already attached is ignored.
  void AttachVirtualForm(CUIForm* pForm);
  // Hands the form back to the caller; null when it was not attached.
  [[nodiscard]] std::unique_ptr<CUIForm> DetachVirtualForm(CUIForm* pForm);

  // Covers the primary screen.
  void ShowFullScreen();

 protected:
  // The table derived frames name as their base (the plain pump's would be ambiguous here).
  using CUIFrmBase::messageMap;
  // Also for WindowImplBase::Notify, which pumps through the other base.
  CNotifyPump* EntryPump() override { return static_cast<CUIFrmBase*>(this); }
};

}  // namespace Lattice
