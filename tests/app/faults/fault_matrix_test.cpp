// The network fault matrix: each of the installer's four services (the download-address service,
// the package download, the public IP lookup, the usage reports) meets each fault that makes sense
// for it, one row per pair. A row runs the console driver against a vendor-sim of its own with
// short time limits and checks where the job ends: the page, the addresses used, the outcome code,
// the package requests, what is left in the package folder, the reports the sim wrote and an upper
// bound on the time. Then a normal second run on the same machine prefix must finish, so nothing a
// failed run leaves behind trips the next one.
//
// Faults of a service's host (refused, foreign CA, no such name, a handshake that never completes)
// point the service's host variable at the sim's matching port; for the package the address
// reply names such a host. Rows are independent (own sim, own prefix) and run a few at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/vendor_sim_process.h"

namespace {

using testsupport::EnvMap;
using Switches = std::vector<std::pair<std::string, std::string>>;

// The short limits of every run: requests give up after 1 s to connect and 2 s in all, the
// package after 2 s to connect or 2 s without data, and a cut download is resumed three times
// after 50, 100 and 200 ms.
constexpr const char* kTestLimits =
    "connect=1,total=2,download-connect=2,lowspeed=2,retries=3,backoff=50,installer=20000";
// Longer than any bound below: a stalled reply is really stalled for the whole row.
constexpr const char* kStallLimit = "120";
// Replies over the 1 MiB cap are this big; a client that kept them would show it in its memory.
constexpr const char* kOverCapPad = "33554432";
constexpr long kMemorySlackKb = 16 * 1024;
// AddressSanitizer's quarantine keeps freed memory for a while and moves the peak by tens of MiB
// between runs of the same program: there the plain build's check is the one that counts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryComparable = false;
#else
constexpr bool kMemoryComparable = true;
#endif
constexpr int kParallelRows = 4;

// The address service's normal reply, its addresses marked so that they cannot be mistaken for
// the fallbacks (which name the same host). The package host can be replaced.
std::string ServiceReply(const std::string& packageHost = "{host}") {
  return R"({"state":0,"data":{"onlineUrl":"https://)" + packageHost +
         R"(/down/down?path=VEXLA_Online.exe&from=service",)"
         R"("offlineUrl":"https://{host}/down/down?path=VEXLA_Offline.exe&from=service","sha256":"{sha256}"}})";
}

const std::string kHtml404 = "<html><body><h1>404 Not Found</h1></body></html>";
const std::string kHtml500 = "<html><body><h1>500 Internal Server Error</h1></body></html>";

enum class Page { Finished, Failed };
enum class Addresses { Service, Fallback };
// The package file after the run: the sample product, a first part of it, other bytes (an error
// page), an empty file, or none.
enum class Left { Package, Part, Other, Empty, None };
enum class Ip { LookedUp, Fallback };
// The progress shown: up to 90 %, none at all (no length to measure against), or not checked.
enum class Bar { Full, None, Any };

struct Expect {
  Page page;
  Addresses addresses;
  const char* outcome;  // the operation code the attempt ended with (and its report carries)
  int requests;         // package requests of the download
  Left package;
  int reports;  // report bodies the sim wrote
  Ip ip;
  Bar bar;
};

// The install finishes with the service's addresses and one report with the looked-up IP.
Expect Finishes() {
  return {Page::Finished, Addresses::Service, "INSTALL", 1, Left::Package, 1, Ip::LookedUp, Bar::Full};
}
Expect FinishesFromFallback() {
  Expect e = Finishes();
  e.addresses = Addresses::Fallback;
  return e;
}
Expect FinishesWithFallbackIp() {
  Expect e = Finishes();
  e.ip = Ip::Fallback;
  return e;
}
Expect FinishesUnreported() {
  Expect e = Finishes();
  e.reports = 0;
  return e;
}
Expect FinishesWithoutBar() {
  Expect e = Finishes();
  e.bar = Bar::None;
  return e;
}
Expect DownloadFails(int requests, Left package) {
  return {Page::Failed, Addresses::Service, "INSTALL_DOWNLOADFAIL", requests, package, 1, Ip::LookedUp, Bar::Any};
}

struct Row {
  const char* service;
  const char* fault;
  Switches sim;  // over the service's usual reply (ServiceReply)
  // A service host variable replaced for the run, if any; {refused}, {silent} and {selfsigned}
  // name the sim's ports.
  std::pair<std::string, std::string> host;
  Expect expect;
  int boundSeconds;  // for the faulty run, generous: it shows that nothing hangs
};

// The address service names the package on another host.
Switches PackageOn(const std::string& host) { return {{"address-reply", ServiceReply(host)}}; }

const std::string kAddressBadJson =
    R"({"state":0,"data":{"onlineUrl":"https://{host}/down/down?path=VEXLA_Online.exe&from=service","offlineUrl":)";
const std::string kAddressWrongTypes =
    R"({"state":0,"data":{"onlineUrl":["https://{host}/down/down?path=VEXLA_Online.exe&from=service"],)"
    R"("offlineUrl":7}})";
// Taken verbatim up to the first comma, this would end the report in the middle of a string.
const std::string kIpBadJson = R"({"ip":"198.51.100.7)";
const std::string kIpWrongTypes = R"({"ip":198051100007,"pro":""})";
const std::string kIp10K = R"({"ip":")" + std::string(10240, '7') + R"(","pro":""})";

// The whole matrix.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // The address service: whatever goes wrong, both fallbacks, and the package from there.
      {"address", "connection refused", {}, {"VEXLA_ADDRESS_HOST", "{refused}"}, FinishesFromFallback(), 15},
      {"address", "TLS from a foreign CA", {}, {"VEXLA_ADDRESS_HOST", "{selfsigned}"}, FinishesFromFallback(), 15},
      {"address", "host name does not resolve", {}, {"VEXLA_ADDRESS_HOST", "no-such-host.invalid:443"},
       FinishesFromFallback(), 15},
      {"address", "TLS handshake never completes", {}, {"VEXLA_ADDRESS_HOST", "{silent}"}, FinishesFromFallback(), 20},
      {"address", "404", {{"address-status", "404"}, {"address-reply", kHtml404}}, {}, FinishesFromFallback(), 15},
      {"address", "500", {{"address-status", "500"}, {"address-reply", kHtml500}}, {}, FinishesFromFallback(), 15},
      {"address", "redirect loop", {{"address-redirect", "loop"}}, {}, FinishesFromFallback(), 20},
      {"address", "redirect to plain http", {{"address-redirect", "http"}}, {}, FinishesFromFallback(), 15},
      {"address", "reply over the cap", {{"address-pad", kOverCapPad}}, {}, FinishesFromFallback(), 20},
      {"address", "no Content-Length", {{"address-mode", "close"}}, {}, Finishes(), 15},
      {"address", "chunked with a bad chunk", {{"address-mode", "bad-chunk"}}, {}, FinishesFromFallback(), 15},
      {"address", "body cut mid-way", {{"address-mode", "cut"}}, {}, FinishesFromFallback(), 15},
      {"address", "1 byte per second", {{"address-mode", "slow"}}, {}, FinishesFromFallback(), 20},
      {"address", "stall after headers", {{"address-mode", "stall-body"}}, {}, FinishesFromFallback(), 20},
      {"address", "bad JSON", {{"address-reply", kAddressBadJson}}, {}, FinishesFromFallback(), 15},
      {"address", "JSON of the wrong types", {{"address-reply", kAddressWrongTypes}}, {}, FinishesFromFallback(), 15},

      // The package: a failed page and INSTALL_DOWNLOADFAIL, never the fallbacks (the address
      // service answered). Cut or failing replies are asked for again three times; what arrived
      // stays in the file and is never run.
      {"package", "connection refused", PackageOn("{refused}"), {}, DownloadFails(1, Left::Empty), 15},
      {"package", "TLS from a foreign CA", PackageOn("{selfsigned}"), {}, DownloadFails(1, Left::Empty), 15},
      {"package", "host name does not resolve", PackageOn("no-such-host.invalid"), {}, DownloadFails(1, Left::Empty),
       15},
      {"package", "TLS handshake never completes", PackageOn("{silent}"), {}, DownloadFails(1, Left::Empty), 20},
      // The error page fails the announced hash.
      {"package", "404", {{"package-status", "404"}}, {}, DownloadFails(1, Left::Other), 15},
      {"package", "500", {{"package-status", "500"}}, {}, DownloadFails(4, Left::Other), 15},
      {"package", "redirect loop", {{"package-redirect", "loop"}}, {}, DownloadFails(1, Left::Empty), 20},
      {"package", "redirect to plain http", {{"package-redirect", "http"}}, {}, DownloadFails(1, Left::Empty), 15},
      {"package", "no Content-Length", {{"package-mode", "close"}}, {}, FinishesWithoutBar(), 15},
      {"package", "chunked with a bad chunk", {{"package-mode", "bad-chunk"}}, {}, DownloadFails(4, Left::Part), 15},
      {"package", "body cut mid-way", {{"package-mode", "cut"}}, {}, DownloadFails(4, Left::Part), 15},
      {"package", "1 byte per second", {{"package-mode", "slow"}}, {}, DownloadFails(4, Left::Part), 60},
      {"package", "stall after headers", {{"package-mode", "stall-body"}}, {}, DownloadFails(4, Left::Empty), 60},

      // The IP lookup (plain http): the report goes out all the same, with the fallback IP.
      {"ip lookup", "connection refused", {}, {"VEXLA_IP_HOST", "{refused}"}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "host name does not resolve", {}, {"VEXLA_IP_HOST", "no-such-host.invalid:80"},
       FinishesWithFallbackIp(), 15},
      {"ip lookup", "404", {{"ip-status", "404"}, {"ip-reply", kHtml404}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "500", {{"ip-status", "500"}, {"ip-reply", kHtml500}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "redirect loop", {{"ip-redirect", "loop"}}, {}, FinishesWithFallbackIp(), 20},
      {"ip lookup", "reply over the cap", {{"ip-pad", kOverCapPad}}, {}, FinishesWithFallbackIp(), 20},
      {"ip lookup", "no Content-Length", {{"ip-mode", "close"}}, {}, Finishes(), 15},
      {"ip lookup", "chunked with a bad chunk", {{"ip-mode", "bad-chunk"}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "body cut mid-way", {{"ip-mode", "cut"}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "1 byte per second", {{"ip-mode", "slow"}}, {}, FinishesWithFallbackIp(), 20},
      {"ip lookup", "stall after headers", {{"ip-mode", "stall-body"}}, {}, FinishesWithFallbackIp(), 20},
      {"ip lookup", "bad JSON", {{"ip-reply", kIpBadJson}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "JSON of the wrong types", {{"ip-reply", kIpWrongTypes}}, {}, FinishesWithFallbackIp(), 15},
      {"ip lookup", "IP text of 10 KB", {{"ip-reply", kIp10K}}, {}, FinishesWithFallbackIp(), 15},

      // The reports: fire and forget, the install finishes whatever happens to them. The sim
      // writes a report it received, whatever it answers, and none that it redirected.
      {"report", "connection refused", {}, {"VEXLA_WEB_HOST", "{refused}"}, FinishesUnreported(), 15},
      {"report", "TLS from a foreign CA", {}, {"VEXLA_WEB_HOST", "{selfsigned}"}, FinishesUnreported(), 15},
      {"report", "host name does not resolve", {}, {"VEXLA_WEB_HOST", "no-such-host.invalid:443"},
       FinishesUnreported(), 15},
      {"report", "TLS handshake never completes", {}, {"VEXLA_WEB_HOST", "{silent}"}, FinishesUnreported(), 20},
      {"report", "404", {{"report-status", "404"}, {"report-reply", kHtml404}}, {}, Finishes(), 15},
      {"report", "500", {{"report-status", "500"}, {"report-reply", kHtml500}}, {}, Finishes(), 15},
      {"report", "redirect loop", {{"report-redirect", "loop"}}, {}, FinishesUnreported(), 20},
      {"report", "redirect to plain http", {{"report-redirect", "http"}}, {}, FinishesUnreported(), 15},
      {"report", "reply over the cap", {{"report-pad", kOverCapPad}}, {}, Finishes(), 20},
      {"report", "no Content-Length", {{"report-mode", "close"}}, {}, Finishes(), 15},
      {"report", "chunked with a bad chunk", {{"report-mode", "bad-chunk"}}, {}, Finishes(), 15},
      {"report", "body cut mid-way", {{"report-mode", "cut"}}, {}, Finishes(), 15},
      {"report", "1 byte per second", {{"report-mode", "slow"}}, {}, Finishes(), 20},
      {"report", "stall after headers", {{"report-mode", "stall-body"}}, {}, Finishes(), 20},
      {"report", "bad JSON", {{"report-reply", R"({"code":0,"msg":)"}}, {}, Finishes(), 15},
      {"report", "JSON of the wrong types", {{"report-reply", R"({"code":"zero","msg":[1,2]})"}}, {}, Finishes(), 15},
  };
  return rows;
}

// What one run of the console driver did, read from its output, the install log, the sim's
// reports file and the machine prefix.
struct RunFacts {
  bool timedOut = false;
  int exitCode = -1;
  long long ms = 0;
  long maxRssKb = 0;
  std::string page;       // "finished", "failed" or empty
  std::string onlineUrl;  // as printed
  std::vector<int> progress;
  std::string outcome;   // from the install log's end-of-attempt line
  int requests = -1;     // from its download line
  std::string download;  // the download line's transfer result
  std::vector<std::string> reports;
  std::vector<std::string> packageFolder;  // regular files in C:\mervox
  Left package = Left::None;
  long long packageBytes = -1;
  bool installerRan = false;
  std::string output;  // stdout and stderr, for messages
};

const char* Name(Left left) {
  switch (left) {
    case Left::Package: return "package";
    case Left::Part: return "part";
    case Left::Other: return "other";
    case Left::Empty: return "empty";
    case Left::None: return "none";
  }
  return "";
}

std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const size_t from = start + before.size();
  const size_t end = text.find(after, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

class FaultRun {
 public:
  explicit FaultRun(const Row& row) : m_row(row) {}

  // The faulty run and the normal second run; false when the sim did not start or take a switch.
  bool Go(std::string& error) {
    const auto fail = [&](const std::string& what) {
      error = what;
      return false;
    };
    m_sim = std::make_unique<testsupport::VendorSimProcess>(std::vector<std::string>{"--package", SamplePath()});
    if (!m_sim->Ready() || !m_prefix.ok()) return fail("vendor-sim or the prefix did not start");
    if (!m_sim->Set("stall-limit", kStallLimit) || !m_sim->Set("address-reply", ServiceReply())) {
      return fail("the sim refused the row's usual switches");
    }
    for (const auto& [key, value] : m_row.sim) {
      if (!m_sim->Set(key, value)) return fail("switch refused: " + key);
    }
    EnvMap hosts;
    if (!m_row.host.first.empty()) hosts[m_row.host.first] = SimHost(m_row.host.second);
    first = RunCli(hosts);
    if (!m_sim->Reset()) return fail("vendor-sim did not reset");
    m_sim->ClearReports();
    // The second run's log lines alone.
    std::error_code ec;
    std::filesystem::remove(LogPath(), ec);
    // So that the second run shows that it ran the installer itself.
    std::filesystem::remove(InstalledProgram(), ec);
    second = RunCli({});
    m_sim.reset();
    return true;
  }

  RunFacts first;
  RunFacts second;

 private:
  static std::string SamplePath() { return testsupport::BinaryPath("tools/sample-product/sample-product"); }

  std::string SimHost(const std::string& value) const {
    if (value == "{refused}") return m_sim->Var("VENDOR_SIM_REFUSED_HOST");
    if (value == "{silent}") return m_sim->Var("VENDOR_SIM_SILENT_HOST");
    if (value == "{selfsigned}") return m_sim->Var("VENDOR_SIM_SELFSIGNED_HOST");
    return value;
  }

  // What the sample product installs in the default directory.
  std::string InstalledProgram() const {
    return m_prefix.str() + "/drive_c/Program Files (x86)/mervox/Vexla for iOS/VexlaRun.exe";
  }

  std::filesystem::path LogPath() const {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(m_prefix.path(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == "Vexla for iOS Setup.log") return it->path();
    }
    return {};
  }

  RunFacts RunCli(const EnvMap& hosts) {
    EnvMap env = m_sim->InstallerEnv();
    env["VEXLA_PREFIX"] = m_prefix.str();
    for (const auto& [k, v] : hosts) env[k] = v;
    const auto start = std::chrono::steady_clock::now();
    const testsupport::RunResult r =
        testsupport::Run({testsupport::BinaryPath("app/vexla-setup-cli"), "--test-limits", kTestLimits}, env, 180000);
    RunFacts run;
    run.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    run.timedOut = r.timedOut;
    run.exitCode = r.exitCode;
    run.maxRssKb = r.maxRssKb;
    run.output = r.out + r.err;
    for (const auto& line : testsupport::Lines(r.out)) {
      if (line.rfind("page ", 0) == 0) run.page = line.substr(5);
      if (line.rfind("online-url ", 0) == 0) run.onlineUrl = line.substr(11);
      if (line.rfind("progress ", 0) == 0) run.progress.push_back(std::stoi(line.substr(9)));
    }
    for (const auto& line : testsupport::Lines(testsupport::ReadWholeFile(LogPath().string()))) {
      // "install attempt failed (INSTALL_DOWNLOADFAIL) after 512 ms"
      if (line.find("install attempt completed (") != std::string::npos ||
          line.find("install attempt failed (") != std::string::npos) {
        run.outcome = Between(line, "(", ")");
      }
      // "download: Timeout was reached; 4 request(s), ..."
      const std::string download = Between(line, " download: ", ";");
      if (!download.empty()) {
        run.download = download;
        run.requests = std::atoi(Between(line, download + "; ", " request(s)").c_str());
      }
    }
    run.reports = m_sim->Reports();

    const std::string folder = m_prefix.str() + "/drive_c/mervox";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.is_regular_file()) run.packageFolder.push_back(entry.path().filename().string());
    }
    std::sort(run.packageFolder.begin(), run.packageFolder.end());
    const std::string packagePath = folder + "/VEXLA_Online.exe";
    run.packageBytes = testsupport::FileSize(packagePath);
    if (run.packageBytes >= 0) {
      const std::string bytes = testsupport::ReadWholeFile(packagePath);
      const std::string& sample = Sample();
      run.package = bytes.empty()                                ? Left::Empty
                    : bytes == sample                            ? Left::Package
                    : sample.compare(0, bytes.size(), bytes) == 0 ? Left::Part
                                                                  : Left::Other;
    }
    run.installerRan = testsupport::FileSize(InstalledProgram()) > 0;
    return run;
  }

  static const std::string& Sample() {
    static const std::string sample = testsupport::ReadWholeFile(SamplePath());
    return sample;
  }

  const Row& m_row;
  std::unique_ptr<testsupport::VendorSimProcess> m_sim;
  testsupport::TempDir m_prefix{"faults"};
};

std::string ReportLine(const std::string& outcome, Ip ip) {
  return R"({"softType":"VEXLA","operateType":")" + outcome + R"(","ip":)" +
         (ip == Ip::LookedUp ? R"("127.0.0.1")" : R"("192.168.2.1")") + "}";
}

TEST(FaultMatrix, EveryServiceMeetsEveryFault) {
  const std::vector<Row>& rows = Rows();
  // The slowest rows start first, so the few parallel runs end together.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rows[a].boundSeconds > rows[b].boundSeconds; });

  std::vector<std::unique_ptr<FaultRun>> runs(rows.size());
  std::vector<std::string> errors(rows.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallelRows; ++w) {
    workers.emplace_back([&] {
      for (size_t k; (k = next.fetch_add(1)) < order.size();) {
        const size_t i = order[k];
        runs[i] = std::make_unique<FaultRun>(rows[i]);
        if (!runs[i]->Go(errors[i])) runs[i].reset();
      }
    });
  }
  for (auto& worker : workers) worker.join();

  std::printf("| service | fault | page | addresses | outcome | package requests | package file | reports | time | "
              "peak memory | download |\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Expect& e = row.expect;
    SCOPED_TRACE(std::string(row.service) + ", " + row.fault);
    if (!runs[i]) {
      ADD_FAILURE() << errors[i];
      continue;
    }
    const RunFacts& r = runs[i]->first;
    const bool fromService = r.onlineUrl.find("&from=service") != std::string::npos;
    const bool fallbackIp = !r.reports.empty() && r.reports[0].find("192.168.2.1") != std::string::npos;
    std::printf("| %s | %s | %s | %s | %s | %d | %s, %lld bytes | %zu%s | %lld ms (bound %d s) | %ld MiB | %s |\n",
                row.service, row.fault, r.page.c_str(), fromService ? "service" : "fallback", r.outcome.c_str(),
                r.requests, Name(r.package), r.packageBytes, r.reports.size(), fallbackIp ? ", fallback IP" : "",
                r.ms, row.boundSeconds, r.maxRssKb / 1024, r.download.c_str());

    EXPECT_FALSE(r.timedOut) << r.output;
    EXPECT_LE(r.ms, row.boundSeconds * 1000LL);
    const bool finished = e.page == Page::Finished;
    EXPECT_EQ(r.page, finished ? "finished" : "failed") << r.output;
    EXPECT_EQ(r.exitCode, finished ? 0 : 1);
    EXPECT_EQ(r.outcome, e.outcome);
    EXPECT_EQ(fromService, e.addresses == Addresses::Service) << r.onlineUrl;
    EXPECT_EQ(r.requests, e.requests) << r.download;
    // Nothing but the package file in the folder, and only a whole package ever runs.
    EXPECT_EQ(r.packageFolder, std::vector<std::string>{"VEXLA_Online.exe"});
    EXPECT_EQ(Name(r.package), std::string(Name(e.package)));
    EXPECT_EQ(r.installerRan, finished);
    if (e.bar == Bar::Full) {
      EXPECT_EQ(r.progress.empty() ? -1 : r.progress.back(), 90);
    } else if (e.bar == Bar::None) {
      EXPECT_TRUE(r.progress.empty());
    }
    EXPECT_EQ(r.reports, std::vector<std::string>(e.reports, ReportLine(e.outcome, e.ip)));
    // A reply kept whole in memory would show here: the over-cap replies are 32 MiB.
    if (kMemoryComparable) {
      EXPECT_LE(r.maxRssKb, runs[i]->second.maxRssKb + kMemorySlackKb);
    }

    // The normal run that follows on the same prefix: whatever the first one left does not stop it.
    const RunFacts& s = runs[i]->second;
    EXPECT_EQ(s.page, "finished") << s.output;
    EXPECT_EQ(s.outcome, "INSTALL");
    EXPECT_EQ(s.package, Left::Package);
    EXPECT_TRUE(s.installerRan);
    EXPECT_EQ(s.reports, std::vector<std::string>{ReportLine("INSTALL", Ip::LookedUp)});
  }
}

}  // namespace
