// Inputs the settings-file and registry-hive fuzzers keep: each is read without a fault, the
// installer's value is written over it and reads back, and nothing else changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/profile_input.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_prefix.h"

namespace {

class RecordsFuzzReplayTest : public TempPrefixTest {};

TEST_F(RecordsFuzzReplayTest, SettingsFilesKeepOtherValues) {
  int replayed = 0;
  ForEachKeptInput("fuzz_ini", [&](const std::vector<char>& bytes) {
    const fuzz_input::ProfileRun run = fuzz_input::EditProfile(
        Prefix(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(run.readBack);
    EXPECT_TRUE(run.othersKept);
    ++replayed;
  });
  EXPECT_GE(replayed, 2);
}

TEST_F(RecordsFuzzReplayTest, HivesReadBackToThemselves) {
  int replayed = 0;
  ForEachKeptInput("fuzz_registry_hive", [&](const std::vector<char>& bytes) {
    const fuzz_input::HiveRun run = fuzz_input::EditHive(
        Prefix(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(run.stable);
    EXPECT_TRUE(run.readBack);
    ++replayed;
  });
  EXPECT_GE(replayed, 2);
}

}  // namespace
