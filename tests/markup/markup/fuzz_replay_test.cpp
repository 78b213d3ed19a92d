// Inputs the markup fuzzer keeps: the seeds and every crash it once found must build without a
// fault, the same way the fuzz target feeds them.
#include <vector>

#include "tests/fuzz/builder_input.h"
#include "tests/markup/builder_fixture.h"
#include "tests/support/fuzz_corpus.h"

namespace builder_test {
namespace {

class FuzzReplayTest : public BuilderFixture {};

TEST_F(FuzzReplayTest, KeptInputsBuildWithoutFaults) {
  int replayed = 0;
  ForEachKeptInput("fuzz_builder", [&](const std::vector<char>& bytes) {
    const fuzz_input::BuildResult result =
        fuzz_input::BuildMarkup(hwnd_, bytes.data(), bytes.size());
    if (!result.loaded) return;
    if (result.built) {
      EXPECT_TRUE(result.initialised);
    }
    ++replayed;
  });
  EXPECT_GE(replayed, 2);
}

}  // namespace
}  // namespace builder_test
