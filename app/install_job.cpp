#include "app/install_job.h"

#include <thread>

#include "app/download_address.h"
#include "app/service_hosts.h"
#include "app/silent_installer.h"
#include "app/usage_report.h"

InstallJob* g_pInstallJob = nullptr;

namespace {

constexpr const wchar_t* kProductFolder = L"Vexla for iOS";
constexpr const wchar_t* kPackageFolderTail = L":\\mervox";
constexpr const wchar_t* kPackageFileName = L"VEXLA_Online.exe";
constexpr const wchar_t* kDefaultInstallTail = L":\\Program Files (x86)\\mervox\\Vexla for iOS\\";
constexpr const wchar_t* kRegistryKey = L"Software\\mervox\\Vexla for iOS";

// The first character of the desktop folder, or an empty text when there is none.
std::wstring DesktopDrive() {
  wchar_t desktop[kPathChars] = {};
  if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) desktop[0] = 0;
  return std::wstring(desktop, desktop[0] ? 1 : 0);
}

}  // namespace

InstallJob::InstallJob(InstallView* view) : m_pView(view) {
  g_pInstallJob = this;
  m_nOperation.store(INSTALL_START);
  m_szInstallDir[0] = 0;
  curl_global_init(CURL_GLOBAL_ALL);
  m_szOnlineUrl[0] = 0;
  m_szOfflineUrl[0] = 0;
  WritePlatformEntry();
  ResolveDownloadAddress();
}

InstallJob::~InstallJob() {
  if (m_fpPackage) {
    fclose(m_fpPackage);
    m_fpPackage = nullptr;
  }
  if (m_hDownload) {
    curl_easy_cleanup(m_hDownload);
    m_hDownload = nullptr;
  }
  curl_global_cleanup();
  if (g_pInstallJob == this) g_pInstallJob = nullptr;
  std::lock_guard<std::mutex> lock(m_threads->mutex);
  for (auto& t : m_threads->threads) t.detach();
  m_threads->threads.clear();
}

void InstallJob::ResolveDownloadAddress() { QueryDownloadAddresses(m_szOnlineUrl, m_szOfflineUrl); }

std::wstring InstallJob::GetSettingsFilePath() const {
  wchar_t system[kPathChars] = {};
  GetSystemDirectoryW(system, kPathChars);
  wchar_t folder[kPathChars];
  CopyBounded(folder, kPathChars, std::wstring(system, system[0] ? 1 : 0) + L":\\mervox\\" + kProductFolder + L"\\");
  char folderUtf8[kPathChars * 4];
  WideToUtf8(folder, folderUtf8, sizeof folderUtf8);
  MakeSureDirectoryPathExists(folderUtf8);
  wchar_t path[kPathChars];
  CopyBounded(path, kPathChars, std::wstring(folder) + L"Configures.ini");
  return path;
}

void InstallJob::WritePlatformEntry() {
  WritePrivateProfileStringW(L"Platform", L"Platform", L"", GetSettingsFilePath().c_str());
}

template <class F>
void InstallJob::StartDetached(F body) {
  std::shared_ptr<ThreadCount> count = m_threads;
  {
    std::lock_guard<std::mutex> lock(count->mutex);
    ++count->running;
  }
  auto done = [](const std::shared_ptr<ThreadCount>& c) {
    std::lock_guard<std::mutex> lock(c->mutex);
    --c->running;
    c->idle.notify_all();
  };
  try {
    std::thread thread([body = std::move(body), count, done]() mutable {
      body();
      done(count);
    });
    std::lock_guard<std::mutex> lock(count->mutex);
    count->threads.push_back(std::move(thread));
  } catch (const std::exception&) {
    done(count);
  }
}

void InstallJob::StartInstallThread() {
  if (m_pView) m_pView->ResetProgressBar();
  std::optional<std::wstring> dirText;
  std::wstring text;
  if (m_pView && m_pView->GetInstallDirText(text)) dirText = std::move(text);
  StartDetached([job = this, dirText = std::move(dirText)] {
    if (job) job->RunInstallJob(dirText);
  });
}

void InstallJob::StartReportThread() {
  const int code = m_nOperation.load();
  StartDetached([code] { ReportOperation(code); });
}

bool InstallJob::WaitForThreads(unsigned timeoutMs) {
  std::vector<std::thread> finished;
  {
    std::unique_lock<std::mutex> lock(m_threads->mutex);
    if (!m_threads->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_threads->running == 0; })) {
      return false;
    }
    finished.swap(m_threads->threads);
  }
  // Each has done its work; joining lets it finish its own clean-up before the caller goes on.
  for (auto& t : finished) t.join();
  return true;
}

void InstallJob::RunInstallJob(const std::optional<std::wstring>& dirText) {
  // 1. The package folder on the desktop's drive.
  const std::wstring drive = DesktopDrive();
  CopyBounded(m_szPackageDir, kPathChars, drive + kPackageFolderTail);
  const DWORD attributes = GetFileAttributesW(m_szPackageDir);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CreateDirectoryW(m_szPackageDir, nullptr);
  }
  // 2. The package path.
  const std::wstring packagePath = std::wstring(m_szPackageDir) + L"\\" + kPackageFileName;

  // 3, 4. Download; only a successful transfer that left a file counts.
  int outcome = INSTALL_DOWNLOADFAIL;
  const int transfer = DownloadPackage(packagePath.c_str());
  if (transfer == CURLE_OK && GetFileAttributesW(packagePath.c_str()) != INVALID_FILE_ATTRIBUTES) {
    outcome = INSTALL_DOWNLOADSUC;

    // 6, 7. The install directory: the view's text, with the product folder added when it lacks
    // it (case-sensitive on purpose), else the default on the desktop's drive.
    std::wstring installDir = DesktopDrive() + kDefaultInstallTail;
    if (dirText) {
      installDir = dirText->find(kProductFolder) != std::wstring::npos
                       ? *dirText + L"\\"
                       : *dirText + L"\\" + kProductFolder + L"\\";
    }
    CopyBounded(m_szInstallDir, kPathChars, installDir);

    // 5, 8. The silent run.
    InstallerCommand command;
    CopyBounded(command.szExecutable, kPathChars, L"\"" + packagePath + L"\"");
    CopyBounded(command.szParameters, kCommandChars,
                std::wstring(L"/VERYSILENT /SP- /NORESTART /DIR=\"") + m_szInstallDir + L"\"");
    command.dwTimeout = ServiceHosts::Limits().installerTimeoutMs;
    if (RunSilentInstaller(&command)) {
      RecordCompletedRun();
      return;
    }
  }
  // 10. Failure.
  m_nOperation.store(outcome);
  StartReportThread();
  if (m_pView) m_pView->ShowResultPage(false);
}

// 9. A completed installer run: settings entry, finished page, registry record, report.
void InstallJob::RecordCompletedRun() {
  WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", GetSettingsFilePath().c_str());
  if (m_pView) m_pView->ShowResultPage(true);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    // The whole buffer, zero characters after the path included.
    RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_szInstallDir), sizeof m_szInstallDir);
    RegCloseKey(key);
  }
  m_nOperation.store(INSTALL);
  StartReportThread();
}
