// The shadow tests' window: a popup with a paint manager whose shadow a test sets up, and the
// small helpers the tests share (the main window's settings, premultiplied shades, rectangles).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/support/host_window.h"
#include "ui/controls/layouts.h"
#include "ui/host/shadow.h"
#include "ui/host/shadow_painter.h"

namespace Lattice::shadow_test {

using port::testing::Harness;


// The main window's shadow: size 5, sharpness 5, darkness 122, colour 0xCCCCCC.
inline void MainWindowShadow(CShadowUI& s) {
  s.SetSize(5);
  s.SetSharpness(5);
  s.SetDarkness(122);
  s.SetColor(0xCCCCCC);
}

// Premultiplied colour at `alpha`, as the picture stores it.
inline DWORD Shade(DWORD rgb, DWORD alpha) {
  auto channel = [&](int shift) { return ((rgb >> shift) & 0xFF) * alpha / 255 << shift; };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

inline RECT WindowRect(HWND hwnd) {
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  return rc;
}

inline ::testing::AssertionResult IsRect(const RECT& want, const RECT& got) {
  if (::EqualRect(&want, &got)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rect " << got.left << "," << got.top << "," << got.right << "," << got.bottom
         << ", want " << want.left << "," << want.top << "," << want.right << "," << want.bottom;
}
#define EXPECT_RECT(l, t, r, b, rc) EXPECT_TRUE(IsRect(RECT{l, t, r, b}, rc))

// A window of a class with the default procedure only.
inline HWND PlainWindow(DWORD style, RECT rc) {
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"ShadowPlainWindow";
    return ::RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return ::CreateWindowExW(0, L"ShadowPlainWindow", L"", style, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, NULL, NULL, NULL, NULL);
}

// A shown popup with the shadow a test sets up.
class ShadowWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("LATTICE_BACKEND", "headless", 1); }
  void SetUp() override { ASSERT_NE(nullptr, Harness::Backend()); }

  // A popup at `rc` whose shadow `setup` configures before the tree is attached; shown unless
  // `show` is false. A region, when given, is set before the shadow exists.
  void Open(const std::function<void(CShadowUI&)>& setup, RECT rc = {100, 100, 700, 500},
            bool show = true, HRGN region = NULL) {
    ASSERT_NE(nullptr, wnd.Create(NULL, L"shadowed", WS_POPUP, 0, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top));
    if (region != NULL) ::SetWindowRgn(wnd, region, FALSE);
    shadow().ShowShadow(true);
    setup(shadow());
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFF2040A0);
    ASSERT_TRUE(wnd.pm.AttachDialog(root));
    if (show) wnd.ShowWindow(true, false);
    test::RunUntilIdle();
  }
  CShadowUI& shadow() { return *wnd.pm.GetShadow(); }
  HWND ShadowWnd() { return shadow().GetHWND(); }

  // The picture the painter makes for the parent as it is now.
  std::vector<uint32_t> Expected(const TShadowParams& params) {
    const RECT rc = WindowRect(wnd);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const bool has = ::GetWindowRgn(wnd, region) != ERROR;
    const auto outline = CShadowPainter::ScanOutline(has ? region : NULL, w, h);
    ::DeleteObject(region);
    const SIZE size = CShadowPainter::PictureSize(w, h, params.size);
    std::vector<DWORD> bottomUp(static_cast<size_t>(size.cx) * size.cy, 0);
    CShadowPainter::Paint(bottomUp.data(), w, outline, params);
    std::vector<uint32_t> topDown(bottomUp.size());
    for (int y = 0; y < size.cy; ++y) {
      std::copy_n(&bottomUp[static_cast<size_t>(size.cy - 1 - y) * size.cx], size.cx,
                  &topDown[static_cast<size_t>(y) * size.cx]);
    }
    return topDown;
  }
  std::vector<uint32_t> ShadowPixels(int* width = nullptr, int* height = nullptr) {
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    Harness::WindowPixels(ShadowWnd(), &pixels, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return pixels;
  }

  test::HostWnd wnd;
};

}  // namespace Lattice::shadow_test
