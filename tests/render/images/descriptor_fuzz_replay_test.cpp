// Inputs the image-descriptor fuzzer keeps: each parses and draws without a fault, and the seeds
// that name the known image at its own size draw it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/render_input.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(DescriptorFuzzReplay, KeptInputsParseAndDraw) {
  ::setenv("LATTICE_BACKEND", "headless", 1);
  Lattice::CPaintManagerUI manager;
  ASSERT_TRUE(fuzz_input::AddFuzzImage(manager));
  int replayed = 0;
  int drawn = 0;
  ForEachKeptInput("fuzz_image_descriptor", [&](const std::vector<char>& bytes) {
    const fuzz_input::DescriptorRun run = fuzz_input::DrawDescriptor(
        manager, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    drawn += run.drawn ? 1 : 0;
    ++replayed;
  });
  EXPECT_GE(replayed, 6);
  EXPECT_GE(drawn, 5) << "every seed but the one asking for a 64 x 20 variant";
}

}  // namespace
