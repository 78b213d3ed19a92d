// The package download against vendor-sim: the announced hash decides whether the package runs,
// and a download cut part-way is resumed with a range request, restarted when the server answers
// the range with the whole package, and given up once the retries are spent or on a 4xx.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/download_report.h"
#include "app/install_job.h"
#include "app/thread_group.h"
#include "job_fixture.h"
#include "sim_environment.h"

namespace {

using testsupport::FileSize;
using testsupport::ReadWholeFile;

constexpr const char* kPackage = "drive_c/mervox/VEXLA_Online.exe";
constexpr const char* kDefaultDir = "drive_c/Program Files (x86)/mervox/Vexla for iOS";

class Download : public SimTest {
 protected:
  // Waits of milliseconds instead of seconds between retries.
  static JobLimits ShortLimits() {
    JobLimits limits;
    limits.retryBackoffMs = 20;
    return limits;
  }
  static std::string Sample() { return ReadWholeFile(testsupport::BinaryPath("tools/sample-product/sample-product")); }
  // The requests for the online package that the sim saw, in order.
  static std::vector<std::string> PackageRequests() {
    std::vector<std::string> out;
    for (const auto& line : testsupport::Lines(Sim().RequestLog())) {
      if (line.find("GET /down/down?path=VEXLA_Online.exe") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

const char* OperationName(int code) {
  switch (code) {
    case INSTALL_DOWNLOADFAIL: return "INSTALL_DOWNLOADFAIL";
    case INSTALL_DOWNLOADSUC: return "INSTALL_DOWNLOADSUC";
    default: return "INSTALL";
  }
}

TEST_F(Download, HashAndResumeDecideTheOutcome) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sim;
    bool finished;
    int operation;
    HashCheck hash;
    int requests;   // for the online package, as the sim saw them
    int ranged;     // of those, asking for a range from the cut
    int restarts;   // replies that started the file over
    bool identical; // the package file is the sample product, byte for byte
  };
  const std::vector<Case> cases = {
      {"correct hash", {}, true, INSTALL, HashCheck::Matched, 1, 0, 0, true},
      {"no hash", {{"address-sha256", "none"}}, true, INSTALL, HashCheck::NotExpected, 1, 0, 0, true},
      {"malformed hash: as if absent", {{"address-sha256", "malformed"}}, true, INSTALL, HashCheck::Malformed, 1, 0, 0,
       true},
      // The file is left as it is, though it is the real package: the announced value rules.
      {"wrong hash", {{"address-sha256", "wrong"}}, false, INSTALL_DOWNLOADFAIL, HashCheck::Mismatched, 1, 0, 0, true},
      {"cut at 30 % once: resumed", {{"package-reset-at", "30%"}}, true, INSTALL, HashCheck::Matched, 2, 1, 0, true},
      {"cut three times: the last retry finishes", {{"package-reset-at", "30%"}, {"package-resets", "3"}}, true,
       INSTALL, HashCheck::Matched, 4, 3, 0, true},
      {"cut four times: beyond the retries", {{"package-reset-at", "30%"}, {"package-resets", "4"}}, false,
       INSTALL_DOWNLOADFAIL, HashCheck::NotReached, 4, 3, 0, false},
      {"range answered with 200: restarted", {{"package-reset-at", "30%"}, {"package-range-200", "1"}}, true, INSTALL,
       HashCheck::Matched, 2, 1, 1, true},
      {"503 once, then the package", {{"package-fail-status", "503"}}, true, INSTALL, HashCheck::Matched, 2, 0, 0, true},
      {"503 once, then cut at 30 %: resumed", {{"package-reset-at", "30%"}, {"package-fail-status", "503"}}, true,
       INSTALL, HashCheck::Matched, 3, 1, 0, true},
      // The last reply's body is kept as before retries existed; with a hash it cannot pass.
      {"503 every time", {{"package-status", "503"}}, false, INSTALL_DOWNLOADFAIL, HashCheck::Mismatched, 4, 0, 0,
       false},
      {"404: no retry", {{"package-status", "404"}}, false, INSTALL_DOWNLOADFAIL, HashCheck::Mismatched, 1, 0, 0, false},
      {"404 without a hash: the error page does not run", {{"package-status", "404"}, {"address-sha256", "none"}},
       false, INSTALL_DOWNLOADSUC, HashCheck::NotExpected, 1, 0, 0, false},
  };
  const std::string sample = Sample();
  ASSERT_GT(sample.size(), 1000u);
  const std::string cutRange = "range=bytes=" + std::to_string(sample.size() * 30 / 100) + "-";

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    m_prefix = SimEnvironment::FreshPrefix();
    for (const auto& [k, v] : c.sim) ASSERT_TRUE(Sim().Set(k, v)) << k;

    QueueView view;
    InstallJob job(&view, ShortLimits());
    job.StartInstallThread();
    ASSERT_EQ(view.WaitForPage(), std::optional<bool>(c.finished));
    ASSERT_TRUE(job.WaitForThreads(30000));

    EXPECT_EQ(job.GetOperationCode(), c.operation);
    const auto reports = Sim().Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::string(R"({"softType":"VEXLA","operateType":")") + OperationName(c.operation) +
                              R"(","ip":"127.0.0.1"})");
    // The installer ran exactly when the attempt finished.
    EXPECT_EQ(FileSize(Linux(std::string(kDefaultDir) + "/VexlaRun.exe")) > 0, c.finished);

    const DownloadReport download = job.LastDownload();
    EXPECT_EQ(download.hash, c.hash);
    EXPECT_EQ(download.requests.size(), static_cast<size_t>(c.requests));
    EXPECT_EQ(download.restarts, c.restarts);
    const auto requests = PackageRequests();
    EXPECT_EQ(requests.size(), static_cast<size_t>(c.requests));
    int ranged = 0;
    for (const auto& line : requests) {
      if (line.find(" range=") == std::string::npos) continue;
      ++ranged;
      EXPECT_NE(line.find(cutRange), std::string::npos) << line;
      EXPECT_NE(line.find(" if-range=\""), std::string::npos) << "the first reply's ETag: " << line;
    }
    EXPECT_EQ(ranged, c.ranged);

    const std::string package = ReadWholeFile(Linux(kPackage));
    EXPECT_EQ(package == sample, c.identical) << package.size() << " bytes";
    EXPECT_EQ(download.bytes, static_cast<int64_t>(package.size()));

    // The bar never goes back within the attempt, and a finished download fills its 90 %.
    const auto progress = view.Progress();
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]) << "at " << i;
    if (c.finished) {
      ASSERT_FALSE(progress.empty());
      EXPECT_EQ(progress.back(), 90);
    }
  }
}

// A range the server answers with 200 after the bar had moved: the download starts over, but the
// bar holds what it showed until the new transfer passes it.
TEST_F(Download, RestartedDownloadKeepsTheBarWhereItWas) {
  ASSERT_TRUE(Sim().Set("package-file", ""));
  ASSERT_TRUE(Sim().Set("package-size", std::to_string(4 << 20)));
  ASSERT_TRUE(Sim().Set("package-reset-at", "60%"));
  ASSERT_TRUE(Sim().Set("package-range-200", "1"));
  QueueView view;
  InstallJob job(&view, ShortLimits());
  job.StartInstallThread();
  // Generated bytes do not run: the failed page, after a whole download.
  ASSERT_EQ(view.WaitForPage(), std::optional<bool>(false));
  ASSERT_TRUE(job.WaitForThreads(30000));
  EXPECT_EQ(job.GetOperationCode(), INSTALL_DOWNLOADSUC);
  EXPECT_EQ(job.LastDownload().hash, HashCheck::Matched);
  EXPECT_EQ(job.LastDownload().restarts, 1);
  EXPECT_EQ(FileSize(Linux(kPackage)), 4 << 20);
  const auto progress = view.Progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_GE(*std::max_element(progress.begin(), progress.end()), 50) << "the first transfer reached 60 %";
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]) << "at " << i;
  EXPECT_EQ(progress.back(), 90);
}

// The wait before a retry ends as soon as the job goes: a job deleted then is not held by it.
TEST_F(Download, JobGoneDuringTheWaitEndsIt) {
  ASSERT_TRUE(Sim().Set("package-reset-at", "30%"));
  JobLimits limits;
  limits.retryBackoffMs = 120000;
  QueueView view;
  auto job = std::make_unique<InstallJob>(&view, limits);
  const std::shared_ptr<ThreadGroup> threads = job->Threads();
  job->StartInstallThread();
  // 25 % of the bar is nearly all of the body before the cut; the worker then waits two minutes
  // for the retry. (Should the job go before the cut, the transfer is aborted instead.)
  ASSERT_TRUE(view.WaitForProgress(25));
  job.reset();
  view.MarkJobGone();
  EXPECT_TRUE(threads->WaitIdle(30000));
  EXPECT_EQ(view.LateRequests(), 0);
  EXPECT_EQ(PackageRequests().size(), 1u) << "no retry after the job went";
  EXPECT_TRUE(Sim().Reports().empty());
}

}  // namespace
