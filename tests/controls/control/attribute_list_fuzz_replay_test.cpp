// Inputs the attribute-list fuzzer keeps: the seeds and every input it once failed on must apply,
// lay out and paint without a fault, the way the fuzz target feeds them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/attribute_list_input.h"
#include "tests/support/fuzz_corpus.h"

namespace {

class AttributeListReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"AttributeListReplay";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, L"AttributeListReplay", L"", WS_POPUP, 0, 0, 100, 100, NULL,
                              NULL, NULL, NULL);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(hwnd_); }
  HWND hwnd_ = NULL;
};

TEST_F(AttributeListReplayTest, KeptInputsApplyLayOutAndPaint) {
  int replayed = 0;
  ForEachKeptInput("fuzz_attribute_list", [&](const std::vector<char>& bytes) {
    EXPECT_TRUE(fuzz_input::ApplyAttributeList(
        hwnd_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++replayed;
  });
  EXPECT_GE(replayed, 7);
}

}  // namespace
