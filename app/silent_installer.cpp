#include "app/silent_installer.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "app/install_log.h"
#include "app/product.h"
#include "app/text_conversion.h"

namespace {

constexpr DWORD kPipeBytes = 10240;
// How long a terminated installer is given to be gone, and how long the drain may still run
// once the installer has ended (a grandchild may keep the pipe open; it then drains on alone).
constexpr DWORD kTerminateWaitMs = 5000;
constexpr auto kDrainGrace = std::chrono::seconds(5);

class HandleGuard {
 public:
  explicit HandleGuard(HANDLE h = nullptr) : m_h(h) {}
  ~HandleGuard() { Reset(); }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  HANDLE Get() const { return m_h; }
  HANDLE* Out() { return &m_h; }
  HANDLE Release() {
    HANDLE h = m_h;
    m_h = nullptr;
    return h;
  }
  void Reset() {
    if (m_h && m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    m_h = nullptr;
  }

 private:
  HANDLE m_h;
};

// Reads the child's output and throws it away, so an installer that writes a lot never blocks
// on a full pipe. The reading thread owns the read end and closes it at end of file.
class PipeDrain {
 public:
  explicit PipeDrain(HANDLE readEnd) {
    std::promise<void> finished;
    m_finished = finished.get_future();
    try {
      m_thread = std::thread([readEnd, finished = std::move(finished)]() mutable {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        }
        CloseHandle(readEnd);
        finished.set_value();
      });
    } catch (...) {
      CloseHandle(readEnd);
      throw;
    }
  }
  ~PipeDrain() {
    if (m_finished.wait_for(kDrainGrace) == std::future_status::ready) {
      m_thread.join();
    } else {
      m_thread.detach();
    }
  }
  PipeDrain(const PipeDrain&) = delete;
  PipeDrain& operator=(const PipeDrain&) = delete;

 private:
  std::thread m_thread;
  std::future<void> m_finished;
};

int Run(const InstallerCommand& command) {
  wchar_t commandLine[kCommandChars];
  CopyBounded(commandLine, kCommandChars, std::wstring(command.szExecutable) + L" " + command.szParameters);
  LogLine("installer command line: %s", WideToUtf8(commandLine).c_str());

  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  security.lpSecurityDescriptor = nullptr;
  security.bInheritHandle = TRUE;
  HandleGuard readEnd, writeEnd;
  if (!CreatePipe(readEnd.Out(), writeEnd.Out(), &security, kPipeBytes)) return 0;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = writeEnd.Get();
  startup.hStdInput = nullptr;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &info)) {
    LogLine("installer did not start (error %lu)", static_cast<unsigned long>(GetLastError()));
    return 0;
  }
  HandleGuard process(info.hProcess), thread(info.hThread);
  // Only the child keeps a write end, so the drain sees end of file when the child is gone.
  writeEnd.Reset();

  if (command.dwTimeout == 0) return 1;

  PipeDrain drain(readEnd.Release());
  const auto start = std::chrono::steady_clock::now();
  if (WaitForSingleObject(process.Get(), command.dwTimeout) != WAIT_OBJECT_0) {
    // Still running at the time-out: a failed run.
    LogLine("installer still running after %lu ms: terminated", static_cast<unsigned long>(command.dwTimeout));
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), kTerminateWaitMs);
    return 0;
  }
  DWORD exitCode = 1;
  if (!GetExitCodeProcess(process.Get(), &exitCode)) return 0;
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  LogLine("installer exit code %lu after %lld ms", static_cast<unsigned long>(exitCode), static_cast<long long>(took));
  return exitCode == 0 ? 1 : 0;
}

}  // namespace

int RunSilentInstaller(const InstallerCommand* command) {
  if (!command) return 0;
  try {
    return Run(*command);
  } catch (const std::exception&) {
    return 0;
  }
}
