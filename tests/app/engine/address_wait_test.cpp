// The address query runs on its own thread: the job's construction never waits for it, the
// download does, a reader of the addresses gets the final ones, and a job that goes while its
// worker waits releases the worker and cuts the query short.
#include <gtest/gtest.h>

#include <memory>

#include "app/download_address.h"
#include "app/install_job.h"
#include "app/thread_group.h"
#include "job_fixture.h"
#include "sim_environment.h"

namespace {

using testsupport::FileSize;

class AddressWait : public SimTest {
 protected:
  // The service holds the query for half a minute, far past the limits used here.
  void StallService() {
    ASSERT_TRUE(Sim().Set("address-mode", "stall"));
    ASSERT_TRUE(Sim().Set("stall-limit", "30"));
  }
  static JobLimits ShortQuery() {
    JobLimits limits;
    limits.requestConnectSeconds = 2;
    limits.requestTotalSeconds = 3;
    return limits;
  }
  std::wstring ServiceUrl(const wchar_t* package) const {
    const std::string host = Sim().Var("VEXLA_ADDRESS_HOST");
    return L"https://" + std::wstring(host.begin(), host.end()) + L"/down/down?path=" + package;
  }
};

TEST_F(AddressWait, StalledServiceHoldsTheDownloadNotTheJob) {
  StallService();
  QueueView view;
  InstallJob job(&view, ShortQuery());
  // A construction that waited for the query would know the addresses by now.
  EXPECT_FALSE(job.AddressesKnown());

  job.StartInstallThread();
  ASSERT_EQ(view.WaitForPage(), std::optional<bool>(true));
  EXPECT_EQ(std::wstring(job.GetOnlineUrl()), FallbackOnlineUrl());
  EXPECT_EQ(std::wstring(job.GetOfflineUrl()), FallbackOfflineUrl());
  ASSERT_TRUE(job.WaitForThreads(30000));
  const auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("\"operateType\":\"INSTALL\""), std::string::npos);
}

TEST_F(AddressWait, ReadersGetTheFinalAddresses) {
  struct Case {
    const char* name;
    bool stall;
    std::wstring online, offline;
  };
  const std::vector<Case> cases = {
      {"service answers", false, ServiceUrl(L"VEXLA_Online.exe"), ServiceUrl(L"VEXLA_Offline.exe")},
      {"service stalls", true, FallbackOnlineUrl(), FallbackOfflineUrl()},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Sim().Reset());
    if (c.stall) StallService();
    QueueView view;
    InstallJob job(&view, ShortQuery());
    // Asked at once, as the window's offline link may be: the answer waits for the query.
    EXPECT_EQ(std::wstring(job.GetOfflineUrl()), c.offline) << c.name;
    EXPECT_TRUE(job.AddressesKnown()) << c.name;
    EXPECT_EQ(std::wstring(job.GetOnlineUrl()), c.online) << c.name;
  }
}

TEST_F(AddressWait, JobGoneWhileTheWorkerWaitsReleasesItAndTheQuery) {
  StallService();
  QueueView view;
  // The product's query limits (20 s): only the job's end can make the threads finish sooner.
  auto job = std::make_unique<InstallJob>(&view);
  const std::shared_ptr<ThreadGroup> threads = job->Threads();
  job->StartInstallThread();
  ASSERT_FALSE(job->AddressesKnown());

  job.reset();
  view.MarkJobGone();
  EXPECT_TRUE(threads->WaitIdle(10000)) << "the worker or the query outlived the job's end";
  EXPECT_EQ(view.LateRequests(), 0);
  EXPECT_EQ(view.WaitForPage(std::chrono::seconds(0)), std::nullopt);
  EXPECT_TRUE(Sim().Reports().empty());
  EXPECT_EQ(FileSize(Linux("drive_c/mervox/VEXLA_Online.exe")), -1) << "nothing was downloaded";
}

}  // namespace
