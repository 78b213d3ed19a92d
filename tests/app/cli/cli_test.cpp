// The console driver end to end: vexla-setup-cli against vendor-sim over real HTTPS, with the
// sample product as the package and a fresh prefix per run.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/vendor_sim_process.h"

namespace {

using testsupport::EnvMap;
using testsupport::FileSize;

// One simulator process serves the whole suite and offers the sample binary as the package; each
// test resets it, clears its reports and gets a fresh temporary prefix.
class Cli : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_sim = std::make_unique<testsupport::VendorSimProcess>(std::vector<std::string>{"--package", SamplePath()});
  }
  static void TearDownTestSuite() { s_sim.reset(); }
  void SetUp() override {
    ASSERT_TRUE(s_sim->Ready());
    ASSERT_TRUE(s_sim->Reset());
    s_sim->ClearReports();
    m_prefix = testsupport::MakeTempDir("cli");
  }
  // Resetting after each test keeps one test's simulator settings out of the next.
  void TearDown() override { s_sim->Reset(); }

  static std::string SamplePath() { return testsupport::BinaryPath("tools/sample-product/sample-product"); }
  static testsupport::VendorSimProcess& Sim() { return *s_sim; }

  // Starts from the simulator's environment for the installer, points the prefix variable at this
  // test's directory, then lets `extra` override any key; the run is bounded by the timeout of
  // 120000 given to Run.
  testsupport::RunResult RunCli(const std::vector<std::string>& args, const EnvMap& extra = {}) {
    EnvMap env = s_sim->InstallerEnv();
    env["VEXLA_PREFIX"] = m_prefix;
    for (const auto& [k, v] : extra) env[k] = v;
    std::vector<std::string> argv = {testsupport::BinaryPath("app/vexla-setup-cli")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::Run(argv, env, 120000);
  }
  std::string InPrefix(const std::string& rel) const { return m_prefix + "/" + rel; }
  // Keeps the lines beginning "progress " and parses what follows the nine-character prefix, so
  // "progress 45" gives 45.
  static std::vector<int> ProgressLines(const std::string& out) {
    std::vector<int> p;
    for (const auto& line : testsupport::Lines(out)) {
      if (line.rfind("progress ", 0) == 0) p.push_back(std::stoi(line.substr(9)));
    }
    return p;
  }
  std::string Host() const { return s_sim->Var("VEXLA_ADDRESS_HOST"); }

  static inline std::unique_ptr<testsupport::VendorSimProcess> s_sim;
  std::string m_prefix;
};

constexpr const char* kDefaultDir = "drive_c/Program Files (x86)/mervox/Vexla for iOS";

TEST_F(Cli, FinishedInstallLeavesFilesSettingsRegistryAndReport) {
  const auto r = RunCli({});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

  const auto lines = testsupport::Lines(r.out);
  // Two URL lines, at least one progress line and the closing page line.
  ASSERT_GE(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines.front(), "online-url https://" + Host() + "/down/down?path=VEXLA_Online.exe");
  EXPECT_EQ(lines[1], "offline-url https://" + Host() + "/down/down?path=VEXLA_Offline.exe");
  EXPECT_EQ(lines.back(), "page finished");
  // Every line between the URLs and the final page line is a progress line.
  for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("progress ", 0), 0u) << lines[i];
  const auto progress = ProgressLines(r.out);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 90);
  // Strictly increasing, because a value is printed only when it changes.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "printed only on change";

  // The download and the installed program are both the same size as the sample binary.
  EXPECT_EQ(FileSize(InPrefix("drive_c/mervox/VEXLA_Online.exe")), FileSize(SamplePath()));
  EXPECT_EQ(FileSize(InPrefix(std::string(kDefaultDir) + "/VexlaRun.exe")), FileSize(SamplePath()));
  EXPECT_GT(FileSize(InPrefix(std::string(kDefaultDir) + "/VexlaRun.dat")), 0);

  const std::string ini = testsupport::ReadWholeFile(InPrefix("drive_c/mervox/Vexla for iOS/Configures.ini"));
  // The settings file uses CRLF line endings; Platform is written empty and LanguageType as 1.
  EXPECT_NE(ini.find("[Platform]\r\nPlatform=\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Language]\r\nLanguageType=1\r\n"), std::string::npos) << ini;

  const std::string hklm = testsupport::ReadWholeFile(InPrefix("HKLM.reg"));
  // The registry dump escapes each backslash as two, and the path ends with a backslash.
  EXPECT_NE(hklm.find("\"Path\"=\"C:\\\\Program Files (x86)\\\\mervox\\\\Vexla for iOS\\\\\""), std::string::npos)
      << hklm;

  const auto reports = Sim().Reports();
  // Exactly one report per run.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], R"({"softType":"VEXLA","operateType":"INSTALL","ip":"127.0.0.1"})");
}

// Everything that must end on the failed page, with the outcome the report names.
TEST_F(Cli, FailedAttempts) {
  // `sim` holds simulator settings applied with Set before the run; `operation` is the operateType
  // the report must carry.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sim;
    EnvMap env;
    const char* operation;
    std::vector<std::string> args = {};
  };
  // The two 404 cases differ only in address-sha256: set to "none", the saved error page counts as
  // downloaded and the report says INSTALL_DOWNLOADSUC; without it, INSTALL_DOWNLOADFAIL. An
  // installer that fails or never ends also reports INSTALL_DOWNLOADSUC, because its download
  // finished.
  const std::vector<Case> cases = {
      {"HTTP 404 saves an error page that does not run",
       {{"package-status", "404"}, {"address-sha256", "none"}}, {}, "INSTALL_DOWNLOADSUC"},
      {"HTTP 404 against the announced hash", {{"package-status", "404"}}, {}, "INSTALL_DOWNLOADFAIL"},
      {"connection dropped mid-body, every retry too",
       {{"package-size", "300000"}, {"package-drop-after", "100000"}, {"package-file", ""}}, {}, "INSTALL_DOWNLOADFAIL",
       {"--test-limits", "backoff=20"}},
      {"package host with a certificate for another name",
       {{"address-reply", R"({"state":0,"data":{"onlineUrl":"https://{badtls}/down/down?path=VEXLA_Online.exe","offlineUrl":"x"}})"}},
       {}, "INSTALL_DOWNLOADFAIL"},
      {"package host with a self-signed certificate",
       {{"address-reply",
         R"({"state":0,"data":{"onlineUrl":"https://{selfsigned}/down/down?path=VEXLA_Online.exe","offlineUrl":"x"}})"}},
       {}, "INSTALL_DOWNLOADFAIL"},
      {"body stalls after connecting",
       {{"package-stall-after", "20000"}, {"stall-limit", "15"}}, {}, "INSTALL_DOWNLOADFAIL",
       {"--test-limits", "lowspeed=2,backoff=20"}},
      {"installer exits non-zero", {}, {{"VEXLA_SAMPLE_BEHAVIOUR", "exit=2"}}, "INSTALL_DOWNLOADSUC"},
      {"installer never ends", {}, {{"VEXLA_SAMPLE_BEHAVIOUR", "hang"}}, "INSTALL_DOWNLOADSUC",
       {"--test-limits", "installer=2000"}},
  };
  // SetUp runs once per test, not per case, so each case resets the simulator and takes a fresh
  // prefix itself.
  for (const auto& c : cases) {
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    m_prefix = testsupport::MakeTempDir("cli");
    for (const auto& [k, v] : c.sim) ASSERT_TRUE(Sim().Set(k, v)) << k;
    const auto r = RunCli(c.args, c.env);
    ASSERT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.out << r.err;
    const auto lines = testsupport::Lines(r.out);
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back(), "page failed") << c.name;
    const auto reports = Sim().Reports();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0], std::string(R"({"softType":"VEXLA","operateType":")") + c.operation + R"(","ip":"127.0.0.1"})")
        << c.name;
    // Nothing recorded for a failed attempt.
    EXPECT_EQ(testsupport::ReadWholeFile(InPrefix("HKLM.reg")).find("\"Path\""), std::string::npos) << c.name;
    const std::string ini = testsupport::ReadWholeFile(InPrefix("drive_c/mervox/Vexla for iOS/Configures.ini"));
    // The settings file may exist, but without the language entry that a finished run writes.
    EXPECT_EQ(ini.find("LanguageType"), std::string::npos) << c.name;
  }
  // The 404 case saved the error body as the package.
}

TEST_F(Cli, ErrorPageIsKeptAsThePackage) {
  // With the announced hash left in place the attempt fails with exit 1, but the file still holds
  // the error body exactly as served.
  ASSERT_TRUE(Sim().Set("package-status", "404"));
  const auto r = RunCli({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(testsupport::ReadWholeFile(InPrefix("drive_c/mervox/VEXLA_Online.exe")),
            "<html><body>error 404</body></html>");
}

// Variations that still finish.
TEST_F(Cli, FinishedAttempts) {
  // `installDir` is relative to the prefix; `expectProgress` is false only when the package is
  // sent without a content length.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> sim;
    EnvMap env;
    std::string installDir;  // below the prefix
    bool expectProgress;
  };
  // "--dir D:\Apps" lands in drive_d/Apps below the prefix with the program's folder appended; an
  // unreachable address service or IP lookup still ends on the finished page with one report.
  const std::vector<Case> cases = {
      {"no content length", {}, {{"package-chunked", "1"}}, {}, kDefaultDir, false},
      {"three redirects", {}, {{"package-redirects", "3"}}, {}, kDefaultDir, true},
      {"talkative installer", {}, {}, {{"VEXLA_SAMPLE_BEHAVIOUR", "noise=400000"}}, kDefaultDir, true},
      {"directory text", {"--dir", "D:\\Apps"}, {}, {}, "drive_d/Apps/Vexla for iOS", true},
      {"no directory field", {"--no-dir-field"}, {}, {}, kDefaultDir, true},
      {"address service unreachable: fallback addresses", {}, {{"address-mode", "drop"}}, {}, kDefaultDir, true},
      {"IP lookup unreachable", {}, {}, {{"VEXLA_IP_HOST", "127.0.0.1:1"}}, kDefaultDir, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    m_prefix = testsupport::MakeTempDir("cli");
    for (const auto& [k, v] : c.sim) ASSERT_TRUE(Sim().Set(k, v)) << k;
    const auto r = RunCli(c.args, c.env);
    ASSERT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.out << r.err;
    const auto lines = testsupport::Lines(r.out);
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back(), "page finished") << c.name;
    EXPECT_EQ(!ProgressLines(r.out).empty(), c.expectProgress) << c.name << "\n" << r.out;
    EXPECT_GT(FileSize(InPrefix(c.installDir + "/VexlaRun.exe")), 0) << c.name;
    EXPECT_EQ(Sim().Reports().size(), 1u) << c.name;
  }
}

TEST_F(Cli, AddressHostWithUntrustedCertificateGivesTheFallbacks) {
  // The address host is pointed at the simulator's self-signed port, so the address request fails
  // on the certificate and the built-in addresses are used.
  const auto r = RunCli({}, {{"VEXLA_ADDRESS_HOST", Sim().Var("VENDOR_SIM_SELFSIGNED_HOST")}});
  const auto lines = testsupport::Lines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // The fallback names the download host (the trusted sim port), so the attempt still finishes.
  EXPECT_EQ(lines[0], "online-url https://" + Sim().Var("VEXLA_DOWNLOAD_HOST") + "/down/down?path=VEXLA_Online.exe");
  EXPECT_EQ(r.exitCode, 0);
  // The request log lacks the address call because the certificate check stopped it before any
  // request was sent.
  EXPECT_EQ(Sim().RequestLog().find("getDownUrl"), std::string::npos) << "the bad-certificate port saw no request";
}

TEST_F(Cli, RejectsUnknownArguments) {
  // An unknown flag, --dir without a value, --dir together with --no-dir-field, --test-limits
  // without a value, and an unknown limit key each end with exit code 2 and nothing on standard
  // output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--dir"}, {"--dir", "D:\\x", "--no-dir-field"}, {"--test-limits"},
        {"--test-limits", "lowspeed=2,bogus=1"}}) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
