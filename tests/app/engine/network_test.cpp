// The address query and the usage reports over real HTTPS and HTTP against vendor-sim.
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>
#pragma GCC diagnostic pop

#include "app/download_address.h"
#include "app/job_limits.h"
#include "app/product.h"
#include "app/usage_report.h"
#include "sim_environment.h"

namespace {

// Registered during static initialization, so gtest starts the one vendor-sim before the first
// test runs; gtest takes ownership of the environment and deletes it at exit. The pointer itself
// is never read.
testing::Environment* const g_simEnvironment = testing::AddGlobalTestEnvironment(new SimEnvironment);

class Network : public testing::Test {
 protected:
  // Every test starts from a sim with no faults switched on and no reports kept, so the report
  // counts below belong to this test alone.
  void SetUp() override {
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
  }
  // Switches the faults off again so that none leaks into the next test, whatever this one set.
  void TearDown() override { Sim().Reset(); }
  static testsupport::VendorSimProcess& Sim() { return SimEnvironment::Sim(); }
  // Widens each byte to one wide character on its own, which is enough for the ASCII host names
  // the sim hands out.
  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
  // The online address that the sim's good address reply carries, so a query that used the service
  // must end with exactly this text.
  static std::wstring ServiceOnline() {
    return L"https://" + Wide(Sim().Var("VEXLA_ADDRESS_HOST")) + L"/down/down?path=VEXLA_Online.exe";
  }
  // Short limits so a stalled request ends in seconds; the sim holds stalls longer than that
  // and then answers normally, so a request without a limit would get the good answer.
  static JobLimits ShortLimits() {
    JobLimits limits;
    limits.requestConnectSeconds = 2;
    limits.requestTotalSeconds = 2;
    // Stalls are held 8 seconds before the normal answer, four times the 2-second limits. A
    // request that honours its limit gives up and takes the fallback, while one that waits would
    // get the good answer.
    EXPECT_TRUE(Sim().Set("stall-limit", "8"));
    return limits;
  }
  static bool IsJson(const std::string& text) {
    // strictRoot allows only an object or an array at the top, and failIfExtra refuses any text
    // after it. A body with members smuggled past its closing brace therefore does not count as
    // JSON.
    Json::CharReaderBuilder builder;
    builder["strictRoot"] = true;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value v;
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &v, &errors);
  }
};

TEST_F(Network, AddressQueryUsesTheServiceOrFallsBackForBoth) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> switches;
    bool fromService;
  };
  // fromService says whether the online address must come from the reply, or both addresses from
  // the built-in fallbacks. 524288 bytes is half a MiB, under the 1 MiB reply cap. 1100000 passes
  // 1048576, so that reply is cut off and treated as no answer.
  const std::vector<Case> cases = {
      {"good reply", {}, true},
      {"half a MiB of padding is still read", {{"address-pad", "524288"}}, true},
      {"reply past 1 MiB is cut off", {{"address-pad", "1100000"}}, false},
      {"connection dropped", {{"address-mode", "drop"}}, false},
      {"not JSON with HTTP 500", {{"address-status", "500"}, {"address-reply", "<html>oops</html>"}}, false},
      {"state 1", {{"address-reply", R"({"state":1,"data":{"onlineUrl":"a","offlineUrl":"b"}})"}}, false},
  };
  for (const auto& c : cases) {
    // Each case starts from a clean sim and then switches on only its own faults.
    ASSERT_TRUE(Sim().Reset());
    for (const auto& [k, v] : c.switches) ASSERT_TRUE(Sim().Set(k, v)) << k;
    wchar_t online[kAddressChars] = {}, offline[kAddressChars] = {};
    EXPECT_EQ(QueryDownloadAddresses(online, offline), c.fromService) << c.name;
    if (c.fromService) {
      EXPECT_EQ(std::wstring(online), ServiceOnline()) << c.name;
    } else {
      EXPECT_EQ(std::wstring(online), FallbackOnlineUrl()) << c.name;
      EXPECT_EQ(std::wstring(offline), FallbackOfflineUrl()) << c.name;
    }
  }
  // The log spans every case, so one match is enough to show that the query goes out as a GET with
  // a form content type and no body.
  const std::string log = Sim().RequestLog();
  EXPECT_NE(log.find("GET /mervox/getDownUrl?softType=VEXLA ct=application/x-www-form-urlencoded len=0"),
            std::string::npos)
      << log;
}

TEST_F(Network, AddressQueryGivesUpOnAStalledService) {
  // The service stalls longer than the short limits, so the query must give up and still fill in
  // the fallback rather than wait for the late good answer.
  const JobLimits limits = ShortLimits();
  ASSERT_TRUE(Sim().Set("address-mode", "stall"));
  wchar_t online[kAddressChars] = {}, offline[kAddressChars] = {};
  EXPECT_FALSE(QueryDownloadAddresses(online, offline, limits));
  EXPECT_EQ(std::wstring(online), FallbackOnlineUrl());
}

TEST_F(Network, ReportCarriesTheLookedUpIpAndItsReplyStaysOffStdout) {
  // Stdout is captured across the whole report, so any echo of the server's reply text would show
  // up in printed.
  testing::internal::CaptureStdout();
  // Code 3 goes out as INSTALL_DOWNLOADSUC. With no fault switched on, the sim's IP lookup answers
  // with loopback.
  ReportOperation(3);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("report-reply-from-vendor-sim"), std::string::npos) << printed;
  const std::string expected = R"({"softType":"VEXLA","operateType":"INSTALL_DOWNLOADSUC","ip":"127.0.0.1"})";
  const auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], expected);
  // The log must hold a plain GET for the IP, and a POST whose length equals the expected body
  // exactly, so nothing is added around the JSON.
  const std::string log = Sim().RequestLog();
  EXPECT_NE(log.find("GET /ipJson.jsp?json=true ct=application/x-www-form-urlencoded len=0"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /client/userOperating ct=application/json len=" + std::to_string(expected.size())),
            std::string::npos)
      << log;
}

TEST_F(Network, ReportBodyIsValidJsonWhateverTheLookupAnswers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> switches;
    std::string ip;
  };
  // ip is the JSON text expected after "ip": in the body. A string value is taken only when more
  // members follow it. With ip last, a closing brace follows instead, and the breaking-out reply
  // follows "1" with a brace too, so both fall back. Injected members never reach the body.
  const std::vector<Case> cases = {
      {"ip first", {{"ip-reply", R"({"ip":"198.51.100.4","pro":"x"})"}}, "\"198.51.100.4\""},
      {"ip last", {{"ip-reply", R"({"pro":"x","ip":"198.51.100.4"})"}}, "\"192.168.2.1\""},
      {"injected members", {{"ip-reply", R"({"ip":"1","operateType":"X","z":1})"}}, "\"1\""},
      {"breaking out", {{"ip-reply", R"({"ip":"1"},"evil":{"a":"b","z":1})"}}, "\"192.168.2.1\""},
      {"no marker", {{"ip-reply", "hello"}}, "\"192.168.2.1\""},
      {"lookup dropped", {{"ip-mode", "drop"}}, "\"192.168.2.1\""},
      {"huge lookup reply", {{"ip-pad", "2000000"}}, "\"192.168.2.1\""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    for (const auto& [k, v] : c.switches) ASSERT_TRUE(Sim().Set(k, v)) << k;
    // Code 7 has no name of its own and goes out as plain INSTALL.
    ReportOperation(7);
    const auto reports = Sim().Reports();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0], R"({"softType":"VEXLA","operateType":"INSTALL","ip":)" + c.ip + "}") << c.name;
    // Whatever came back from the lookup, the body must parse as one JSON object with nothing
    // after it.
    EXPECT_TRUE(IsJson(reports[0])) << c.name << ": " << reports[0];
  }
}

TEST_F(Network, StalledLookupAndReportAreBounded) {
  const JobLimits limits = ShortLimits();
  // Only the lookup is stalled, not the report POST, so the report still goes out once the
  // lookup's 2-second limit has passed.
  ASSERT_TRUE(Sim().Set("ip-mode", "stall"));
  ASSERT_TRUE(Sim().Set("ip-reply", R"({"ip":"198.51.100.9","x":1})"));
  ReportOperation(0, limits);
  auto reports = Sim().Reports();
  ASSERT_EQ(reports.size(), 1u);
  // The lookup was given up, so the fallback went out; an unbounded lookup would have waited for
  // the late answer.
  EXPECT_EQ(reports[0], R"({"softType":"VEXLA","operateType":"INSTALL_START","ip":"192.168.2.1"})");
}

}  // namespace
