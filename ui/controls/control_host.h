// What controls need from the paint manager of their window, beyond drawing: invalidation and
// layout requests, focus, timers, notifications, the name map, option groups, styles, language
// texts, capture, message filters and the lifetime hooks (delayed cleanup, forgetting a deleted control). The paint manager
// implements it; controls hold it as their manager and never own it.
#pragma once

#include "port/win32.h"
#include "ui/controls/ui_events.h"
#include "ui/core/lang_manager.h"
#include "ui/core/std_ptr_array.h"
#include "ui/render/render_context.h"

namespace Lattice {

class CControlUI;

class IControlHostUI : public IRenderContextUI {
 public:
  virtual HWND GetPaintWindow() const = 0;
  virtual void NeedUpdate() = 0;
  virtual void Invalidate() = 0;
  virtual void Invalidate(RECT& rcItem) = 0;

  virtual CControlUI* GetFocus() const = 0;
  virtual void SetFocus(CControlUI* pControl) = 0;
  // Whether the focused control is marked: only once the window was used with the keyboard, so
  // nothing changes for a mouse user.
  virtual bool AreFocusCuesShown() const { return false; }
  virtual bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) = 0;
  virtual bool KillTimer(CControlUI* pControl, UINT nTimerID) = 0;
  virtual void KillTimer(CControlUI* pControl) = 0;
  virtual void SendNotify(TNotifyUI& Msg, bool bAsync = false) = 0;
  virtual void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0,
                          LPARAM lParam = 0, bool bAsync = false) = 0;

  // Deletes the control later, when the window handles its wake-up message.
  virtual void AddDelayedCleanup(CControlUI* pControl) = 0;
  // Forgets a control about to be deleted.
  virtual void ReapObjects(CControlUI* pControl) = 0;
  virtual void UsedVirtualWnd(bool bUsed) = 0;

  // Enters the control's subtree into the window (manager and name map).
  virtual bool InitControls(CControlUI* pControl, CControlUI* pParent = NULL) = 0;
  virtual CControlUI* FindControl(POINT pt) const = 0;
  virtual CControlUI* FindControl(LPCTSTR pstrName) const = 0;

  // Mouse capture of the paint window, as the manager tracks it.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool IsCaptured() const = 0;
  // A window that must not be activated by clicks keeps the keyboard focus where it is.
  virtual bool IsNoActivate() const = 0;
  // Listeners offered every window message before the manager handles it (not owned; a listener
  // removes itself before it goes).
  virtual bool AddMessageFilter(IMessageFilterUI* pFilter) = 0;
  virtual bool RemoveMessageFilter(IMessageFilterUI* pFilter) = 0;

  virtual bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) = 0;
  virtual CStdPtrArray* GetOptionGroup(LPCTSTR pStrGroupName) = 0;
  virtual void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) = 0;

  virtual LPCTSTR GetStyle(LPCTSTR pName) const = 0;
  virtual void RemoveImage(LPCTSTR bitmap, bool bShared = false) = 0;
  virtual CLangManagerUI* GetLangManager() = 0;

 protected:
  ~IControlHostUI() = default;
};

}  // namespace Lattice
