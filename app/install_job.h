// The install job: the state the window, the workers and the reporters share, the two package
// addresses resolved once (on a thread of their own, started at construction), and one install
// attempt per request on a worker thread that nobody has to wait for.
//
// Ownership: the job's owner (the window) owns the job. The job shares with each attempt, each
// report thread and the address query's thread only what they use (the view link, the reporter,
// the address query, the thread group, the transfer library), so a thread that outlasts the job
// finds all of it alive; the view link is cut and the query abandoned when the job goes, so such
// a thread shows nothing more.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/install_view.h"
#include "app/download_report.h"
#include "app/job_limits.h"
#include "app/product.h"

class AddressQuery;
class CurlLibrary;
class InstallAttempt;
class OperationReporter;
class ThreadGroup;
class ViewLink;

class InstallJob {
 public:
  // Starts the address query and returns without waiting for it. The view is not owned and must
  // outlive the job. The limits are the product's unless a test passes shorter ones.
  explicit InstallJob(InstallView* view, const JobLimits& limits = JobLimits{});
  // Cuts the view link, which aborts a running download, abandons a running address query (which
  // releases a worker waiting for it) and waits for running attempts at most
  // limits.stopWaitMs. An attempt still waiting for its installer after that ends by itself
  // without any further effect; report threads go on alone.
  ~InstallJob();

  InstallJob(const InstallJob&) = delete;
  InstallJob& operator=(const InstallJob&) = delete;

  // On the view's thread: starts one attempt on a worker thread, which waits for the address
  // query before its download.
  void StartInstallThread();
  // Starts a thread that reports the current operation code.
  void StartReportThread();

  void SetOperationCode(int code);
  int GetOperationCode() const;

  static const wchar_t* GetSoftType() { return kSoftType; }
  // The settings file "Configures.ini" on the system drive; its folder is created on the way.
  std::wstring GetSettingsFilePath() const;

  // The final addresses. These wait for the address query (at most its own time limits). The
  // view hears when they are known (InstallView::AddressesKnown), so it never has to wait: its
  // failed page only shows after an attempt that already waited.
  const wchar_t* GetOnlineUrl() const;
  const wchar_t* GetOfflineUrl() const;
  // True once the addresses are known; GetOnlineUrl and GetOfflineUrl then return at once.
  bool AddressesKnown() const;
  // The last attempt's install directory; valid once its finished page was requested.
  const wchar_t* GetInstallDir() const;
  // What the last attempt's download did; valid once its result page was requested.
  DownloadReport LastDownload() const;

  // Waits until no worker or report thread of this job runs, at most timeoutMs. True when none
  // is left.
  bool WaitForThreads(unsigned timeoutMs);
  // The same threads, for an owner that waits for them after the job is gone.
  std::shared_ptr<ThreadGroup> Threads() const { return m_threads; }

 private:
  void WritePlatformEntry();
  void ResolveDownloadAddress();

  InstallView* const m_pView;
  const JobLimits m_limits;
  const std::shared_ptr<CurlLibrary> m_curl;
  const std::shared_ptr<ThreadGroup> m_threads;
  const std::shared_ptr<ViewLink> m_view;
  const std::shared_ptr<OperationReporter> m_reporter;
  const std::shared_ptr<AddressQuery> m_query;
  // The attempts that may still run, and the last one (whose install directory the view reads).
  std::vector<std::shared_ptr<InstallAttempt>> m_attempts;
};
