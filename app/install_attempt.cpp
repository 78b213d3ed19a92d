#include "app/install_attempt.h"

#include "app/install_log.h"
#include "app/settings_file.h"
#include "app/silent_installer.h"
#include "app/text_conversion.h"
#include "port/win32.h"

namespace {

// The first character of the desktop folder, or an empty text when there is none.
std::wstring DesktopDrive() {
  wchar_t desktop[kPathChars] = {};
  if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) desktop[0] = 0;
  return std::wstring(desktop, desktop[0] ? 1 : 0);
}

const char* OutcomeName(int outcome) {
  switch (outcome) {
    case INSTALL: return "completed (INSTALL)";
    case INSTALL_DOWNLOADFAIL: return "failed (INSTALL_DOWNLOADFAIL)";
    case INSTALL_DOWNLOADSUC: return "failed (INSTALL_DOWNLOADSUC)";
    default: return "stopped: the installer is closing";
  }
}

bool IsDirectory(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

InstallAttempt::InstallAttempt(std::shared_ptr<AddressQuery> query, std::optional<std::wstring> dirText,
                               const JobLimits& limits, std::shared_ptr<ViewLink> view,
                               std::shared_ptr<OperationReporter> reporter, std::shared_ptr<CurlLibrary> curl)
    : m_query(std::move(query)),
      m_dirText(std::move(dirText)),
      m_limits(limits),
      m_view(std::move(view)),
      m_reporter(std::move(reporter)),
      m_curl(std::move(curl)) {}

void InstallAttempt::Run() {
  const auto start = std::chrono::steady_clock::now();
  LogLine("install attempt started");
  RunSteps();
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  LogLine("install attempt %s after %lld ms", OutcomeName(m_nOutcome), static_cast<long long>(took));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bFinished = true;
  }
  m_finishedChanged.notify_all();
}

void InstallAttempt::RunSteps() {
  // The package folder on the desktop's drive. Without it the package cannot be saved: a failed
  // download (no drive when the desktop is unknown, or a file in the folder's place).
  CopyBounded(m_szPackageDir, kPathChars, DesktopDrive() + kPackageFolderTail);
  if (!IsDirectory(m_szPackageDir) && !CreateDirectoryW(m_szPackageDir, nullptr) && !IsDirectory(m_szPackageDir)) {
    LogLine("package folder %s could not be made", WideToUtf8(m_szPackageDir).c_str());
    Fail(INSTALL_DOWNLOADFAIL);
    return;
  }
  const std::wstring packagePath = std::wstring(m_szPackageDir) + L"\\" + kPackageFileName;
  // The window did not wait for the address query; the download does (the query is bounded by
  // its own time limits). A job that goes in the meantime releases the wait.
  if (!m_query->Wait() || Stopped()) return;
  CopyBounded(m_szOnlineUrl, kAddressChars, m_query->OnlineUrl());
  if (!Download(packagePath)) {
    Fail(INSTALL_DOWNLOADFAIL);
    return;
  }

  ChooseInstallDir();
  InstallerCommand command;
  CopyBounded(command.szExecutable, kPathChars, L"\"" + packagePath + L"\"");
  CopyBounded(command.szParameters, kCommandChars,
              std::wstring(L"/VERYSILENT /SP- /NORESTART /DIR=\"") + m_szInstallDir + L"\"");
  command.dwTimeout = m_limits.installerTimeoutMs;
  if (RunSilentInstaller(&command)) {
    RecordCompletedRun();
  } else {
    Fail(INSTALL_DOWNLOADSUC);
  }
}

bool InstallAttempt::WaitFinished(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_finishedChanged.wait_until(lock, deadline, [&] { return m_bFinished; });
}

bool InstallAttempt::IsFinished() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bFinished;
}

bool InstallAttempt::Download(const std::wstring& packagePath) {
  DownloadReport report;
  m_pDownload = std::make_unique<PackageDownload>();
  if (m_pDownload->Open(m_szOnlineUrl, packagePath.c_str(), m_limits, m_query->Hash())) {
    report = m_pDownload->Perform(*m_view);
  }
  m_pDownload.reset();
  NoteDownload(report);
  // Only a successful transfer that left a file whose hash (when announced) matches counts; a
  // file that does not match stays as it is and the next attempt overwrites it.
  const bool saved = report.Succeeded() && GetFileAttributesW(packagePath.c_str()) != INVALID_FILE_ATTRIBUTES;
  LogLine("package %s %s", WideToUtf8(packagePath.c_str()).c_str(), saved ? "saved" : "not obtained");
  return saved;
}

namespace {

const char* HashCheckText(HashCheck check) {
  switch (check) {
    case HashCheck::NotReached: return "not checked (no whole package)";
    case HashCheck::NotExpected: return "not checked (none announced)";
    case HashCheck::Malformed: return "not checked (the announced value is malformed)";
    case HashCheck::Matched: return "matches";
    case HashCheck::Mismatched: return "does not match: the package is not run";
  }
  return "";
}

}  // namespace

void InstallAttempt::NoteDownload(const DownloadReport& report) {
  m_download = report;
  // Each request has its own line from the transfer; this one sums the download up.
  // A full or read-only package folder shows here as a write error.
  LogLine("download: %s; %llu request(s), %d restart(s) from the first byte, %lld bytes in the file, package hash %s",
          curl_easy_strerror(report.result), static_cast<unsigned long long>(report.requests.size()), report.restarts,
          static_cast<long long>(report.bytes), HashCheckText(report.hash));
}

void InstallAttempt::ChooseInstallDir() {
  // The view's text gains the product folder when it lacks it (case-sensitive on purpose);
  // without a field the default on the desktop's drive is used.
  std::wstring installDir = DesktopDrive() + kDefaultInstallTail;
  if (m_dirText) {
    installDir = m_dirText->find(kProductFolder) != std::wstring::npos
                     ? *m_dirText + L"\\"
                     : *m_dirText + L"\\" + kProductFolder + L"\\";
  }
  CopyBounded(m_szInstallDir, kPathChars, installDir);
}

void InstallAttempt::RecordCompletedRun() {
  // Once the job is gone (the process is ending) the attempt leaves no trace of its end.
  if (Stopped()) return;
  // A failed settings or registry write is only worth a log line: the product starts without
  // either and the install itself is done.
  if (!WriteSetting(L"Language", L"LanguageType", L"1")) LogLine("settings entry LanguageType not written");
  m_view->ShowResultPage(true);
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_ALL_ACCESS, &key);
  if (status == ERROR_SUCCESS) {
    // The whole buffer, zero characters after the path included.
    status = RegSetValueExW(key, kRegistryPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_szInstallDir),
                            sizeof m_szInstallDir);
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) LogLine("registry value Path not written (error %ld)", static_cast<long>(status));
  m_nOutcome = INSTALL;
  m_reporter->SetOperationCode(INSTALL);
  m_reporter->StartReportThread();
}

void InstallAttempt::Fail(int outcome) {
  if (Stopped()) return;
  m_nOutcome = outcome;
  m_reporter->SetOperationCode(outcome);
  m_reporter->StartReportThread();
  m_view->ShowResultPage(false);
}
