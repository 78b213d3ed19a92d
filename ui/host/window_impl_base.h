// WindowImplBase turns a CWindowWnd into a borderless skinned window: it owns the window's paint
// manager, drops the native caption and frame, builds the control tree from the window's markup,
// answers hit tests so the caption area drags and the edges resize, cuts the window to a rounded
// rectangle and answers the size-limit query from the markup's settings. Every other message goes
// to the overridable handlers, then to the paint manager, then to the default procedure.
//
// The object outlives its native window and nothing deletes it by default: its creator does, or
// a derived window deletes itself in OnFinalMessage.
#pragma once

#include "port/win32.h"
#include "ui/markup/dialog_builder.h"
#include "ui/core/dui_string.h"
#include "ui/core/query_control_text.h"
#include "ui/host/notify_pump.h"
#include "ui/host/paint_manager.h"
#include "ui/controls/ui_events.h"
#include "ui/host/window.h"

namespace Lattice {

class CControlUI;

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  UINT GetClassStyle() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

  virtual void InitResource() {}
  virtual void __InitWindow() {}
  // True when the control and all its ancestors are passive (labels, plain layouts), so a press
  // on it inside the caption area drags the window.
  virtual bool IsInStaticControl(CControlUI* pControl);
  // Empty: GetSkinFile names a file (or holds markup); otherwise the type of the module resource
  // whose decimal id GetSkinFile gives.
  virtual CDuiString GetSkinType() { return CDuiString(); }
  virtual CDuiString GetSkinFile() = 0;
  virtual LPCTSTR GetManagerName() { return NULL; }
  // 0 consumes Enter or Escape before the paint manager sees it.
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  // The window moved to a monitor of another scale (per-monitor awareness): everything is read
  // again at the new scale and the window takes the rectangle the system suggests, which keeps
  // its size in logical pixels.
  virtual LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  // The current window style without the caption bits.
  virtual LONG GetStyle();

  // INotifyUI: the pump of this window.
  void Notify(TNotifyUI& msg) override;
  // IMessageFilterUI (registered as pre-message filter): Enter and Escape go through
  // ResponseDefaultKeyEvent.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  // IDialogBuilderCallback: no custom controls.
  CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // IQueryControlText: no texts of its own.
  LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

  CPaintManagerUI* GetPaintManager() { return &m_pm; }

 protected:
  // The window handlers of the first dispatch step shared with the frame window; false when the
  // message is not one of them.
  bool DispatchWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes,
                             bool& bHandled);
  // OnSysCommand with the names of this class's maximise and restore buttons.
  LRESULT SysCommandWithButtons(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled,
                                LPCTSTR pstrMaxButton, LPCTSTR pstrRestoreButton);

  CPaintManagerUI m_pm;
};

}  // namespace Lattice
