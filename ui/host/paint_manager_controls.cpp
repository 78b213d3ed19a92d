// CPaintManagerUI: what controls ask of their manager — invalidation, focus, timers,
// notifications, delayed cleanup and forgetting deleted controls.
#include <algorithm>

#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

// Marks the whole client area for repainting without erasing the background, and adds the client
// rectangle to the layered update area, which keeps growing until the next paint consumes it.
void CPaintManagerUI::Invalidate() {
  if (m_hWndPaint == NULL) return;
  // A layered window repaints this area at its next paint even when the platform reports less.
  RECT rcClient = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &rcClient);
  ::UnionRect(&m_rcLayeredUpdate, &m_rcLayeredUpdate, &rcClient);
  ::InvalidateRect(m_hWndPaint, NULL, FALSE);
}

// Clamps the caller's rectangle in place even when there is no window. For example {-5, 10, -8, 4}
// becomes {0, 10, 0, 10}: left goes to 0, right is raised to left, and bottom is raised to top,
// leaving an empty rectangle.
void CPaintManagerUI::Invalidate(RECT& rcItem) {
  if (rcItem.left < 0) rcItem.left = 0;
  if (rcItem.top < 0) rcItem.top = 0;
  if (rcItem.right < rcItem.left) rcItem.right = rcItem.left;
  if (rcItem.bottom < rcItem.top) rcItem.bottom = rcItem.top;
  if (m_hWndPaint == NULL) return;
  ::UnionRect(&m_rcLayeredUpdate, &m_rcLayeredUpdate, &rcItem);
  ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

// --- focus ---

CControlUI* CPaintManagerUI::GetLastFocus() const {
  // Hidden or disabled controls give null here, but the stored pointer is kept, so the control can
  // count again once it is shown or enabled.
  if (m_pLastFocus == nullptr || !m_pLastFocus->IsVisible() || !m_pLastFocus->IsEnabled()) {
    return nullptr;
  }
  return m_pLastFocus;
}

// Takes the focus from the focused control, telling it who gets it next; returns the old one.
CControlUI* CPaintManagerUI::KillFocusFor(CControlUI* pNewFocus) {
  CControlUI* old = m_pFocus;
  if (old == nullptr) return nullptr;
  TEventUI event;
  event.Type = UIEVENT_KILLFOCUS;
  // The kill-focus event names the control that will receive the focus as its sender, not the one
  // losing it.
  event.pSender = pNewFocus;
  event.dwTimestamp = ::GetTickCount();
  old->Event(event);
  SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
  // The focus is cleared only after the event and notification, so handlers still see the old
  // control as focused.
  m_pFocus = nullptr;
  return old;
}

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  // The native keyboard focus is pulled to the paint window only when the focused control actually
  // changes.
  if (m_hWndPaint != NULL && ::GetFocus() != m_hWndPaint && pControl != m_pFocus) {
    ::SetFocus(m_hWndPaint);
  }
  if (pControl == m_pFocus) return;
  // The last focus is updated only when something was focused before.
  if (CControlUI* old = KillFocusFor(pControl)) m_pLastFocus = old;
  // A null target, or one from another manager, hidden or disabled, leaves nothing focused. The
  // accessibility hook is still told.
  if (pControl == nullptr || pControl->GetManager() != this || !pControl->IsVisible() ||
      !pControl->IsEnabled()) {
    if (s_pAccessibleHook != nullptr) s_pAccessibleHook->OnTreeChanged(this);
    return;
  }
  // This is set before the event so handlers already see the new focus.
  m_pFocus = pControl;
  TEventUI event;
  event.Type = UIEVENT_SETFOCUS;
  event.pSender = pControl;
  event.dwTimestamp = ::GetTickCount();
  pControl->Event(event);
  SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
  if (s_pAccessibleHook != nullptr) s_pAccessibleHook->OnTreeChanged(this);
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
  if (m_hWndPaint != NULL) ::SetFocus(m_hWndPaint);
  if (pControl == nullptr) return;
  KillFocusFor(pControl);
  // Park the focus on the tab stop before pControl: the forward step at the next paint lands on
  // pControl itself once the layout has placed it.
  m_pFocus = FindTabStop(pControl, false);
  // The next paint sees this flag after layout and steps forward from the parked tab stop. The
  // root update below forces that layout.
  m_bFocusNeeded = true;
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
}

// --- timers ---

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  if (pControl == nullptr) return false;
  for (TTimerInfo& timer : m_aTimers) {
    if (timer.pSender == pControl && timer.hWnd == m_hWndPaint && timer.nLocalID == nTimerID) {
      // A running timer is not restarted. A killed one is re-armed under its old native ID.
      if (!timer.bKilled) return false;
      if (::SetTimer(m_hWndPaint, timer.uWinTimer, uElapse, NULL) == 0) return false;
      timer.bKilled = false;
      return true;
    }
  }
  // IDs wrap within 0..239. From the initial 0x1000 (4096), the first new timer gets (4096 + 1) %
  // 240 = 17.
  m_uTimerID = (m_uTimerID + 1) % 240;
  // On failure nothing is recorded, but the ID counter has already moved on.
  if (::SetTimer(m_hWndPaint, m_uTimerID, uElapse, NULL) == 0) return false;
  m_aTimers.push_back(TTimerInfo{pControl, nTimerID, m_hWndPaint, m_uTimerID, false});
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  for (TTimerInfo& timer : m_aTimers) {
    if (timer.pSender == pControl && timer.hWnd == m_hWndPaint && timer.nLocalID == nTimerID &&
        !timer.bKilled) {
      if (::IsWindow(m_hWndPaint)) ::KillTimer(timer.hWnd, timer.uWinTimer);
      // The record stays, marked killed, so SetTimer can revive it. The flag is set even when the
      // window is already gone.
      timer.bKilled = true;
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  // Unlike the two-argument form, this drops the control's records for this window entirely,
  // stopping native timers that are still running.
  auto end = std::remove_if(m_aTimers.begin(), m_aTimers.end(), [&](const TTimerInfo& timer) {
    if (timer.pSender != pControl || timer.hWnd != m_hWndPaint) return false;
    if (!timer.bKilled) ::KillTimer(timer.hWnd, timer.uWinTimer);
    return true;
  });
  m_aTimers.erase(end, m_aTimers.end());
}

void CPaintManagerUI::RemoveAllTimers() {
  for (const TTimerInfo& timer : m_aTimers) {
    if (timer.hWnd == m_hWndPaint && !timer.bKilled && ::IsWindow(m_hWndPaint)) {
      ::KillTimer(timer.hWnd, timer.uWinTimer);
    }
  }
  // Records for other windows are dropped as well, without a native kill.
  m_aTimers.clear();
}

// --- notifications ---

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) { return m_aNotifiers.Add(pNotifier); }

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  return m_aNotifiers.Remove(static_cast<LPVOID>(pNotifier));
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& Msg) {
  // The sender hears a notification first, then the listeners in registration order.
  if (Msg.pSender != nullptr) Msg.pSender->OnNotify(&Msg);
  // A listener may add or remove listeners while it runs: walk a copy.
  const CStdPtrArray notifiers(m_aNotifiers);
  for (int i = 0; i < notifiers.GetSize(); ++i) {
    static_cast<INotifyUI*>(notifiers[i])->Notify(Msg);
  }
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  Msg.ptMouse = m_ptLastMousePos;
  Msg.dwTimestamp = ::GetTickCount();
  if (m_bUsedVirtualWnd && Msg.pSender != nullptr) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
  if (!bAsync) {
    DeliverNotify(Msg);
    return;
  }
  // The queued copy carries only the type, sender, parameters, mouse point and timestamp.
  TNotifyUI copy;
  copy.sType = Msg.sType;
  copy.pSender = Msg.pSender;
  copy.wParam = Msg.wParam;
  copy.lParam = Msg.lParam;
  copy.ptMouse = Msg.ptMouse;
  copy.dwTimestamp = Msg.dwTimestamp;
  std::lock_guard<std::mutex> lock(m_lockAsyncNotify);
  m_aAsyncNotify.push_back(copy);
  // Only one wake-up message is outstanding at a time. If posting fails the flag stays false, so
  // the next queued item tries again.
  if (!m_bAsyncNotifyPosted && m_hWndPaint != NULL) {
    m_bAsyncNotifyPosted = ::PostMessageW(m_hWndPaint, kMsgAsyncNotify, 0, 0) != FALSE;
  }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam,
                                 LPARAM lParam, bool bAsync) {
  TNotifyUI Msg;
  Msg.pSender = pControl;
  Msg.sType = pstrMessage;
  Msg.wParam = wParam;
  Msg.lParam = lParam;
  SendNotify(Msg, bAsync);
}

void CPaintManagerUI::OnAsyncNotify() {
  // The list is copied and emptied before deleting. Controls added during the deletions wait for a
  // later call.
  CStdPtrArray cleanup(m_aDelayedCleanup);
  m_aDelayedCleanup.Empty();
  for (int i = 0; i < cleanup.GetSize(); ++i) delete static_cast<CControlUI*>(cleanup[i]);

  std::unique_lock<std::mutex> lock(m_lockAsyncNotify);
  // The flag is cleared before draining. Notifications queued by listeners are picked up by this
  // loop and may also post another wake-up, which then finds the queue empty.
  m_bAsyncNotifyPosted = false;
  while (!m_aAsyncNotify.empty()) {
    // Items are delivered first in, first out.
    TNotifyUI Msg = m_aAsyncNotify.front();
    m_aAsyncNotify.erase(m_aAsyncNotify.begin());
    // Listeners run without the lock: they may send further notifications.
    lock.unlock();
    DeliverNotify(Msg);
    lock.lock();
  }
}

// --- control lifetime ---

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (pControl == nullptr) return;
  pControl->SetManager(this, nullptr, false);
  m_aDelayedCleanup.Add(pControl);
  std::lock_guard<std::mutex> lock(m_lockAsyncNotify);
  if (!m_bAsyncNotifyPosted && m_hWndPaint != NULL) {
    m_bAsyncNotifyPosted = ::PostMessageW(m_hWndPaint, kMsgAsyncNotify, 0, 0) != FALSE;
  }
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (pControl == nullptr) return;
  if (m_pEventKey == pControl) m_pEventKey = nullptr;
  if (m_pEventHover == pControl) m_pEventHover = nullptr;
  if (m_pEventClick == pControl) m_pEventClick = nullptr;
  if (m_pFocus == pControl) m_pFocus = nullptr;
  if (m_pLastFocus == pControl) m_pLastFocus = nullptr;
  KillTimer(pControl);
  RemoveMouseLeaveNeeded(pControl);
  RemovePostPaint(pControl);
  const CDuiString name = pControl->GetName();
  // The name entry is removed only if it maps to this very control, so another control with the
  // same name keeps its entry.
  if (!name.IsEmpty() && m_mNameHash.Find(name) == pControl) m_mNameHash.Remove(name);
  std::lock_guard<std::mutex> lock(m_lockAsyncNotify);
  for (TNotifyUI& Msg : m_aAsyncNotify) {
    // Queued notifications from the control are still delivered, but with no sender, so no
    // OnNotify call is made for them.
    if (Msg.pSender == pControl) Msg.pSender = nullptr;
  }
}

}  // namespace Lattice
