// Inputs the reply fuzzers keep: address replies either fill both fixed buffers, terminated, or
// leave both untouched; every IP-lookup reply leaves the usage report valid JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/app_reply_input.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(ReplyFuzzReplay, AddressRepliesFillBothBuffersOrNeither) {
  int replayed = 0;
  int parsed = 0;
  ForEachKeptInput("fuzz_address_reply", [&](const std::vector<char>& bytes) {
    const fuzz_input::AddressRun run = fuzz_input::ParseAddress(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(run.bounded);
    EXPECT_TRUE(run.untouched);
    parsed += run.parsed ? 1 : 0;
    ++replayed;
  });
  EXPECT_GE(replayed, 4);
  EXPECT_GE(parsed, 3) << "the seeds with usable addresses";
}

TEST(ReplyFuzzReplay, IpRepliesKeepTheReportValidJson) {
  int replayed = 0;
  int fallbacks = 0;
  ForEachKeptInput("fuzz_ip_reply", [&](const std::vector<char>& bytes) {
    const fuzz_input::IpRun run =
        fuzz_input::ExtractIp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(run.bodyIsJson) << run.ip;
    fallbacks += run.fallback ? 1 : 0;
    ++replayed;
  });
  EXPECT_GE(replayed, 4);
  EXPECT_GE(fallbacks, 1) << "the seed without the marker";
  EXPECT_LT(fallbacks, replayed);
}

}  // namespace
