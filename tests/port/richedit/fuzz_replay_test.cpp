// Inputs the rich-text fuzzer keeps: the seeds and every fault it once found must run through
// the services without a fault and with the selection inside the text, as the fuzz target runs
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/richedit_input.h"

namespace {

TEST(RichEditFuzzReplay, KeptInputsRunClean) {
  const std::filesystem::path root = std::filesystem::path(LATTICE_SOURCE_DIR) / "tests/fuzz";
  int replayed = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    const auto dir = root / kind / "fuzz_richedit";
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      EXPECT_TRUE(fuzz_input::DriveRichEdit(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size()));
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 3);
}

}  // namespace
