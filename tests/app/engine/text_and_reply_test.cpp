// The pure pieces of the engine: bounded conversions, the reply collector, the address reply
// reader, the IP text, the report body, the progress arithmetic and the test limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/download_address.h"
#include "app/http_request.h"
#include "app/job_limits.h"
#include "app/package_download.h"
#include "app/product.h"
#include "app/text_conversion.h"
#include "app/usage_report.h"
#include "app/view_link.h"

TEST(Conversion, Utf8ToWideCutsAtCapacityWithoutSplittingCharacters) {
  struct Case {
    const char* in;
    size_t capacity;
    std::wstring expected;
  };
  // Capacity counts the terminator: "abc" into 3 keeps "ab", and 2 keeps only the first of two
  // characters. Each bad byte, and each cut or overlong sequence as the converter counts it,
  // becomes one U+FFFD.
  const std::vector<Case> cases = {
      {"abc", 10, L"abc"},
      {"abc", 3, L"ab"},
      {"a\xC3\xA9z", 10, L"a\u00E9z"},
      {"\xE4\xB8\xAD\xE6\x96\x87", 2, L"\u4E2D"},
      {"x\xF0\x9F\x98\x80", 10, L"x\U0001F600"},
      {"bad\xFFz", 10, L"bad\uFFFDz"},
      // A truncated sequence is one invalid character, as the platform's converter counts it.
      {"trunc\xE4\xB8", 20, L"trunc\uFFFD"},
      {"over\xC0\xAFlong", 20, L"over\uFFFD\uFFFDlong"},
      {"", 4, L""},
  };
  for (const auto& c : cases) {
    // Filled with '#' so that a missing terminator would show up as stray characters in the
    // comparison.
    std::vector<wchar_t> buf(c.capacity, L'#');
    // Returns the number of wide characters written, not counting the terminator.
    const size_t n = Utf8ToWide(c.in, buf.data(), buf.size());
    EXPECT_EQ(std::wstring(buf.data()), c.expected) << c.in;
    EXPECT_EQ(n, c.expected.size()) << c.in;
  }
  // A null input still writes a terminator at buf[0] and returns 0.
  wchar_t buf[4] = {L'#', L'#', 0, 0};
  EXPECT_EQ(Utf8ToWide(static_cast<const char*>(nullptr), buf, 4), 0u);
  EXPECT_EQ(buf[0], 0);
}

TEST(Conversion, WideToUtf8NeverSplitsASequence) {
  char buf[4];
  // "é" needs two bytes, so with room for three bytes only "aé" fits, not a half of the next.
  EXPECT_EQ(WideToUtf8(L"a\u00E9\u00E9", buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "a\xC3\xA9");
  // The form that returns a string converts the whole text with no cap: one byte per ASCII
  // character, then the multi-byte sequences for the two other characters.
  EXPECT_EQ(WideToUtf8(L"VEXLA \u4E2D\U0001F600"), "VEXLA \xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(Conversion, Utf8ValidityFollowsTheStrictConverter) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Valid means what the strict converter accepts: stray bytes, overlong forms, surrogates and cut
  // sequences are refused. The embedded NUL counts as ordinary text, since the string carries its
  // own length of 10.
  const std::vector<Case> cases = {
      {"", true},
      {"plain", true},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", true},
      {"\xEF\xBF\xBD", true},            // U+FFFD written out is a character like any other
      {"a\xFFz", false},
      {"\xC0\xAF", false},                // overlong "/"
      {"\xED\xA0\x80", false},           // a surrogate
      {"cut\xE4\xB8", false},
      {std::string("nul\0inside", 10), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Conversion, CopyBoundedTruncatesSilently) {
  wchar_t buf[5];
  // Capacity 5 keeps four characters and the terminator, and the loss is not reported.
  CopyBounded(buf, 5, L"abcdefgh");
  EXPECT_STREQ(buf, L"abcd");
  CopyBounded(buf, 5, L"ab");
  EXPECT_STREQ(buf, L"ab");
}

TEST(AppendToBuffer, CollectsUpToTheLimitThenRefuses) {
  std::string reply;
  // Four blocks of 256 KiB fill kReplyLimit exactly, and each is accepted in full.
  std::string block(256 * 1024, 'x');
  for (int i = 0; i < 4; ++i) {
    // Returning the full size times nmemb tells libcurl that the whole block was taken.
    ASSERT_EQ(AppendToBuffer(block.data(), 1, block.size(), &reply), block.size());
  }
  EXPECT_EQ(reply.size(), kReplyLimit);
  // One byte past the limit aborts the transfer (a short count) and keeps what was collected.
  char one = 'y';
  // The one byte is refused outright rather than appended: reply stays at the limit and libcurl
  // sees a write error.
  EXPECT_EQ(AppendToBuffer(&one, 1, 1, &reply), 0u);
  EXPECT_EQ(reply.size(), kReplyLimit);
  std::string small;
  // The count is size times nmemb: 4 × 3 = 12 bytes.
  EXPECT_EQ(AppendToBuffer(block.data(), 4, 3, &small), 12u);
  EXPECT_EQ(small.size(), 12u);
}

TEST(AddressReply, ShapesThatGiveAddressesOrNot) {
  struct Case {
    const char* name;
    std::string reply;
    bool usable;
    std::wstring online;
    std::wstring offline;
  };
  const std::string data = R"({"onlineUrl":"https://h/on.exe","offlineUrl":"https://h/off.exe"})";
  // A usable reply has state 0, null or absent, and data holding both addresses as strings, either
  // as an object or as JSON text. Comments are tolerated and non-ASCII addresses arrive as wide
  // characters. A state of any other value or type, or data that is missing, null, not JSON or
  // lacks a string address, gives no addresses.
  const std::vector<Case> cases = {
      {"object", R"({"state":0,"data":)" + data + "}", true, L"https://h/on.exe", L"https://h/off.exe"},
      {"data as a string", R"({"state":0,"data":"{\"onlineUrl\":\"https://h/on.exe\",\"offlineUrl\":\"https://h/off.exe\"}"})",
       true, L"https://h/on.exe", L"https://h/off.exe"},
      {"no state", R"({"data":)" + data + "}", true, L"https://h/on.exe", L"https://h/off.exe"},
      {"null state", R"({"state":null,"data":)" + data + "}", true, L"https://h/on.exe", L"https://h/off.exe"},
      {"comments allowed", "// vendor\n{\"state\":0,/*x*/\"data\":" + data + "}", true, L"https://h/on.exe",
       L"https://h/off.exe"},
      {"non-ASCII", R"({"data":{"onlineUrl":"https://h/中文.exe","offlineUrl":"https://h/é.exe"}})", true,
       L"https://h/\u4E2D\u6587.exe", L"https://h/\u00E9.exe"},
      {"state 1", R"({"state":1,"data":)" + data + "}", false, L"", L""},
      {"state as text", R"({"state":"0","data":)" + data + "}", false, L"", L""},
      {"state as array", R"({"state":[0],"data":)" + data + "}", false, L"", L""},
      {"empty body", "", false, L"", L""},
      {"not JSON", "<html>gateway</html>", false, L"", L""},
      {"top-level array", "[1,2]", false, L"", L""},
      {"no data", R"({"state":0})", false, L"", L""},
      {"null data", R"({"state":0,"data":null})", false, L"", L""},
      {"empty data text", R"({"state":0,"data":""})", false, L"", L""},
      {"data text not JSON", R"({"state":0,"data":"nope"})", false, L"", L""},
      {"data is a number", R"({"state":0,"data":5})", false, L"", L""},
      {"offline missing", R"({"data":{"onlineUrl":"https://h/on.exe"}})", false, L"", L""},
      {"online not a string", R"({"data":{"onlineUrl":7,"offlineUrl":"https://h/off.exe"}})", false, L"", L""},
  };
  for (const auto& c : cases) {
    // Prefilled so that a refused reply can be seen to write neither buffer.
    wchar_t online[kAddressChars] = L"untouched";
    wchar_t offline[kAddressChars] = L"untouched";
    EXPECT_EQ(ParseAddressReply(c.reply, online, offline), c.usable) << c.name;
    EXPECT_EQ(std::wstring(online), c.usable ? c.online : L"untouched") << c.name;
    EXPECT_EQ(std::wstring(offline), c.usable ? c.offline : L"untouched") << c.name;
  }
}

TEST(AddressReply, LongAddressesAreCutTo519Characters) {
  const std::string online(600, 'o');
  const std::string offline(700, 'f');
  wchar_t on[kAddressChars], off[kAddressChars];
  // Both the 600- and 700-character addresses come back as 519 characters, however far past the
  // cap they go.
  ASSERT_TRUE(ParseAddressReply(R"({"data":{"onlineUrl":")" + online + R"(","offlineUrl":")" + offline + "\"}}", on, off));
  EXPECT_EQ(std::wstring(on), std::wstring(519, L'o'));
  EXPECT_EQ(std::wstring(off), std::wstring(519, L'f'));
}

TEST(IpText, OnlyOneWellFormedJsonStringIsTaken) {
  struct Case {
    const char* name;
    bool ok;
    std::string reply;
    std::string expected;
  };
  // The IP text is the quoted JSON string with its quotes, or else this fallback.
  const std::string fallback = "\"192.168.2.1\"";
  // A value is taken only when the lookup succeeded, "ip" holds a string, and a comma follows
  // after optional spaces. A last member's brace, a second object or a number all fall back, as do
  // bad escapes, control characters and invalid UTF-8. Escapes are kept as written. The limit
  // counts the quotes: 62 digits make 64 bytes and are kept, 63 make 65 and are refused.
  const std::vector<Case> cases = {
      {"first member", true, R"({"ip":"203.0.113.7","pro":"x","city":"y"})", "\"203.0.113.7\""},
      {"spaces around", true, "{\"ip\": \"203.0.113.7\" ,\"pro\":1}", "\"203.0.113.7\""},
      {"escapes", true, R"({"ip":"a\"b\\c\u00e9","x":1})", R"("a\"b\\c\u00e9")"},
      {"last member keeps the brace: not a string", true, R"({"pro":"x","ip":"203.0.113.7"})", fallback},
      {"no marker", true, R"({"addr":"203.0.113.7"})", fallback},
      {"lookup failed", false, R"({"ip":"203.0.113.7",)", fallback},
      {"number", true, R"({"ip":12345,"x":1})", fallback},
      {"injection", true, R"({"ip":"1"}{"x":"2","y":1})", fallback},
      {"unterminated", true, R"({"ip":"abc,"x":1})", fallback},
      {"raw quote inside", true, "{\"ip\":\"a\"b\",\"x\":1}", fallback},
      {"control character", true, "{\"ip\":\"a\nb\",\"x\":1}", fallback},
      {"bad escape", true, R"({"ip":"a\qb","x":1})", fallback},
      {"escape eats the quote", true, R"({"ip":"ab\","x":1})", fallback},
      {"short unicode escape", true, R"({"ip":"\u12","x":1})", fallback},
      {"invalid UTF-8", true, "{\"ip\":\"a\xFF\",\"x\":1}", fallback},
      {"65 bytes", true, "{\"ip\":\"" + std::string(63, '1') + "\",\"x\":1}", fallback},
      {"64 bytes", true, "{\"ip\":\"" + std::string(62, '1') + "\",\"x\":1}", "\"" + std::string(62, '1') + "\""},
      {"empty reply", true, "", fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractIpText(c.ok, c.reply), c.expected) << c.name;
}

TEST(ReportBody, OperationNamesAndExactBytes) {
  const std::string ip = "\"192.168.2.1\"";
  struct Case {
    int code;
    const char* operation;
  };
  // Codes 0 to 3 have names of their own; 4, 7 and -1 all go out as plain INSTALL.
  const std::vector<Case> cases = {{0, "INSTALL_START"},      {1, "INSTALL_USERABORT"}, {2, "INSTALL_DOWNLOADFAIL"},
                                   {3, "INSTALL_DOWNLOADSUC"}, {4, "INSTALL"},           {7, "INSTALL"},
                                   {-1, "INSTALL"}};
  for (const auto& c : cases) {
    // The body must match byte for byte, with the ip text inserted as given, quotes included.
    EXPECT_EQ(BuildReportBody(c.code, ip),
              std::string("{\"softType\":\"VEXLA\",\"operateType\":\"") + c.operation + "\",\"ip\":" + ip + "}");
  }
  // 69 = 20 for {"softType":"VEXLA", + 30 for "operateType":"INSTALL_START", + 5 for "ip": + 13
  // for the quoted address + 1 for the closing brace.
  EXPECT_EQ(BuildReportBody(0, ip).size(), 69u);
}

TEST(DownloadProgress, PercentOfNinety) {
  struct Case {
    double total, now;
    int percent;
  };
  // The download fills 90 percent of the bar. 45 of 100 gives 40.5, cut to 40; 1 of 3 gives 30;
  // one byte short of 1e9 gives 89.99…, cut to 89. A total of 0 or below means unknown and gives
  // -1.
  const std::vector<Case> cases = {{100, 45, 40}, {100, 100, 90}, {100, 0, 0},     {0, 50, -1},
                                   {-1, 5, -1},   {3, 1, 30},     {1e9, 1e9 - 1, 89}};
  for (const auto& c : cases) EXPECT_EQ(DownloadPercent(c.total, c.now), c.percent) << c.total << " " << c.now;
}

namespace {

// The percentages a view was shown.
class ProgressRecorder : public InstallView {
 public:
  // Records each percentage the meter passes to the view, in order.
  void ShowProgress(int percent) override { shown.push_back(percent); }
  void ShowResultPage(bool) override {}
  bool GetInstallDirText(std::wstring&) override { return false; }
  std::vector<int> shown;
};

}  // namespace

// The transfer's progress callback shows known percentages and aborts once the job has gone.
TEST(DownloadProgress, ShowsPercentagesUntilTheLinkIsCut) {
  ProgressRecorder view;
  // The link stands between the meter and the view; cutting it stands for the job being gone.
  ViewLink link(&view);
  ProgressMeter meter(link);
  // The arguments follow libcurl's progress callback: download total and so far, then upload total
  // and so far. A return of 0 lets the transfer go on.
  EXPECT_EQ(DownloadProgress(&meter, 0, 0, 0, 0), 0);
  EXPECT_EQ(DownloadProgress(&meter, 100, 45, 0, 0), 0);
  EXPECT_EQ(view.shown, std::vector<int>{40}) << "nothing is shown while the size is unknown";
  link.Cut();
  // After Cut every call returns nonzero, which aborts the transfer whether or not bytes are still
  // coming.
  EXPECT_NE(DownloadProgress(&meter, 100, 50, 0, 0), 0);
  EXPECT_NE(DownloadProgress(&meter, 0, 0, 0, 0), 0) << "a stalled transfer is aborted as well";
  EXPECT_EQ(view.shown, std::vector<int>{40});
}

// A resumed reply counts from the bytes already held; a reply that starts over, or one whose body
// is thrown away, never takes the bar back.
TEST(DownloadProgress, CountsAcrossRequestsAndNeverGoesBack) {
  ProgressRecorder view;
  ViewLink link(&view);
  ProgressMeter meter(link);
  EXPECT_TRUE(meter.Update(1000, 300));  // 27
  meter.SetBase(300);                    // resumed: 700 more to come
  EXPECT_TRUE(meter.Update(700, 0));     // still 27
  EXPECT_TRUE(meter.Update(700, 400));   // 700 of 1000: 63
  meter.SetCounting(false);              // a 5xx body
  EXPECT_TRUE(meter.Update(50, 50));
  meter.SetCounting(true);
  meter.SetBase(0);                      // answered with the whole package
  EXPECT_TRUE(meter.Update(1000, 100));  // 9, shown as 63
  EXPECT_TRUE(meter.Update(1000, 1000));
  // 63 is shown twice: once for 700 of 1000, and again when the restarted reply's 9 percent is
  // held at the highest value shown. The 5xx body showed nothing.
  EXPECT_EQ(view.shown, (std::vector<int>{27, 27, 63, 63, 90}));
}

// A complete package fills the download's share even when the library's last progress call
// counted fewer bytes; a download whose size was never known shows nothing.
TEST(DownloadProgress, ACompletePackageShowsTheWholeShare) {
  ProgressRecorder sized;
  ViewLink sizedLink(&sized);
  ProgressMeter meter(sizedLink);
  // 990 of 1000 is 89.1, shown as 89.
  EXPECT_TRUE(meter.Update(1000, 990));
  // Complete raises the bar to the full 90 once the whole package is in, even though the last
  // progress call counted fewer bytes.
  meter.Complete();
  EXPECT_EQ(sized.shown, (std::vector<int>{89, 90}));

  ProgressRecorder unsized;
  ViewLink unsizedLink(&unsized);
  ProgressMeter chunked(unsizedLink);
  // A total of 0 means the size is unknown, so nothing is shown and Complete adds nothing either.
  EXPECT_TRUE(chunked.Update(0, 500));
  chunked.Complete();
  EXPECT_TRUE(unsized.shown.empty());
}

TEST(Limits, TestOverridesParseOrChangeNothing) {
  JobLimits limits;
  // The keys map to fields: lowspeed, installer, total, connect, download-connect and stop-wait.
  ASSERT_TRUE(ParseJobLimits("lowspeed=3,installer=2000,total=4,connect=2,download-connect=5,stop-wait=7", limits));
  EXPECT_EQ(limits.downloadLowSpeedSeconds, 3);
  EXPECT_EQ(limits.installerTimeoutMs, 2000u);
  EXPECT_EQ(limits.requestTotalSeconds, 4);
  EXPECT_EQ(limits.requestConnectSeconds, 2);
  EXPECT_EQ(limits.downloadConnectSeconds, 5);
  EXPECT_EQ(limits.stopWaitMs, 7u);
  JobLimits untouched;
  // An unknown key or a non-number fails the whole text, and even the good lowspeed=3 before bogus
  // is not kept.
  EXPECT_FALSE(ParseJobLimits("lowspeed=3,bogus=1", untouched));
  EXPECT_FALSE(ParseJobLimits("lowspeed=x", untouched));
  // The defaults are 60 seconds for low speed, 180000 ms for the installer and 3 retries.
  EXPECT_EQ(untouched.downloadLowSpeedSeconds, 60);
  EXPECT_EQ(untouched.installerTimeoutMs, 180000u);
  EXPECT_EQ(untouched.downloadRetries, 3);
  // The default backoff doubles from 1000 ms with each retry: 1000, 2000, 4000.
  EXPECT_EQ((std::vector<unsigned>{untouched.RetryBackoffMs(0), untouched.RetryBackoffMs(1), untouched.RetryBackoffMs(2)}),
            (std::vector<unsigned>{1000, 2000, 4000}));
  ASSERT_TRUE(ParseJobLimits("retries=5,backoff=10", limits));
  EXPECT_EQ(limits.downloadRetries, 5);
  // backoff sets the first wait, which doubles with each retry: 10 × 2³ = 80 ms for retry 3.
  EXPECT_EQ(limits.RetryBackoffMs(3), 80u);
}
