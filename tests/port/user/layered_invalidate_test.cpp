// A window shown through UpdateLayeredWindow is never asked to paint by the system, but the
// program's own InvalidateRect still brings it a WM_PAINT (how a layered window redraws itself).
#include <gtest/gtest.h>

#include "port/testing/harness.h"
#include "port/win32.h"
#include "tests/support/canvas.h"

using port::testing::Harness;

namespace {

int g_paints = 0;

LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST(LayeredInvalidate, OnlyTheProgramsOwnRequestsRepaintLayeredContent) {
  ASSERT_NE(Harness::Backend(), nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = L"LayeredInvalidateTest";
  RegisterClassW(&wc);
  HWND h = CreateWindowExW(WS_EX_LAYERED, wc.lpszClassName, L"", WS_POPUP, 0, 0, 4, 4, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  Canvas picture(4, 4);
  ASSERT_TRUE(picture.ok());
  POINT dst{10, 10}, src{0, 0};
  SIZE size{4, 4};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, &dst, &size, picture.dc(), &src, 0, &blend, ULW_ALPHA));
  ShowWindow(h, SW_SHOWNA);
  SetWindowPos(h, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_paints, 0);

  RECT part{1, 1, 3, 3};
  ASSERT_TRUE(InvalidateRect(h, &part, FALSE));
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_paints, 1);
  DestroyWindow(h);
}

}  // namespace
