#include "app/main_frame.h"

#include <cstdlib>

#include "app/msg_wnd.h"
#include "app/skin_window.h"
#include "app/product.h"
#include "app/service_hosts.h"
#include "app/text_conversion.h"
#include "app/thread_group.h"
#include "app/usage_report.h"
#include "ui/controls/label.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/markup/dialog_builder.h"
#include "ui/core/lang_manager.h"
#include "ui/core/dpi.h"

using namespace Lattice;

namespace {

constexpr UINT kIconResource = 131;
constexpr UINT kLicenceTitleStringId = 1;

}  // namespace

CMainFrame::CMainFrame(const JobLimits& limits)
    : m_limits(limits), m_job(std::make_unique<InstallJob>(this, limits)) {}

CMainFrame::~CMainFrame() {
  m_hWndPost.store(NULL);
  m_pSkinBuffer.reset();
  // Stops a running transfer and waits for the worker within a bound; requests it still makes
  // find no window to post to.
  const std::shared_ptr<ThreadGroup> threads = m_job->Threads();
  m_job.reset();
  // The window is gone by now; a report still on its way is given its own bound rather than cut
  // off (or left running in a library the process is tearing down) by the process's end.
  threads->WaitIdle(m_limits.ReportBoundMs());
}

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A double click on the caption area never maximises the installer.
  if (uMsg == WM_NCLBUTTONDBLCLK) return 0;
  // NOTE: the frame's own step (coming forward on the single-instance message) is skipped on
  // purpose: a second start ends without touching this window.
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMainFrame::OnFinalMessage(HWND hWnd) {
  m_hWndPost.store(NULL);
  CUIFrameWnd::OnFinalMessage(hWnd);
  ::PostQuitMessage(0);
}

LRESULT CMainFrame::OnCreate(UINT, WPARAM, LPARAM, bool&) {
  skin_window::Prepare(m_hWnd, m_pm, this, GetSkinFolder());
  m_hWndPost.store(m_hWnd);
  if (GetResourceType() == 4 && !skin_window::CopySkinArchive(GetResourceID(), m_pSkinBuffer)) {
    return 0;
  }

  CDialogBuilder builder;
  CControlUI* pRoot = builder.Create(STRINGorID(GetSkinFile().GetData()), NULL, this, &m_pm);
  if (pRoot == nullptr) {
    ::MessageBoxW(NULL, L"加载资源文件失败", L"Lattice", MB_ICONERROR);
    std::exit(1);
  }
  m_pm.AttachDialog(pRoot);
  m_pm.AddNotifier(this);
  if (auto* pOption = static_cast<COptionUI*>(m_pm.FindControl(L"opt_User"))) {
    pOption->Selected(true, true);
  }
  InitWindow();
  return 0;
}

void CMainFrame::InitWindow() {
  m_pm.GetDPIObj()->SetDPIAwareness(CDPI::kPerMonitorAware);
  SetIcon(kIconResource);
  if (auto* pProgress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"))) {
    pProgress->SetValue(0);
  }
  m_job->SetOperationCode(INSTALL_START);
  m_job->StartReportThread();
}

void CMainFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) skin_window::RequestFocusSettle(m_hWnd);
  CUIFrameWnd::Notify(msg);
}

void CMainFrame::OnNotifyClick(TNotifyUI& msg) {
  const CDuiString sName = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
  if (sName == L"btn_Close") {
    if (ShowExitConfirm(m_hWnd, L"", L"") == 1) {
      HideAndReportUserAbort();
      // The final message posts the quit message.
      ::DestroyWindow(m_hWnd);
    }
  } else if (sName == L"btn_Install") {
    SetPageVisible(L"page_home", false);
    if (m_pm.FindControl(L"page_install") == nullptr) return;
    SetPageVisible(L"page_install", true);
    // The job resets the bar to 0 as the attempt starts (ResetProgressBar).
    m_job->StartInstallThread();
  } else if (sName == L"opt_User") {
    auto* pOption = static_cast<COptionUI*>(m_pm.FindControl(L"opt_User"));
    const bool bAccepted = pOption == nullptr || pOption->IsSelected();
    if (CControlUI* pInstall = m_pm.FindControl(L"btn_Install")) pInstall->SetEnabled(bAccepted);
    if (CControlUI* pAlter = m_pm.FindControl(L"btn_Alter")) pAlter->SetEnabled(bAccepted);
  } else if (sName == L"btn_User") {
    wchar_t szAddress[kAddressChars] = {};
    Utf8ToWide(ServiceHosts::Get().WebHost() + "/cn/license-agreement.html", szAddress,
               kAddressChars);
    OpenInBrowser(szAddress);
  } else if (sName == L"btn_Alter") {
    wchar_t szDisplayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.pszDisplayName = szDisplayName;
    info.lpszTitle = CLangManagerUI::GetString(kLicenceTitleStringId);
    info.ulFlags = BIF_RETURNFSANCESTORS;
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&info);
    if (pidl != nullptr) {
      wchar_t szPath[MAX_PATH] = {};
      if (::SHGetPathFromIDListW(pidl, szPath)) {
        CDuiString sDir = szPath;
        sDir += L"\\";
        sDir += kProductFolder;
        if (CControlUI* pEdit = m_pm.FindControl(L"edit_Installdir")) pEdit->SetText(sDir);
      }
      ::CoTaskMemFree(pidl);
    }
    WindowImplBase::Notify(msg);
  } else if (sName == L"btn_Reinstall") {
    SetPageVisible(L"page_fail", false);
    if (m_pm.FindControl(L"page_install") == nullptr) return;
    SetPageVisible(L"page_install", true);
    m_job->StartInstallThread();
  } else if (sName == L"btn_OfflinePatch" || sName == L"btn_Offline") {
    // The installing page's link can be clicked while the address query still runs; rather than
    // wait for it here, the link opens when the query's end is posted.
    if (m_job->AddressesKnown()) {
      OpenInBrowser(m_job->GetOfflineUrl());
    } else {
      m_bOfflinePending = true;
    }
  } else if (sName == L"btn_Run") {
    // The install directory ends with a backslash, so the path has a doubled one before the name.
    wchar_t szProgram[MAX_PATH] = {};
    std::swprintf(szProgram, MAX_PATH, L"\"%ls\\VexlaRun.exe\"", m_job->GetInstallDir());
    ::ShellExecuteW(NULL, L"runas", szProgram, L"", m_job->GetInstallDir(), SW_SHOW);
    Close(1);
  } else {
    WindowImplBase::Notify(msg);
  }
}

LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if ((wParam & 0xFFF0) != SC_CLOSE) return CUIFrameWnd::OnSysCommand(uMsg, wParam, lParam, bHandled);
  if (m_job->GetOperationCode() == INSTALL) {
    ::PostQuitMessage(0);
    bHandled = true;
    return 0;
  }
  if (ShowExitConfirm(m_hWnd, L"", L"") == 1 && m_job->GetOperationCode() != INSTALL) {
    HideAndReportUserAbort();
    ::PostQuitMessage(0);
    bHandled = true;
    return 0;
  }
  return 0;
}

bool CMainFrame::OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (uMsg) {
    case kMsgShowProgress:
      SetProgressPercent(static_cast<int>(wParam));
      return true;
    case kMsgShowResultPage:
      SetPageVisible(L"page_install", false);
      SetPageVisible(wParam != 0 ? L"page_finished" : L"page_fail", true);
      return true;
    case kMsgAddressesKnown:
      if (m_bOfflinePending) {
        m_bOfflinePending = false;
        OpenInBrowser(m_job->GetOfflineUrl());
      }
      return true;
    case skin_window::kMsgSettleFocus:
      skin_window::SettleFocus(m_pm);
      return true;
    default:
      return false;
  }
}

void CMainFrame::ShowProgress(int percent) {
  if (percent == m_nLastPosted.exchange(percent)) return;
  if (HWND hWnd = m_hWndPost.load()) ::PostMessageW(hWnd, kMsgShowProgress, percent, 0);
}

void CMainFrame::ShowResultPage(bool finished) {
  if (HWND hWnd = m_hWndPost.load()) ::PostMessageW(hWnd, kMsgShowResultPage, finished ? 1 : 0, 0);
}

void CMainFrame::AddressesKnown() {
  if (HWND hWnd = m_hWndPost.load()) ::PostMessageW(hWnd, kMsgAddressesKnown, 0, 0);
}

bool CMainFrame::GetInstallDirText(std::wstring& text) {
  CControlUI* pEdit = m_pm.FindControl(L"edit_Installdir");
  if (pEdit == nullptr) return false;
  text = pEdit->GetText().GetData();
  return true;
}

void CMainFrame::ResetProgressBar() {
  m_nLastPosted.store(-1);
  if (auto* pProgress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"))) {
    pProgress->SetValue(0);
  }
}

void CMainFrame::SetProgressPercent(int percent) {
  if (auto* pProgress = static_cast<CProgressUI*>(m_pm.FindControl(L"pro_Percent"))) {
    pProgress->SetStretchForeImage(false);
    pProgress->SetValue(percent);
  }
  if (CControlUI* pLabel = m_pm.FindControl(L"lb_Percent")) {
    CDuiString sText;
    sText.Format(L"%d", percent);
    sText.Append(L"%");
    pLabel->SetText(sText);
  }
}

void CMainFrame::SetPageVisible(LPCTSTR pstrName, bool bVisible) {
  if (CControlUI* pPage = m_pm.FindControl(pstrName)) pPage->SetVisible(bVisible);
}

void CMainFrame::HideAndReportUserAbort() {
  m_job->SetOperationCode(INSTALL_USERABORT);
  // Hiding also hides the shadow, which follows its parent.
  ::ShowWindow(m_hWnd, SW_HIDE);
  ReportOperation(INSTALL_USERABORT, m_limits);
}

void CMainFrame::OpenInBrowser(const wchar_t* address) {
  ::ShellExecuteW(NULL, L"open", address, NULL, NULL, SW_SHOW);
}
