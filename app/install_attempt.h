// One install attempt, run on a worker thread: the package folder, the download, the install
// directory, the silent installer run, the settings and registry record, the result page and the
// outcome report. It owns what the worker uses (buffers, the transfer handle and the package
// file, its hold on the view link) and is shared (std::shared_ptr) by the worker and the job
// while both live, so a worker that outlasts its job touches nothing the job freed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/address_query.h"
#include "app/curl_library.h"
#include "app/download_report.h"
#include "app/job_limits.h"
#include "app/operation_reporter.h"
#include "app/package_download.h"
#include "app/product.h"
#include "app/view_link.h"

class InstallAttempt {
 public:
  // dirText is the view's install-directory text, if it has that field. The package address and
  // its expected hash come from query, which the attempt waits for before its download.
  InstallAttempt(std::shared_ptr<AddressQuery> query, std::optional<std::wstring> dirText, const JobLimits& limits,
                 std::shared_ptr<ViewLink> view, std::shared_ptr<OperationReporter> reporter,
                 std::shared_ptr<CurlLibrary> curl);

  InstallAttempt(const InstallAttempt&) = delete;
  InstallAttempt& operator=(const InstallAttempt&) = delete;

  // The attempt, on the worker thread. Once the view link is cut the transfer is aborted and the
  // attempt ends without recording, reporting or showing anything more.
  void Run();

  // Waits until Run has returned, at most until the deadline; true when it has.
  bool WaitFinished(std::chrono::steady_clock::time_point deadline);
  bool IsFinished() const;

  // The install directory, with its trailing backslash; valid once the finished page was requested.
  const wchar_t* GetInstallDir() const { return m_szInstallDir; }
  // What the download did; valid once a result page was requested.
  const DownloadReport& LastDownload() const { return m_download; }

 private:
  void RunSteps();
  // Downloads the package; true when the transfer succeeded and left the file.
  bool Download(const std::wstring& packagePath);
  // Where the install log takes what a download did (requests, statuses, bytes, hash result).
  void NoteDownload(const DownloadReport& report);
  // The directory text with the product folder added when it lacks it, else the default.
  void ChooseInstallDir();
  // A completed installer run: settings entry, finished page, registry record, report.
  void RecordCompletedRun();
  void Fail(int outcome);
  bool Stopped() const { return m_view->IsCut(); }

  wchar_t m_szPackageDir[kPathChars] = {};
  wchar_t m_szInstallDir[kPathChars] = {};
  wchar_t m_szOnlineUrl[kAddressChars] = {};
  // Made and released by Download; kept here so the attempt owns the handle and the file.
  std::unique_ptr<PackageDownload> m_pDownload;
  DownloadReport m_download;
  const std::shared_ptr<AddressQuery> m_query;
  const std::optional<std::wstring> m_dirText;
  const JobLimits m_limits;
  const std::shared_ptr<ViewLink> m_view;
  const std::shared_ptr<OperationReporter> m_reporter;
  const std::shared_ptr<CurlLibrary> m_curl;

  // The outcome code of the attempt's end (-1 while it runs, or when it stopped), for the log.
  int m_nOutcome = -1;

  mutable std::mutex m_mutex;
  std::condition_variable m_finishedChanged;
  bool m_bFinished = false;
};
