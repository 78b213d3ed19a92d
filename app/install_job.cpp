#include "app/install_job.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "app/address_query.h"
#include "app/curl_library.h"
#include "app/install_attempt.h"
#include "app/install_log.h"
#include "app/operation_reporter.h"
#include "app/settings_file.h"
#include "app/thread_group.h"
#include "app/view_link.h"

InstallJob::InstallJob(InstallView* view, const JobLimits& limits)
    : m_pView(view),
      m_limits(limits),
      m_curl(CurlLibrary::Acquire()),
      m_threads(ThreadGroup::Create()),
      m_view(std::make_shared<ViewLink>(view)),
      m_reporter(std::make_shared<OperationReporter>(limits, m_threads, m_curl)),
      m_query(std::make_shared<AddressQuery>(limits)) {
  WritePlatformEntry();
  ResolveDownloadAddress();
}

InstallJob::~InstallJob() {
  m_view->Cut();
  m_query->Abandon();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.stopWaitMs);
  for (const auto& attempt : m_attempts) attempt->WaitFinished(deadline);
}

void InstallJob::ResolveDownloadAddress() {
  AddressQuery::Start(m_query, *m_threads, m_curl, [view = m_view] { view->AddressesKnown(); });
}

const wchar_t* InstallJob::GetOnlineUrl() const {
  m_query->Wait();
  return m_query->OnlineUrl();
}

const wchar_t* InstallJob::GetOfflineUrl() const {
  m_query->Wait();
  return m_query->OfflineUrl();
}

bool InstallJob::AddressesKnown() const { return m_query->IsDone(); }

std::wstring InstallJob::GetSettingsFilePath() const { return SettingsFilePath(); }

void InstallJob::StartReportThread() { m_reporter->StartReportThread(); }

void InstallJob::SetOperationCode(int code) { m_reporter->SetOperationCode(code); }

int InstallJob::GetOperationCode() const { return m_reporter->GetOperationCode(); }

bool InstallJob::WaitForThreads(unsigned timeoutMs) { return m_threads->WaitIdle(timeoutMs); }

void InstallJob::WritePlatformEntry() {
  // A failed write is only worth a log line: the product starts without the entry.
  if (!WriteSetting(L"Platform", L"Platform", L"")) LogLine("settings entry Platform not written");
}

void InstallJob::StartInstallThread() {
  if (m_pView) m_pView->ResetProgressBar();
  std::optional<std::wstring> dirText;
  std::wstring text;
  if (m_pView && m_pView->GetInstallDirText(text)) dirText = std::move(text);

  // Finished attempts need no waiting for; the new one becomes the last, whose install directory
  // the view reads.
  std::erase_if(m_attempts, [](const auto& attempt) { return attempt->IsFinished(); });
  auto attempt = std::make_shared<InstallAttempt>(m_query, std::move(dirText), m_limits, m_view, m_reporter,
                                                  m_curl);
  // NOTE: without a thread the attempt never runs and the view keeps its installing page, as it
  // would if the system refused the thread of a detached worker.
  if (m_threads->Start([attempt] { attempt->Run(); })) m_attempts.push_back(std::move(attempt));
}

const wchar_t* InstallJob::GetInstallDir() const {
  return m_attempts.empty() ? L"" : m_attempts.back()->GetInstallDir();
}

DownloadReport InstallJob::LastDownload() const {
  return m_attempts.empty() ? DownloadReport() : m_attempts.back()->LastDownload();
}
