// 200 install attempts in a row in one process against vendor-sim, each downloading the sample
// package and running it: afterwards the process holds no more descriptors, threads or memory
// than after the first few.
#include <gtest/gtest.h>

#include <iostream>

#include "app/install_job.h"
#include "resource_use.h"
#include "tests/app/engine/job_fixture.h"
#include "tests/app/engine/sim_environment.h"

namespace {

testing::Environment* const g_simEnvironment = testing::AddGlobalTestEnvironment(new SimEnvironment);

class AttemptsSoak : public SimTest {};

TEST_F(AttemptsSoak, TwoHundredAttemptsGrowNothing) {
  constexpr int kWarmUp = 5;
  constexpr int kAttempts = 200;
  JobLimits limits;
  limits.requestConnectSeconds = 3;
  limits.requestTotalSeconds = 4;
  limits.downloadConnectSeconds = 3;
  limits.downloadLowSpeedSeconds = 5;
  limits.installerTimeoutMs = 20000;
  QueueView view(L"D:\\Apps");
  InstallJob job(&view, limits);
  auto attempt = [&](int n) {
    job.StartInstallThread();
    ASSERT_EQ(view.WaitForPage(std::chrono::seconds(60)), std::optional<bool>(true)) << "attempt " << n;
    // The outcome report's thread too, so the figures hold no thread still in flight.
    ASSERT_TRUE(job.WaitForThreads(30000)) << "attempt " << n;
  };
  // The first attempts fill what is made once (the transfer library's and TLS's tables).
  for (int n = 0; n < kWarmUp; ++n) ASSERT_NO_FATAL_FAILURE(attempt(n));
  const ResourceUse before = ResourceUse::Now();
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < kAttempts; ++n) ASSERT_NO_FATAL_FAILURE(attempt(kWarmUp + n));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const ResourceUse after = ResourceUse::Now();
  std::cout << "attempts soak, " << kAttempts << " attempts in " << seconds << " s\n  before: " << before
            << "\n  after:  " << after << "\n";

  EXPECT_EQ(job.GetOperationCode(), INSTALL);
  EXPECT_EQ(Sim().Reports().size(), static_cast<size_t>(kWarmUp + kAttempts));
  // A thread that has signalled its end may still be leaving the kernel's list: a slack of two.
  // A leak of one descriptor or thread per attempt would show as 200.
  EXPECT_LE(after.fds, before.fds);
  EXPECT_LE(after.threads, before.threads + 2);
  if (kMemoryFiguresMeaningful) {
    EXPECT_LE(after.heapBytes, before.heapBytes + 512 * 1024);
    EXPECT_LE(after.residentBytes, before.residentBytes + 8 * 1024 * 1024);
  }
}

}  // namespace
