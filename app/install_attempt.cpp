#include "app/install_attempt.h"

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

bool IsDirectory(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

InstallAttempt::InstallAttempt(const wchar_t* onlineUrl, std::optional<std::wstring> dirText, const JobLimits& limits,
                               std::shared_ptr<ViewLink> view, std::shared_ptr<OperationReporter> reporter,
                               std::shared_ptr<CurlLibrary> curl)
    : m_dirText(std::move(dirText)),
      m_limits(limits),
      m_view(std::move(view)),
      m_reporter(std::move(reporter)),
      m_curl(std::move(curl)) {
  CopyBounded(m_szOnlineUrl, kAddressChars, onlineUrl ? onlineUrl : L"");
}

void InstallAttempt::Run() {
  RunSteps();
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
    Fail(INSTALL_DOWNLOADFAIL);
    return;
  }
  const std::wstring packagePath = std::wstring(m_szPackageDir) + L"\\" + kPackageFileName;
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
  CURLcode result = CURLE_FAILED_INIT;
  m_pDownload = std::make_unique<PackageDownload>();
  if (m_pDownload->Open(m_szOnlineUrl, packagePath.c_str(), m_limits)) result = m_pDownload->Perform(*m_view);
  m_pDownload.reset();
  // FIXME: log the transfer result here once the installer has its log (a full or read-only
  // package folder shows as CURLE_WRITE_ERROR, or as no transfer when the file cannot be made).
  // Only a successful transfer that left a file counts.
  return result == CURLE_OK && GetFileAttributesW(packagePath.c_str()) != INVALID_FILE_ATTRIBUTES;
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
  // FIXME: a failed settings or registry write is only worth a log line (the product starts
  // without either and the install itself is done); log both once the installer has a log.
  WriteSetting(L"Language", L"LanguageType", L"1");
  m_view->ShowResultPage(true);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    // The whole buffer, zero characters after the path included.
    RegSetValueExW(key, kRegistryPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_szInstallDir),
                   sizeof m_szInstallDir);
    RegCloseKey(key);
  }
  m_reporter->SetOperationCode(INSTALL);
  m_reporter->StartReportThread();
}

void InstallAttempt::Fail(int outcome) {
  if (Stopped()) return;
  m_reporter->SetOperationCode(outcome);
  m_reporter->StartReportThread();
  m_view->ShowResultPage(false);
}
