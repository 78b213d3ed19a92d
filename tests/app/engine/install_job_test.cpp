// Whole install attempts in-process: the job with a queued view against vendor-sim, the sample
// product as the package, a fresh prefix per test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/install_job.h"
#include "app/text_conversion.h"
#include "job_fixture.h"
#include "sim_environment.h"

namespace {

using testsupport::FileSize;

class InstallAttempt : public SimTest {
 protected:
  // Runs one attempt and waits for its page and its threads.
  static std::optional<bool> Attempt(InstallJob& job, QueueView& view) {
    job.StartInstallThread();
    auto page = view.WaitForPage();
    EXPECT_TRUE(job.WaitForThreads(30000));
    return page;
  }
};

TEST_F(InstallAttempt, InstallDirectoryFollowsTheFieldText) {
  struct Case {
    std::optional<std::wstring> text;
    std::wstring installDir;
    std::string linuxDir;  // below the prefix
  };
  const std::vector<Case> cases = {
      {L"D:\\Apps", L"D:\\Apps\\Vexla for iOS\\", "drive_d/Apps/Vexla for iOS"},
      {L"C:\\Program Files (x86)\\mervox\\Vexla for iOS", L"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\",
       "drive_c/Program Files (x86)/mervox/Vexla for iOS"},
      {L"E:\\Vexla for iOS\\sub", L"E:\\Vexla for iOS\\sub\\", "drive_e/Vexla for iOS/sub"},
      {L"D:\\vexla for ios", L"D:\\vexla for ios\\Vexla for iOS\\", "drive_d/vexla for ios/Vexla for iOS"},
      {std::nullopt, L"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\",
       "drive_c/Program Files (x86)/mervox/Vexla for iOS"},
  };
  for (const auto& c : cases) {
    m_prefix = SimEnvironment::FreshPrefix();
    QueueView view(c.text);
    InstallJob job(&view);
    ASSERT_EQ(Attempt(job, view), std::optional<bool>(true));
    EXPECT_EQ(std::wstring(job.GetInstallDir()), c.installDir);
    EXPECT_EQ(RegistryPath(), std::optional<std::wstring>(c.installDir));
    EXPECT_GT(FileSize(Linux(c.linuxDir + "/VexlaRun.exe")), 0);
    // The package saw the directory with its trailing backslash inside the quotes.
    const std::string data = testsupport::ReadWholeFile(Linux(c.linuxDir + "/VexlaRun.dat"));
    const std::string expected = "switches: /VERYSILENT /SP- /NORESTART /DIR=" + WideToUtf8(c.installDir.c_str()) + "\n";
    EXPECT_NE(data.find(expected), std::string::npos) << data;
    EXPECT_EQ(job.GetOperationCode(), INSTALL);
  }
}

TEST_F(InstallAttempt, RetryDownloadsAgainOverTheSamePackage) {
  const std::string package = Linux("drive_c/mervox/VEXLA_Online.exe");
  const long long productSize = FileSize(testsupport::BinaryPath("tools/sample-product/sample-product"));
  ASSERT_GT(productSize, 0);
  QueueView view(L"D:\\Apps");
  InstallJob job(&view);
  // The service's answer (and the hash it announces) is that of the real package: taken before
  // the package is changed under the job.
  job.GetOnlineUrl();

  // First a large package whose connection drops: a transfer error with a partial file.
  ASSERT_TRUE(Sim().Set("package-file", ""));
  ASSERT_TRUE(Sim().Set("package-size", std::to_string(productSize * 3)));
  ASSERT_TRUE(Sim().Set("package-drop-after", std::to_string(productSize * 2)));
  ASSERT_EQ(Attempt(job, view), std::optional<bool>(false));
  EXPECT_EQ(job.GetOperationCode(), INSTALL_DOWNLOADFAIL);
  EXPECT_EQ(FileSize(package), productSize * 2);

  // The retry gets the real package: the file is rewritten, not appended to.
  ASSERT_TRUE(Sim().Reset());
  ASSERT_EQ(Attempt(job, view), std::optional<bool>(true));
  EXPECT_EQ(FileSize(package), productSize);
  EXPECT_EQ(job.GetOperationCode(), INSTALL);

  const auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("\"INSTALL_DOWNLOADFAIL\""), std::string::npos);
  EXPECT_NE(reports[1].find("\"operateType\":\"INSTALL\""), std::string::npos);
}

TEST_F(InstallAttempt, MissingRegistryKeyStillCompletes) {
  setenv("VEXLA_SAMPLE_BEHAVIOUR", "no-key", 1);
  QueueView view;
  InstallJob job(&view);
  ASSERT_EQ(Attempt(job, view), std::optional<bool>(true));
  EXPECT_EQ(RegistryPath(), std::nullopt);
  const std::wstring ini = job.GetSettingsFilePath();
  EXPECT_EQ(ini, L"C:\\mervox\\Vexla for iOS\\Configures.ini");
  EXPECT_EQ(IniValue(L"Language", L"LanguageType", ini.c_str()), L"1");
  EXPECT_EQ(IniValue(L"Platform", L"Platform", ini.c_str()), L"");
  const auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], R"({"softType":"VEXLA","operateType":"INSTALL","ip":"127.0.0.1"})");
}

TEST_F(InstallAttempt, ProgressRunsFromZeroToNinetyOnlyWithAKnownSize) {
  for (bool chunked : {false, true}) {
    ASSERT_TRUE(Sim().Reset());
    ASSERT_TRUE(Sim().Set("package-chunked", chunked ? "1" : "0"));
    QueueView view;
    InstallJob job(&view);
    ASSERT_EQ(Attempt(job, view), std::optional<bool>(true)) << chunked;
    const auto progress = view.Progress();
    if (chunked) {
      EXPECT_TRUE(progress.empty()) << "no size, no percentage";
      continue;
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 90);
    for (size_t i = 0; i < progress.size(); ++i) {
      EXPECT_GE(progress[i], 0);
      EXPECT_LE(progress[i], 90);
      if (i > 0) {
        EXPECT_GE(progress[i], progress[i - 1]);
      }
    }
  }
}

}  // namespace
