// Off-screen pictures of a control, with and without a filter colour.
#include <gtest/gtest.h>

#include "tests/render/render_test_util.h"
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CRenderEngine;

// Reads one 32-bit pixel straight from the DIB section's bits. GdiFlush makes queued GDI drawing
// land before the read. Example for an 8-row bitmap: y = 0 maps to stored row 7, index 7 * 8 + x.
uint32_t PixelOf(HBITMAP bmp, int x, int y) {
  BITMAP bm = {};
  EXPECT_NE(::GetObjectW(bmp, sizeof(bm), &bm), 0);
  ::GdiFlush();
  // rows are bottom-up
  return static_cast<const uint32_t*>(bm.bmBits)[(bm.bmHeight - 1 - y) * bm.bmWidth + x];
}

// The control spans 4..12 and the cut rectangle 2..10, so the bitmap is 8 x 8 with its origin at
// (2,2). The control's top-left lands at local (2,2), local (0,0) lies outside it, and local (7,7)
// is canvas (9,9), still inside.
TEST(GenerateBitmap, CutsTheControlsPictureToTheRectangle) {
  Lattice::CPaintManagerUI pm;
  Lattice::CControlUI control;
  control.SetBkColor(0xFFFF0000);
  control.SetPos(RECT{4, 4, 12, 12}, false);
  HBITMAP plain = CRenderEngine::GenerateBitmap(&pm, &control, RECT{2, 2, 10, 10});
  ASSERT_NE(plain, nullptr);
  BITMAP bm = {};
  ::GetObjectW(plain, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 8);
  EXPECT_EQ(PixelOf(plain, 0, 0), 0u);  // outside the control
  EXPECT_EQ(PixelOf(plain, 2, 2), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(plain, 7, 7), 0xFFFF0000u);
  ::DeleteObject(plain);

  // With a filter colour the test expects that colour everywhere: at a pixel outside the control
  // and at one that was red without the filter.
  HBITMAP filtered = CRenderEngine::GenerateBitmap(&pm, &control, RECT{2, 2, 10, 10}, 0xFF0000FF);
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(PixelOf(filtered, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(filtered, 5, 5), 0xFF0000FFu);
  ::DeleteObject(filtered);

  // A null control gives no bitmap. The overload without a control needs the manager's root, and a
  // fresh manager has none.
  EXPECT_EQ(CRenderEngine::GenerateBitmap(&pm, nullptr, RECT{0, 0, 4, 4}), nullptr);
  EXPECT_EQ(CRenderEngine::GenerateBitmap(&pm, RECT{0, 0, 4, 4}), nullptr);  // no root
}

}  // namespace
