// The settings file and the registry hive survive a writer killed at any moment (each file stays
// whole and holds the value it had or a newer one) and two processes writing at once (neither
// loses a value). The writer is the records-writer helper, so a kill lands in a real process
// holding the real lock.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "port/kernel/registry_hive.h"
#include "port/win32.h"
#include "record_payload.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_prefix.h"

namespace {

using records::Payload;
using records::PayloadNumber;

class RecordsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    ASSERT_TRUE(MakeSureDirectoryPathExists("C:\\mervox\\Vexla for iOS\\"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, records::kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string IniFolder() const { return Prefix() + "/drive_c/mervox/Vexla for iOS"; }
  std::string IniPath() const { return IniFolder() + "/Configures.ini"; }
  std::string HivePath() const { return Prefix() + "/HKLM.reg"; }

  // The counter in the settings file, read as bytes: exactly one section with one whole value.
  std::optional<long long> IniCounter() const {
    const std::string text = ReadText(IniPath());
    const std::string head = "[Records]\r\nCounter=";
    if (text.size() < head.size() + 2 || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - 2, 2, "\r\n") != 0) {
      return std::nullopt;
    }
    const std::string value = text.substr(head.size(), text.size() - head.size() - 2);
    return PayloadNumber(std::wstring(value.begin(), value.end()));
  }

  // The counter in the hive: every line understood (the hive writes back byte for byte) and the
  // value whole.
  std::optional<long long> HiveCounter() const {
    const std::string text = ReadText(HivePath());
    const port::RegistryHive hive(L"HKEY_LOCAL_MACHINE", text);
    if (hive.Serialise() != text) return std::nullopt;
    const port::RegistryValue* value = hive.FindValue(records::kKeyPath, records::kCounter);
    if (value == nullptr || value->type != REG_SZ) return std::nullopt;
    return PayloadNumber(value->text);
  }

  // Temporary files beside the two records (left by a writer killed mid-write).
  int Temporaries() const {
    int count = 0;
    for (const std::string& folder : {IniFolder(), Prefix()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind(".Configures.ini.tmp.", 0) == 0 || name.rfind(".HKLM.reg.tmp.", 0) == 0;
      }
    }
    return count;
  }

  static void WriteCounter(long long n) {
    const std::wstring value = Payload(n);
    ASSERT_TRUE(WritePrivateProfileStringW(records::kIniSection, records::kCounter, value.c_str(), records::kIniFile));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, records::kKeyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, records::kCounter, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

// Waits at most timeoutMs for the child's "ready" line.
bool WaitReady(int fd, int timeoutMs) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.find("ready\n") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::string Drain(int fd) {
  std::string text;
  char buffer[512];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// A writer killed with SIGKILL after a random delay, 1,000 times. Each file must afterwards be
// whole and hold the value it had before the run or one the run wrote; the registry, written
// second, never runs ahead of the settings file.
TEST_F(RecordsTest, KilledWritersLeaveOldOrNewValues) {
  constexpr int kRuns = 1000;
  WriteCounter(0);
  std::mt19937 random(14);
  // A write of both records takes a few milliseconds (three syncs each), so most delays end
  // inside a write or between two; a delay of 0 catches the first one.
  std::uniform_int_distribution<int> delayUs(0, 20000);
  long long ini = 0;
  long long hive = 0;
  int changedRuns = 0;
  int torn = 0;  // kills between a temporary file's creation and its rename
  const auto start = std::chrono::steady_clock::now();
  for (int run = 0; run < kRuns; ++run) {
    int out = -1, err = -1;
    const pid_t pid = testsupport::Spawn({RECORDS_WRITER, "count", std::to_string(ini)}, {}, out, err);
    ASSERT_GT(pid, 0);
    const bool ready = WaitReady(out, 10000);
    if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string errors = Drain(err);
    close(out);
    close(err);
    ASSERT_TRUE(ready) << "run " << run << ": the writer did not start: " << errors;
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the writer ended by itself: " << errors;

    torn += Temporaries() > 0;
    const std::optional<long long> newIni = IniCounter();
    const std::optional<long long> newHive = HiveCounter();
    ASSERT_TRUE(newIni.has_value()) << "run " << run << ": settings file damaged:\n" << ReadText(IniPath()).substr(0, 200);
    ASSERT_TRUE(newHive.has_value()) << "run " << run << ": hive damaged:\n" << ReadText(HivePath()).substr(0, 300);
    ASSERT_GE(*newIni, ini) << "run " << run;
    ASSERT_GE(*newHive, hive) << "run " << run;
    ASSERT_LE(*newHive, *newIni) << "run " << run;
    changedRuns += *newIni != ini;
    ini = *newIni;
    hive = *newHive;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "kill -9 runs: " << kRuns << ", runs that changed the records: " << changedRuns
            << ", kills between a temporary file and its rename: " << torn << ", writes reached: " << ini
            << ", seconds: " << seconds << "\n";
  RecordProperty("kill_runs", kRuns);
  RecordProperty("changed_runs", changedRuns);
  RecordProperty("torn_kills", torn);
  // The kills must have hit writes in progress and between them, or the test proved nothing.
  EXPECT_GT(changedRuns, kRuns / 4);
  EXPECT_GT(torn, 0);

  // The next write clears what the killed writers left behind.
  WriteCounter(ini + 1);
  EXPECT_EQ(IniCounter(), std::optional<long long>(ini + 1));
  EXPECT_EQ(HiveCounter(), std::optional<long long>(ini + 1));
  EXPECT_EQ(Temporaries(), 0);
}

// Two processes writing different keys into both records at the same time: every key of both
// is there at the end.
TEST_F(RecordsTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kKeys = 40;
  const std::vector<std::string> tags = {"first", "second"};
  std::vector<pid_t> pids;
  std::vector<int> fds;
  for (const std::string& tag : tags) {
    int out = -1, err = -1;
    const pid_t pid = testsupport::Spawn({RECORDS_WRITER, "keys", tag, std::to_string(kKeys)}, {}, out, err);
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
    fds.insert(fds.end(), {out, err});
  }
  for (pid_t pid : pids) {
    const int status = testsupport::WaitOrKill(pid, 60000);
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  for (int fd : fds) close(fd);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, records::kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const std::string& tag : tags) {
    for (int i = 0; i < kKeys; ++i) {
      const std::wstring name = std::wstring(tag.begin(), tag.end()) + std::to_wstring(i);
      wchar_t ini[64] = {};
      GetPrivateProfileStringW(records::kIniSection, name.c_str(), L"<missing>", ini, 64, records::kIniFile);
      EXPECT_EQ(std::wstring(ini), name) << "settings file";
      wchar_t value[64] = {};
      DWORD bytes = sizeof value;
      DWORD type = 0;
      EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes),
                ERROR_SUCCESS);
      EXPECT_EQ(std::wstring(value), name) << "registry";
    }
  }
  RegCloseKey(key);
  EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
