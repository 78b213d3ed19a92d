/*
 * Runs the modal exit question. ShowExitConfirm creates a CMsgWnd over the parent, sets its texts
 * and runs it modally. OnCreate builds the controls from the skin and InitWindow picks the
 * language. The window closes with 1 on confirm and with 0 on close, cancel or Escape, then
 * deletes itself in OnFinalMessage.
 */
#include "app/msg_wnd.h"

#include <cstdlib>

#include "app/skin_window.h"
#include "ui/controls/control.h"
#include "ui/markup/dialog_builder.h"
#include "ui/core/lang_manager.h"

using namespace Lattice;

CMsgWnd::CMsgWnd() = default;
CMsgWnd::~CMsgWnd() = default;

// This is the only release of the object: once the base class is done with the window, nothing may
// use this pointer again.
void CMsgWnd::OnFinalMessage(HWND hWnd) {
  CUIFrameWnd::OnFinalMessage(hWnd);
  delete this;
}

LRESULT CMsgWnd::OnSysCommand(UINT, WPARAM, LPARAM, bool& bHandled) {
  // The close command and the others take the default route.
  bHandled = false;
  return 0;
}

// Only the focus-settle request that Notify posts at window init is handled here; any other
// message goes on to the framework.
LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled) {
  bHandled = uMsg == skin_window::kMsgSettleFocus;
  if (bHandled) skin_window::SettleFocus(m_pm);
  return 0;
}

LRESULT CMsgWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
  if (wParam != VK_ESCAPE) return 1;
  Close(0);
  return 0;
}

// If the skin archive cannot be copied out of the resource, no dialog is built; markup that yields
// no root control ends the process with exit code 1.
LRESULT CMsgWnd::OnCreate(UINT, WPARAM, LPARAM, bool&) {
  skin_window::Prepare(m_hWnd, m_pm, this, GetSkinFolder());
  if (GetResourceType() == 4 && !skin_window::CopySkinArchive(GetResourceID(), m_pSkinBuffer)) {
    return 0;
  }

  CDialogBuilder builder;
  CControlUI* pRoot = builder.Create(STRINGorID(GetSkinFile().GetData()), NULL, this, &m_pm);
  if (pRoot == nullptr) std::exit(1);
  m_pm.AttachDialog(pRoot);
  m_pm.AddNotifier(this);
  InitWindow();
  return 0;
}

void CMsgWnd::InitWindow() {
  const LANGID lang = ::GetSystemDefaultLangID();
  if (lang == 0x0409) {
    CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
    m_pm.GetLangManager()->ReloadLanguage();
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    m_pm.NeedUpdate();
  } else if (lang == 0x0804) {
    CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
    m_pm.GetLangManager()->ReloadLanguage();
    ::InvalidateRect(m_hWnd, NULL, TRUE);
  }
}

void CMsgWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) skin_window::RequestFocusSettle(m_hWnd);
  if (msg.sType == L"click" && msg.pSender != nullptr) {
    const CDuiString sName = msg.pSender->GetName();
    if (sName == L"btn_Close") {
      Close(0);
      return;
    }
    CDuiString sLower = sName;
    sLower.MakeLower();
    // Confirm and cancel are matched ignoring case, so either spelling in the markup closes the
    // window; the base Notify still runs after Close.
    if (sLower.CompareNoCase(L"btn_confirm") == 0) {
      Close(1);
    } else if (sLower.CompareNoCase(L"btn_cancel") == 0) {
      Close(0);
    }
  }
  WindowImplBase::Notify(msg);
}

void CMsgWnd::SetTitle(LPCTSTR pstrTitle) {
  if (pstrTitle == nullptr || pstrTitle[0] == L'\0') return;
  if (CControlUI* pTitle = m_pm.FindControl(L"MessageTitle")) pTitle->SetText(pstrTitle);
}

void CMsgWnd::SetMsg(LPCTSTR pstrText) {
  if (pstrText == nullptr || pstrText[0] == L'\0') return;
  if (CControlUI* pText = m_pm.FindControl(L"MessageText")) pText->SetText(pstrText);
}

UINT ShowExitConfirm(HWND hWndParent, LPCTSTR pstrTitle, LPCTSTR pstrText) {
  // Owned by its window from here on: OnFinalMessage deletes it.
  auto* pWnd = new CMsgWnd();
  // If creation fails, the answer is 0, the same as a refusal, so a caller never quits without a
  // confirmation.
  if (pWnd->Create(hWndParent, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW) == NULL) {
    delete pWnd;
    return 0;
  }
  pWnd->CenterWindow();
  pWnd->SetTitle(pstrTitle);
  pWnd->SetMsg(pstrText);
  return pWnd->ShowModal();
}
