/*
 * Implements the frame window's handling of its attached sub-forms and its messages. Attached
 * forms (CUIForm) are owned in m_aForms and each gets a turn at initialization, custom messages,
 * menu commands and notifications. For messages the window answers before its forms; for
 * notifications the forms run before CUIFrmBase::Notify. HandleMessage tries the message map, then
 * right-button defaults, the application's single-instance message, custom and menu messages, the
 * paint manager and finally CWindowWnd. Forms are destroyed when the window gets its final
 * message.
 */
#include "ui/host/frame_window.h"

#include <algorithm>

#include "ui/controls/control.h"
#include "ui/host/application.h"

namespace Lattice {

CUIFrameWnd::CUIFrameWnd() = default;

CUIFrameWnd::~CUIFrameWnd() = default;

// Ignores null and already attached forms. The unique_ptr vector takes ownership, so the caller
// must not delete the form afterwards. SetFrameWnd links the form back to this window before it is
// stored.
void CUIFrameWnd::AttachVirtualForm(CUIForm* pForm) {
  if (pForm == nullptr) return;
  const auto it = std::find_if(m_aForms.begin(), m_aForms.end(),
                               [pForm](const std::unique_ptr<CUIForm>& p) { return p.get() == pForm; });
  if (it != m_aForms.end()) return;
  pForm->SetFrameWnd(this);
  m_aForms.emplace_back(pForm);
}

// Moves ownership out of the list and unlinks the form from this window. Discarding the result
// deletes the form.
std::unique_ptr<CUIForm> CUIFrameWnd::DetachVirtualForm(CUIForm* pForm) {
  const auto it = std::find_if(m_aForms.begin(), m_aForms.end(),
                               [pForm](const std::unique_ptr<CUIForm>& p) { return p.get() == pForm; });
  if (it == m_aForms.end()) return nullptr;
  std::unique_ptr<CUIForm> pDetached = std::move(*it);
  m_aForms.erase(it);
  pDetached->SetFrameWnd(nullptr);
  return pDetached;
}

void CUIFrameWnd::ShowFullScreen() {
  ::MoveWindow(m_hWnd, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
               TRUE);
}

// All forms run their InitWindow first, then the window's own InitWindow.
void CUIFrameWnd::__InitWindow() {
  for (const std::unique_ptr<CUIForm>& pForm : m_aForms) pForm->InitWindow();
  InitWindow();
}

// All forms are destroyed here, before the base final-message handling runs.
void CUIFrameWnd::OnFinalMessage(HWND hWnd) {
  m_aForms.clear();
  WindowImplBase::OnFinalMessage(hWnd);
}

LRESULT CUIFrameWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Delegates with the names of this window's maximize and restore buttons.
  return SysCommandWithButtons(uMsg, wParam, lParam, bHandled, L"windowmaxbtn",
                               L"windowrestorebtn");
}

LRESULT CUIFrameWnd::OnRButtonDown(UINT, WPARAM, LPARAM, bool& bHandled) {
  // Leaves the message unhandled, so HandleMessage goes on to its later stages.
  bHandled = false;
  return 0;
}

LRESULT CUIFrameWnd::OnRButtonUp(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT CUIFrameWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                         bool& bHandled) {
  // The window answers first. The first form whose OnCustomMessage returns true stops the walk,
  // and the result is always 0.
  if (OnCustomMessage(uMsg, wParam, lParam)) {
    bHandled = true;
    return 0;
  }
  for (const std::unique_ptr<CUIForm>& pForm : m_aForms) {
    if (pForm->OnCustomMessage(uMsg, wParam, lParam)) {
      bHandled = true;
      break;
    }
  }
  return 0;
}

LRESULT CUIFrameWnd::HandleMenuCommandMessage(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/,
                                              bool& bHandled) {
  // For a menu command, wParam carries a TMenuCmdUI that the unique_ptr deletes on every return.
  // bHandled is set even when neither the window nor any form claims the command.
  if (uMsg == kMsgMenuCommand) {
    bHandled = true;
    // The record was made for this message; it goes whoever handles it.
    const std::unique_ptr<TMenuCmdUI> pCmd(reinterpret_cast<TMenuCmdUI*>(wParam));
    if (pCmd == nullptr) return 0;
    if (OnMenuCommand(*pCmd)) return 0;
    for (const std::unique_ptr<CUIForm>& pForm : m_aForms) {
      if (pForm->OnMenuCommand(*pCmd)) break;
    }
    return 0;
  }
  // Update queries do not take the record, which is not deleted here. The result is 1 only when
  // the window or some form answered the query.
  if (uMsg == kMsgMenuUpdateCommandUI) {
    auto* pCmd = reinterpret_cast<TMenuCmdUI*>(wParam);
    if (pCmd == nullptr) return 0;
    bool bAnswered = OnMenuUpdateCommandUI(*pCmd);
    for (size_t i = 0; !bAnswered && i < m_aForms.size(); ++i) {
      bAnswered = m_aForms[i]->OnMenuUpdateCommandUI(*pCmd);
    }
    if (bAnswered) {
      bHandled = true;
      return 1;
    }
  }
  return 0;
}

LRESULT CUIFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  bool bHandled = true;
  // The message map goes first. Only messages it does not dispatch get the right-button defaults,
  // and those report themselves unhandled.
  bool bDispatched = DispatchWindowMessage(uMsg, wParam, lParam, lRes, bHandled);
  if (!bDispatched) {
    bHandled = true;
    bDispatched = true;
    switch (uMsg) {
      case WM_RBUTTONDOWN: lRes = OnRButtonDown(uMsg, wParam, lParam, bHandled); break;
      case WM_RBUTTONUP: lRes = OnRButtonUp(uMsg, wParam, lParam, bHandled); break;
      default: bDispatched = false; break;
    }
  }
  if (bDispatched && bHandled) return lRes;

  // A second start of the program asks the running one to come forward.
  if (m_pApplication != nullptr && m_pApplication->GetSingleInstanceMessage() != 0 &&
      uMsg == m_pApplication->GetSingleInstanceMessage()) {
    ::ShowWindow(m_hWnd, SW_SHOW);
    // SC_RESTORE brings a minimized window back before it is put in the foreground.
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetForegroundWindow(m_hWnd);
    return 1;
  }

  // Each later stage starts unhandled, and the first one that claims the message returns its
  // result.
  bHandled = false;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  lRes = HandleMenuCommandMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  // The paint manager gets what neither the window nor its forms claimed. CWindowWnd's default
  // handling comes last.
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CUIFrameWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    const CDuiString sName = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    if (sName == L"windowclosebtn") {
      Close(2);
    } else if (sName == L"windowminbtn") {
      SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (sName == L"windowmaxbtn") {
      SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (sName == L"windowrestorebtn") {
      SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
  } else if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
    // On window init, only the button that fits the current zoom state is shown: a maximized
    // window shows restore, otherwise maximize is shown.
    const bool bZoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (CControlUI* pMax = m_pm.FindControl(L"windowmaxbtn")) pMax->SetVisible(!bZoomed);
    if (CControlUI* pRestore = m_pm.FindControl(L"windowrestorebtn")) pRestore->SetVisible(bZoomed);
  } else if (msg.sType == DUI_MSGTYPE_TABACTIVEFORM || msg.sType == DUI_MSGTYPE_TABNOACTIVEFORM) {
    // With no forms attached, CUIFrmBase::Notify gets the tab message directly. Otherwise the form
    // whose name equals the sender's name handles it, and the method returns without calling any
    // form's Notify or CUIFrmBase::Notify. If no form matches, the message falls through to the
    // general loop below.
    if (m_aForms.empty()) {
      CUIFrmBase::Notify(msg);
      return;
    }
    const CDuiString sName = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    for (const std::unique_ptr<CUIForm>& pForm : m_aForms) {
      if (sName != pForm->GetFormName()) continue;
      if (msg.sType == DUI_MSGTYPE_TABACTIVEFORM) {
        pForm->OnActiveForm(msg);
      } else {
        pForm->OnNoActiveForm(msg);
      }
      return;
    }
  }
  // NOTE: a form's handler may detach forms; walk by index over the live list.
  for (size_t i = 0; i < m_aForms.size(); ++i) m_aForms[i]->Notify(msg);
  // CUIFrmBase::Notify runs after every form has seen the notification.
  CUIFrmBase::Notify(msg);
}

}  // namespace Lattice
