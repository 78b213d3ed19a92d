// A view for driving the install job in-process: requests are queued as the window would post
// them and the test waits for the result page or a percentage with a deadline. Once told that its
// job is gone it counts every request that still arrives: there must be none.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/install_job.h"
#include "port/win32.h"

class QueueView : public InstallView {
 public:
  explicit QueueView(std::optional<std::wstring> dirText = std::nullopt) : m_dirText(std::move(dirText)) {}

  void ShowProgress(int percent) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_progress.push_back(percent);
      if (m_jobGone) ++m_lateRequests;
    }
    m_changed.notify_all();
  }
  void ShowResultPage(bool finished) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_page = finished;
      if (m_jobGone) ++m_lateRequests;
    }
    m_changed.notify_all();
  }
  bool GetInstallDirText(std::wstring& text) override {
    if (!m_dirText) return false;
    text = *m_dirText;
    return true;
  }

  // The page shown (true finished, false failed), or nothing within the deadline.
  std::optional<bool> WaitForPage(std::chrono::seconds deadline = std::chrono::seconds(90)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, deadline, [&] { return m_page.has_value(); });
    std::optional<bool> page = m_page;
    m_page.reset();
    return page;
  }
  std::vector<int> Progress() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
  }
  // True once a percentage of at least percent was shown, false at the deadline.
  bool WaitForProgress(int percent, std::chrono::seconds deadline = std::chrono::seconds(90)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, deadline, [&] { return !m_progress.empty() && m_progress.back() >= percent; });
  }

  void MarkJobGone() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobGone = true;
  }
  int LateRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lateRequests;
  }

 private:
  std::optional<std::wstring> m_dirText;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<bool> m_page;
  std::vector<int> m_progress;
  bool m_jobGone = false;
  int m_lateRequests = 0;
};

// Reads a string value of HKLM\Software\mervox\Vexla for iOS; nothing when the key or value is missing.
inline std::optional<std::wstring> RegistryPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\mervox\\Vexla for iOS", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[600] = {};
  DWORD type = 0, bytes = 1000;
  const LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::wstring(value);
}

inline std::wstring IniValue(const wchar_t* section, const wchar_t* key, const wchar_t* file) {
  wchar_t value[260] = {};
  GetPrivateProfileStringW(section, key, L"<missing>", value, 260, file);
  return value;
}
