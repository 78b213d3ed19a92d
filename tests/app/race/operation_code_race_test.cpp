// The operation code is written by the window's thread and the worker and read by report
// threads without a lock; under ThreadSanitizer any unsynchronised access fails this program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "app/install_job.h"
#include "tests/support/temp_dir.h"

namespace {

class NoView : public InstallView {
 public:
  void ShowProgress(int) override {}
  void ShowResultPage(bool) override {}
  bool GetInstallDirText(std::wstring&) override { return false; }
};

TEST(OperationCode, ReportsReadItWhileTheWindowWritesIt) {
  const testsupport::TempDir prefix("race");
  ASSERT_TRUE(prefix.ok());
  setenv("VEXLA_PREFIX", prefix.str().c_str(), 1);
  // Every service refuses at once: the reports end quickly and nothing leaves the machine.
  for (const char* name : {"VEXLA_ADDRESS_HOST", "VEXLA_DOWNLOAD_HOST", "VEXLA_WEB_HOST", "VEXLA_IP_HOST"}) {
    setenv(name, "127.0.0.1:1", 1);
  }
  NoView view;
  InstallJob job(&view);
  std::thread reporter([&] {
    for (int i = 0; i < 20; ++i) job.StartReportThread();
  });
  for (int i = 0; i < 2000; ++i) job.SetOperationCode(i % 5);
  reporter.join();
  EXPECT_TRUE(job.WaitForThreads(60000));
  EXPECT_EQ(job.GetOperationCode(), 1999 % 5);
}

}  // namespace
