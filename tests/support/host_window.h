// A headless popup window whose messages go through its paint manager first, and the message
// loop step the tests run (the manager's translate step, then dispatch, until idle).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "port/testing/harness.h"
#include "tests/support/host_wnd.h"
#include "ui/host/paint_manager.h"

namespace Lattice::test {

inline void RunUntilIdle() {
  ASSERT_TRUE(port::testing::Harness::RunUntilIdle(
      5000, [](MSG& msg) { return CPaintManagerUI::TranslateMessage(&msg); }));
}

// One pixel of a window's surface as 0xAARRGGBB (premultiplied), or 0 when unreadable.
inline uint32_t WindowPixel(HWND hwnd, int x, int y) {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  if (!port::testing::Harness::WindowPixels(hwnd, &pixels, &width, &height)) return 0;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * width + x];
}

}  // namespace Lattice::test
