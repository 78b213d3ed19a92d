// CMainFrame: the installer's only top-level window. It shows one of four pages (home,
// installing, finished, failed), turns clicks into actions of the install job it owns, carries out
// the worker's progress and page requests on its own thread, and asks before quitting.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "app/install_job.h"
#include "app/job_limits.h"
#include "port/win32.h"
#include "ui/host/frame_window.h"

class CMainFrame : public Lattice::CUIFrameWnd, public InstallView {
 public:
  // Constructs the install job, which blocks on the address query. The limits are the product's
  // unless a test passes shorter ones.
  explicit CMainFrame(const JobLimits& limits = JobLimits());
  ~CMainFrame() override;

  LPCTSTR GetWindowClassName() const override { return L"MainFrame"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  Lattice::CDuiString GetSkinFile() override { return L"MainFrame.xml"; }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void InitWindow() override;
  bool OnCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  virtual Lattice::CDuiString GetSkinFolder() { return L""; }
  virtual UINT GetResourceID() const { return 130; }
  // 4: the skin is a zip archive stored as a module resource.
  virtual int GetResourceType() const { return 4; }

  void Notify(Lattice::TNotifyUI& msg) override;
  void OnNotifyClick(Lattice::TNotifyUI& msg) override;

  // InstallView. ShowProgress and ShowResultPage come from the worker and are posted to the
  // window's thread; the other two run on it.
  void ShowProgress(int percent) override;
  void ShowResultPage(bool finished) override;
  bool GetInstallDirText(std::wstring& text) override;
  void ResetProgressBar() override;
  void AddressesKnown() override;

  InstallJob& Job() { return *m_job; }

  // Window messages that carry the worker's requests. NOTE: clear of the framework's own WM_APP
  // messages (the paint manager's wake-up for queued notifications is WM_APP + 1): sharing one
  // would show 0 % on every wake-up and leave the notification queue growing, never drained.
  static constexpr UINT kMsgShowProgress = WM_APP + 0x101;
  static constexpr UINT kMsgShowResultPage = WM_APP + 0x102;
  static constexpr UINT kMsgAddressesKnown = WM_APP + 0x103;

 private:
  void SetProgressPercent(int percent);
  void SetPageVisible(LPCTSTR pstrName, bool bVisible);
  // The user confirmed quitting before the install completed: the window (and its shadow) goes
  // away first, so a slow report service cannot make it look hung, then the user-abort report is
  // sent, still before the process ends.
  void HideAndReportUserAbort();
  void OpenInBrowser(const wchar_t* address);

  JobLimits m_limits;
  // The skin archive copied out of the module resource; alive as long as the window.
  std::unique_ptr<BYTE[]> m_pSkinBuffer;
  std::unique_ptr<InstallJob> m_job;
  // The native window for the worker's posts: set once created, cleared before the window goes,
  // read from the worker thread.
  std::atomic<HWND> m_hWndPost{NULL};
  // The last percentage posted in the current attempt; the transfer reports the same value many
  // times a second and only a change is worth a message.
  std::atomic<int> m_nLastPosted{-1};
  // The offline link was clicked before the addresses were known: opened once they are.
  bool m_bOfflinePending = false;
};
