// Inputs the rich-text fuzzer keeps: the seeds and every fault it once found must run through
// the services without a fault and with the selection inside the text, as the fuzz target runs
// them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/fuzz/richedit_input.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(RichEditFuzzReplay, KeptInputsRunClean) {
  int replayed = 0;
  ForEachKeptInput("fuzz_richedit", [&](const std::vector<char>& bytes) {
    EXPECT_TRUE(fuzz_input::DriveRichEdit(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size()));
    ++replayed;
  });
  EXPECT_GE(replayed, 3);
}

}  // namespace
