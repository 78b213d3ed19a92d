// Inputs the markup fuzzer keeps: the seeds and every crash it once found must build without a
// fault, the same way the fuzz target feeds them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/markup/builder_fixture.h"
#include "tests/fuzz/builder_input.h"

namespace builder_test {
namespace {

class FuzzReplayTest : public BuilderFixture {};

TEST_F(FuzzReplayTest, KeptInputsBuildWithoutFaults) {
  const std::filesystem::path root = std::filesystem::path(LATTICE_SOURCE_DIR) / "tests/fuzz";
  int replayed = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    const auto dir = root / kind / "fuzz_builder";
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      const fuzz_input::BuildResult result =
          fuzz_input::BuildMarkup(hwnd_, bytes.data(), bytes.size());
      if (!result.loaded) continue;
      if (result.built) {
        EXPECT_TRUE(result.initialised);
      }
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 2);
}

}  // namespace
}  // namespace builder_test
