// The silent installer run with the sample package: exit codes, time-out, a talkative installer,
// files that are not programs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "app/silent_installer.h"
#include "port/kernel/path_map.h"
#include "sim_environment.h"

namespace {

class SilentInstaller : public testing::Test {
 protected:
  void SetUp() override {
    m_prefix = SimEnvironment::FreshPrefix();
    unsetenv("VEXLA_SAMPLE_BEHAVIOUR");
  }
  void TearDown() override { unsetenv("VEXLA_SAMPLE_BEHAVIOUR"); }

  static InstallerCommand Command(const std::wstring& program, DWORD timeoutMs) {
    InstallerCommand c;
    const std::wstring exe = L"\"" + program + L"\"";
    const std::wstring params = L"/VERYSILENT /SP- /NORESTART /DIR=\"C:\\Sample\\Vexla for iOS\\\"";
    exe.copy(c.szExecutable, 259);
    params.copy(c.szParameters, 2047);
    c.dwTimeout = timeoutMs;
    return c;
  }
  static std::wstring SamplePackage() {
    return port::PathMap::ToWindows(testsupport::BinaryPath("tools/sample-product/sample-product"));
  }
  bool Installed() const {
    std::ifstream f(m_prefix + "/drive_c/Sample/Vexla for iOS/VexlaRun.dat");
    return f.good();
  }

  std::string m_prefix;
};

TEST_F(SilentInstaller, ExitCodeAndTimeOutDecide) {
  struct Case {
    const char* behaviour;
    DWORD timeoutMs;
    int result;
    bool surelyInstalled;  // false where the time-out may come first on a slow machine
  };
  const std::vector<Case> cases = {
      {"", 60000, 1, true},
      {"exit=1", 60000, 0, true},
      {"exit=3010", 60000, 0, true},
      // Installs, then never ends: terminated at the time-out, which is a failed run.
      {"hang", 2000, 0, false},
      // Far more output than the pipe holds; it must be drained or the installer stalls until
      // the time-out.
      {"noise=400000", 30000, 1, true},
  };
  for (const auto& c : cases) {
    m_prefix = SimEnvironment::FreshPrefix();
    setenv("VEXLA_SAMPLE_BEHAVIOUR", c.behaviour, 1);
    const InstallerCommand command = Command(SamplePackage(), c.timeoutMs);
    EXPECT_EQ(RunSilentInstaller(&command), c.result) << c.behaviour;
    if (c.surelyInstalled) {
      EXPECT_TRUE(Installed()) << c.behaviour;
    }
  }
}

TEST_F(SilentInstaller, FilesThatAreNotProgramsDoNotRun) {
  const std::string page = m_prefix + "/drive_c/page.exe";
  std::ofstream(page) << "<html><body>404 Not Found</body></html>";
  for (const std::wstring& program : {std::wstring(L"C:\\page.exe"), std::wstring(L"C:\\missing.exe")}) {
    const InstallerCommand command = Command(program, 60000);
    EXPECT_EQ(RunSilentInstaller(&command), 0);
  }
  EXPECT_EQ(RunSilentInstaller(nullptr), 0);
}

TEST_F(SilentInstaller, ZeroTimeOutStartsWithoutWaiting) {
  // Whatever its exit code will be, a run that is not waited for counts as started.
  setenv("VEXLA_SAMPLE_BEHAVIOUR", "exit=5", 1);
  const InstallerCommand command = Command(SamplePackage(), 0);
  EXPECT_EQ(RunSilentInstaller(&command), 1);
}

}  // namespace
