// The install job: the state the window, the worker and the reporters share, the two package
// addresses resolved once at construction, and one install attempt per request on a detached
// worker thread (download, silent installer run, settings and registry record, result page,
// report).
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "port/win32.h"

// The current stage; it selects the "operateType" of a usage report.
enum OperationCode {
  INSTALL_START = 0,
  INSTALL_USERABORT = 1,
  INSTALL_DOWNLOADFAIL = 2,
  INSTALL_DOWNLOADSUC = 3,
  INSTALL = 4,
};

// What the job needs from its window.
class InstallView {
 public:
  virtual ~InstallView() = default;

  // Requests from the worker thread. The implementation carries them out on its own thread, in
  // the order in which they were made.
  virtual void ShowProgress(int percent) = 0;
  virtual void ShowResultPage(bool finished) = 0;

  // Called on the view's thread: false when there is no install-directory field, else true and
  // the field's text.
  virtual bool GetInstallDirText(std::wstring& text) = 0;

  // Called on the view's thread as an attempt starts: the bar alone goes back to 0.
  virtual void ResetProgressBar() {}
};

class InstallJob;
// The one job of the process; the download progress callback has no user data and reaches the
// view through it.
extern InstallJob* g_pInstallJob;

class InstallJob {
 public:
  // Blocks on the address query. The view is not owned and must outlive the job.
  explicit InstallJob(InstallView* view);
  ~InstallJob();

  InstallJob(const InstallJob&) = delete;
  InstallJob& operator=(const InstallJob&) = delete;

  // On the view's thread: starts one attempt on a detached worker.
  void StartInstallThread();
  // Starts a detached thread that reports the current operation code.
  void StartReportThread();

  void SetOperationCode(int code) { m_nOperation.store(code); }
  int GetOperationCode() const { return m_nOperation.load(); }

  static const wchar_t* GetSoftType() { return L"VEXLA"; }
  // The settings file "Configures.ini" on the system drive; its folder is created on the way.
  std::wstring GetSettingsFilePath() const;

  const wchar_t* GetOnlineUrl() const { return m_szOnlineUrl; }
  const wchar_t* GetOfflineUrl() const { return m_szOfflineUrl; }
  // Valid once the finished page was requested.
  const wchar_t* GetInstallDir() const { return m_szInstallDir; }
  InstallView* View() const { return m_pView; }

  // For drivers that end the process after one attempt: waits until no worker or report thread
  // of this job is running, at most timeoutMs. True when none is left.
  bool WaitForThreads(unsigned timeoutMs);

  // The steps, public so tests can drive them one by one.
  void ResolveDownloadAddress();
  void WritePlatformEntry();
  // Transfers m_szOnlineUrl into the file; the transfer result, or CURLE_FAILED_INIT when the
  // handle or the file could not be created.
  int DownloadPackage(const wchar_t* packagePath);
  // One attempt (worker thread). dirText is the view's install-directory text, if it has one.
  void RunInstallJob(const std::optional<std::wstring>& dirText);

 private:
  // Counts running worker and report threads. Shared with them, so a thread that ends after the
  // job is gone still has it. The threads are kept only so WaitForThreads can join them once
  // they are done; the job itself never waits and lets them go when it is destroyed.
  struct ThreadCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    std::vector<std::thread> threads;
  };
  void RecordCompletedRun();
  template <class F>
  void StartDetached(F body);

  wchar_t m_szPackageDir[260] = {};
  wchar_t m_szInstallDir[260] = {};
  CURL* m_hDownload = nullptr;
  FILE* m_fpPackage = nullptr;
  std::atomic<int> m_nOperation{INSTALL_START};
  wchar_t m_szOfflineUrl[520] = {};
  wchar_t m_szOnlineUrl[520] = {};

  InstallView* m_pView;
  std::shared_ptr<ThreadCount> m_threads = std::make_shared<ThreadCount>();
};
