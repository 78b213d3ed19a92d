// Inputs the shadow fuzzer keeps: the seeds and every input it once failed on must paint in
// bounds and keep the picture's properties, the same way the fuzz target runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/shadow_input.h"

namespace {

TEST(ShadowFuzzReplay, KeptInputsPaintInBounds) {
  const std::filesystem::path root = std::filesystem::path(LATTICE_SOURCE_DIR) / "tests/fuzz";
  int replayed = 0;
  int painted = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    const auto dir = root / kind / "fuzz_shadow";
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      const fuzz_input::ShadowRun run = fuzz_input::RunShadowCase(bytes.data(), bytes.size());
      EXPECT_TRUE(run.valid);
      painted += run.painted;
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 4);
  EXPECT_GE(painted, 2) << "the seeds reach the painter";
}

}  // namespace
