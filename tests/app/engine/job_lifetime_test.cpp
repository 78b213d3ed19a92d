// A job destroyed while its threads still work, as the window's quit paths do it: the download
// is aborted, a worker or a report that outlasts the job touches nothing the job freed (the
// AddressSanitizer build checks that) and the view hears nothing more.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

#include "app/install_job.h"
#include "app/thread_group.h"
#include "job_fixture.h"
#include "sim_environment.h"

namespace {

using testsupport::FileSize;

// Watches a folder for a file written and closed; Wait returns true once name was, false at
// the deadline.
class ClosedFileWatch {
 public:
  explicit ClosedFileWatch(const std::string& folder) : m_fd(inotify_init1(IN_CLOEXEC)) {
    if (m_fd >= 0) m_ok = inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE) >= 0;
  }
  ~ClosedFileWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Wait(const std::string& name, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (m_ok) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{m_fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = read(m_fd, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int m_fd;
  bool m_ok = false;
};

class JobLifetime : public SimTest {
 protected:

  // Destroys the job and tells the view, which outlives it here so that a late request is seen.
  static void DeleteJob(std::unique_ptr<InstallJob>& job, QueueView& view) {
    job.reset();
    view.MarkJobGone();
  }
};

TEST_F(JobLifetime, DeletedMidDownloadAbortsTheTransfer) {
  // 16 MiB at 256 KiB/s: a minute of transfer that the job's end must cut short.
  ASSERT_TRUE(Sim().Set("package-file", ""));
  ASSERT_TRUE(Sim().Set("package-size", std::to_string(16 << 20)));
  ASSERT_TRUE(Sim().Set("package-rate", std::to_string(256 << 10)));
  QueueView view;
  auto job = std::make_unique<InstallJob>(&view);
  const std::shared_ptr<ThreadGroup> threads = job->Threads();
  job->StartInstallThread();
  ASSERT_TRUE(view.WaitForProgress(1)) << "the download did not get going";

  DeleteJob(job, view);
  // The worker was given the product's bound to stop; a transfer left running would hold it for
  // the rest of the minute.
  EXPECT_TRUE(threads->WaitIdle(30000));
  EXPECT_EQ(view.LateRequests(), 0);
  EXPECT_EQ(view.WaitForPage(std::chrono::seconds(0)), std::nullopt);
  // A stopped attempt reports nothing; the partial package stays, as every package does.
  EXPECT_TRUE(Sim().Reports().empty());
  const long long size = FileSize(Linux("drive_c/mervox/VEXLA_Online.exe"));
  EXPECT_GT(size, 0);
  EXPECT_LT(size, 16 << 20);
}

TEST_F(JobLifetime, WorkerWaitingForTheInstallerOutlivesTheJob) {
  // The installer never ends; the worker waits for it longer than the job waits for the worker.
  setenv("VEXLA_SAMPLE_BEHAVIOUR", "hang", 1);
  JobLimits limits;
  limits.installerTimeoutMs = 4000;
  limits.stopWaitMs = 100;
  QueueView view(L"D:\\Apps");
  auto job = std::make_unique<InstallJob>(&view, limits);
  const std::shared_ptr<ThreadGroup> threads = job->Threads();
  // The package is closed when its transfer has ended; the worker then goes on to the installer
  // whatever happens to the job. (The job's settings folder below it made the folder already.)
  ClosedFileWatch watch(Linux("drive_c/mervox"));
  job->StartInstallThread();
  ASSERT_TRUE(watch.Wait("VEXLA_Online.exe", std::chrono::seconds(90))) << "the download did not finish";

  DeleteJob(job, view);
  EXPECT_FALSE(threads->WaitIdle(0)) << "the worker should still wait for the installer";
  ASSERT_TRUE(threads->WaitIdle(60000));
  EXPECT_EQ(view.LateRequests(), 0);
  EXPECT_EQ(view.WaitForPage(std::chrono::seconds(0)), std::nullopt);
  EXPECT_TRUE(Sim().Reports().empty());
  EXPECT_EQ(RegistryPath(), std::nullopt);
  EXPECT_EQ(IniValue(L"Language", L"LanguageType", L"C:\\mervox\\Vexla for iOS\\Configures.ini"), L"<missing>");
}

TEST_F(JobLifetime, ReportInFlightOutlivesTheJob) {
  // The IP lookup is held for three seconds, then answered: the report is still on its way when
  // the job goes, and must still be sent with the answer.
  ASSERT_TRUE(Sim().Set("ip-mode", "stall"));
  ASSERT_TRUE(Sim().Set("stall-limit", "3"));
  QueueView view;
  auto job = std::make_unique<InstallJob>(&view);
  const std::shared_ptr<ThreadGroup> threads = job->Threads();
  job->SetOperationCode(INSTALL_DOWNLOADSUC);
  job->StartReportThread();

  DeleteJob(job, view);
  EXPECT_FALSE(threads->WaitIdle(0)) << "the report should still be in flight";
  ASSERT_TRUE(threads->WaitIdle(60000));
  const auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], R"({"softType":"VEXLA","operateType":"INSTALL_DOWNLOADSUC","ip":"127.0.0.1"})");
  EXPECT_EQ(view.LateRequests(), 0);
}

}  // namespace
