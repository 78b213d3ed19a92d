// The install log: its lines, its cap and its place in the temporary folder; then what a whole
// install leaves in it against vendor-sim, and what it must never hold (the bodies of replies).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <thread>

#include "app/install_job.h"
#include "app/install_log.h"
#include "app/text_conversion.h"
#include "job_fixture.h"
#include "sim_environment.h"
#include "tests/support/temp_prefix.h"

namespace {

using testsupport::FileSize;
using testsupport::Lines;
using testsupport::ReadWholeFile;

// A line starts with a timestamp of 23 characters (date, time, milliseconds), then a space, so the
// logged text begins at index 24. That is why the tests below use substr(24).
const std::regex kTimestamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} .*)");

// A log of its own in a fresh prefix.
class InstallLogFile : public TempPrefixTest {
 protected:
  // C:\test.log as the file sits under the prefix, where drive C is the drive_c folder.
  std::string LinuxPath() const { return Prefix() + "/drive_c/test.log"; }
};

TEST_F(InstallLogFile, ProductLogLiesInTheTemporaryFolder) {
  // The product log lies in the Temp folder of the user the path map reports, and the log file is
  // found under the prefix's users directory.
  EXPECT_EQ(InstallLog::ProductPath(),
            L"C:\\users\\" + port::PathMap::UserName() + L"\\AppData\\Local\\Temp\\Vexla for iOS Setup.log");
  LogLine("first %d, %s", 1, "two");
  const auto lines =
      Lines(ReadWholeFile(Prefix() + "/drive_c/users/" + WideToUtf8(port::PathMap::UserName().c_str()) +
                          "/AppData/Local/Temp/Vexla for iOS Setup.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], kTimestamped)) << lines[0];
  EXPECT_EQ(lines[0].substr(24), "first 1, two");
}

TEST_F(InstallLogFile, LinesAreAppendedWholeAndBreaksInsideBecomeSpaces) {
  InstallLog log(L"C:\\test.log");
  ASSERT_TRUE(log.Line("one"));
  // Each of the two break characters becomes its own space, so "two\r\nlines" is kept as one line
  // with two spaces in the middle.
  ASSERT_TRUE(log.Line("two\r\nlines"));
  // A second log on the same path adds to the file and does not truncate it, so all three lines
  // are there.
  InstallLog again(L"C:\\test.log");  // a later run appends too
  ASSERT_TRUE(again.Line("three"));
  const auto lines = Lines(ReadWholeFile(LinuxPath()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(24), "one");
  EXPECT_EQ(lines[1].substr(24), "two  lines");
  EXPECT_EQ(lines[2].substr(24), "three");
}

TEST_F(InstallLogFile, ThreadsNeverInterleaveWithinALine) {
  InstallLog log(L"C:\\test.log");
  // 4 threads times 150 lines makes 600 lines, and each one must be whole.
  constexpr int kThreads = 4, kLines = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) log.Line("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = Lines(ReadWholeFile(LinuxPath()));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  const std::regex form(R"(^.{23} thread (\d) line (\d+)$)");
  for (const auto& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    const int t = std::stoi(m[1]);
    // next[t] counts the lines seen so far from thread t. Lines of different threads may
    // interleave, but each thread's numbers must still run 0, 1, 2 and so on.
    EXPECT_EQ(std::stoi(m[2]), next[t]++) << "each thread's lines stay in order";
  }
}

TEST_F(InstallLogFile, OverTheCapTheOlderHalfGoesAtALineBoundary) {
  struct Case {
    size_t cap;
    size_t textBytes;
  };
  // A small cap with lines that do not divide it evenly, and the product's cap.
  for (const Case c : {Case{4096, 77}, Case{InstallLog::kDefaultCapBytes, 200}}) {
    std::remove(LinuxPath().c_str());
    InstallLog log(L"C:\\test.log", c.cap);
    long long largest = 0;
    bool dropped = false;
    int written = 0;
    // The extra 25 bytes per line stand for the 24-byte prefix plus the newline, so total tracks
    // the file's growth. Going to twice the cap forces at least one trim. With a cap of 4096 and
    // lines of 102 bytes, the loop writes 81 lines.
    for (size_t total = 0; total < c.cap * 2; total += c.textBytes + 25) {
      std::string text = "line " + std::to_string(written++) + " ";
      text.resize(c.textBytes, 'x');
      ASSERT_TRUE(log.Line(text));
      const long long size = FileSize(LinuxPath());
      // The file only shrinks when the older half is dropped.
      dropped = dropped || size < largest;
      largest = std::max(largest, size);
    }
    EXPECT_TRUE(dropped) << c.cap;
    EXPECT_LE(largest, static_cast<long long>(c.cap)) << c.cap;
    const auto lines = Lines(ReadWholeFile(LinuxPath()));
    ASSERT_FALSE(lines.empty());
    // Whole lines only, the newest last, the oldest gone, and at least about half the cap kept.
    for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, kTimestamped)) << line.substr(0, 40);
    EXPECT_EQ(lines.back().substr(24, lines.back().find(' ', 29) - 24), "line " + std::to_string(written - 1));
    EXPECT_EQ(lines.front().find("line 0 "), std::string::npos);
    // Half the cap less two lines' worth. For 4096 and 102-byte lines that is 2048 - 204 = 1844
    // bytes.
    EXPECT_GE(FileSize(LinuxPath()), static_cast<long long>(c.cap / 2 - 2 * (c.textBytes + 25))) << c.cap;
  }
}

// A whole install against vendor-sim leaves one line per stage, never the body of a reply.
class InstallLogStages : public SimTest {
 protected:
  std::string Log() const {
    return ReadWholeFile(Linux("drive_c/users/" + WideToUtf8(port::PathMap::UserName().c_str()) +
                               "/AppData/Local/Temp/Vexla for iOS Setup.log"));
  }
};

TEST_F(InstallLogStages, EveryStageOfAnAttemptHasItsLine) {
  // The lookup's reply carries values that the final loop checks never reach the log.
  ASSERT_TRUE(Sim().Set("ip-reply", R"({"ip":"198.51.100.23","pro":"secret-province"})"));
  {
    QueueView view(L"D:\\Apps");
    InstallJob job(&view);
    job.StartInstallThread();
    ASSERT_EQ(view.WaitForPage(), std::optional<bool>(true));
    ASSERT_TRUE(job.WaitForThreads(30000));
  }
  const std::string log = Log();
  const std::string address = Sim().Var("VEXLA_ADDRESS_HOST");
  // These are substrings, mostly the fixed start of a line, because durations and some sizes at
  // the ends of lines vary between runs.
  const std::vector<std::string> expected = {
      "install attempt started",
      "GET https://" + address + "/mervox/getDownUrl?softType=VEXLA: done, HTTP 200, ",
      "addresses from the address service after ",
      "online https://" + address + "/down/down?path=VEXLA_Online.exe, offline https://" + address +
          "/down/down?path=VEXLA_Offline.exe",
      "GET https://" + address + "/down/down?path=VEXLA_Online.exe: done, HTTP 200, " +
          std::to_string(FileSize(testsupport::BinaryPath("tools/sample-product/sample-product"))) +
          " bytes received in ",
      "package C:\\mervox\\VEXLA_Online.exe saved",
      "installer command line: \"C:\\mervox\\VEXLA_Online.exe\" /VERYSILENT /SP- /NORESTART "
      "/DIR=\"D:\\Apps\\Vexla for iOS\\\"",
      "installer exit code 0 after ",
      "install attempt completed (INSTALL) after ",
      "usage report of operation code 4, with the looked-up IP",
      "GET http://" + Sim().Var("VEXLA_IP_HOST") + "/ipJson.jsp?json=true: done, HTTP 200, ",
      "POST https://" + Sim().Var("VEXLA_WEB_HOST") + "/client/userOperating: done, HTTP 200, ",
  };
  for (const auto& text : expected) EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  for (const auto& line : Lines(log)) EXPECT_TRUE(std::regex_match(line, kTimestamped)) << line;

  // Nothing of the replies' bodies: the lookup's answer, the report's reply, the address JSON.
  for (const char* body : {"198.51.100.23", "secret-province", "report-reply-from-vendor-sim", "\"state\"",
                           "onlineUrl"}) {
    EXPECT_EQ(log.find(body), std::string::npos) << body;
  }
}

TEST_F(InstallLogStages, FailuresSayWhatWentWrong) {
  // This reply is 27 bytes of HTML. The log may state its size but not its text.
  ASSERT_TRUE(Sim().Set("address-reply", "<html>not an address</html>"));
  // The sample installer exits with 3 after a good download, so the attempt fails with
  // INSTALL_DOWNLOADSUC rather than as a download failure.
  setenv("VEXLA_SAMPLE_BEHAVIOUR", "exit=3", 1);
  {
    QueueView view;
    InstallJob job(&view);
    job.StartInstallThread();
    ASSERT_EQ(view.WaitForPage(), std::optional<bool>(false));
    ASSERT_TRUE(job.WaitForThreads(30000));
  }
  const std::string log = Log();
  for (const std::string text :
       {"address reply not usable (27 bytes)", "addresses from the fallback after ",
        "/down/down?path=VEXLA_Online.exe: done, HTTP 200, ", "installer exit code 3 after ",
        "install attempt failed (INSTALL_DOWNLOADSUC) after ", "usage report of operation code 3"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
  EXPECT_EQ(log.find("not an address"), std::string::npos);
}

}  // namespace
