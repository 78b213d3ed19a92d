// Inputs the HTML-text fuzzer keeps: each is measured and drawn without a fault, and reports no
// more links than the arrays it was given hold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/render_input.h"
#include "tests/support/fuzz_corpus.h"

namespace {

TEST(HtmlFuzzReplay, KeptInputsDrawWithinTheirArrays) {
  ::setenv("LATTICE_BACKEND", "headless", 1);
  Lattice::CPaintManagerUI manager;
  ASSERT_TRUE(fuzz_input::AddFuzzImage(manager));
  int replayed = 0;
  int links = 0;
  ForEachKeptInput("fuzz_html_text", [&](const std::vector<char>& bytes) {
    const fuzz_input::HtmlRun run = fuzz_input::DrawHtml(
        manager, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_GE(run.links, 0);
    EXPECT_LE(run.links, 4);
    links += run.links;
    ++replayed;
  });
  EXPECT_GE(replayed, 5);
  EXPECT_GE(links, 2) << "the link seed's two links";
}

}  // namespace
