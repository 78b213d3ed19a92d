// Update regions, WM_PAINT coalescing and the way painted pixels reach the headless screen.
#include <gtest/gtest.h>

#include "port/backend/headless/headless_backend.h"
#include "recorder.h"
#include "tests/support/canvas.h"

using port::testing::Harness;
using port::backend::HeadlessBackend;

namespace {

constexpr wchar_t kPaintClass[] = L"PaintTestClass";

// Shared record of what PaintProc did. SetUp resets it, and tests reset it again to ignore the
// first paint. fill is the colour each paint spreads over the whole client area.
struct PaintLog {
  int paints = 0;
  int erases = 0;
  RECT last{};
  COLORREF fill = RGB(200, 30, 40);
};
PaintLog g_log;

// Window procedure for the paint tests: counts paints and erases and records the rectangle each
// paint was asked for.
LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      ++g_log.paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // Records only the requested update rectangle, while the fill below covers the whole client
      // area; tests compare ps.rcPaint, and the screen shows the full fill.
      g_log.last = ps.rcPaint;
      HBRUSH brush = CreateSolidBrush(g_log.fill);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, brush);
      // Deleted on every paint so painting leaves the live GDI object count unchanged.
      DeleteObject(brush);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, though nothing is drawn here.
      ++g_log.erases;
      return 1;
    default:
      return DefWindowProcW(h, m, w, l);
  }
}

// BGRA as the screen composite holds it.
uint32_t Bgra(COLORREF c) {
  // A COLORREF holds red in its low byte. This moves red to bits 16-23 and blue to bits 0-7 and
  // sets alpha to 0xFF, so RGB(10, 200, 30) gives 0xFF0AC81E.
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Same cleanup as the message-sequence fixture, but it uses PaintProc's class and starts each test
// with a fresh PaintLog.
class WmPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = kPaintClass;
    RegisterClassExW(&wc);
    g_log = PaintLog{};
  }
  void TearDown() override {
    for (HWND h : made_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Harness::RunUntilIdle();
  }
  // Top-level window of the paint class; w and h give the full window size.
  HWND Make(DWORD style, DWORD ex, int x, int y, int w, int h) {
    HWND hwnd = CreateWindowExW(ex, kPaintClass, L"", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    made_.push_back(hwnd);
    return hwnd;
  }
  std::vector<HWND> made_;
};

TEST_F(WmPaint, ManyInvalidationsGiveOnePaintOfTheirUnion) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 400, 300);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_log.paints, 1);
  EXPECT_EQ(g_log.erases, 1);  // the first paint after showing erases
  // Reset after the first paint so only the invalidations below are counted.
  g_log = PaintLog{};
  for (int i = 0; i < 100; ++i) {
    // Left runs 10..109 and right 30..129, while top cycles 20..26 and bottom 40..46, so the union
    // is {10, 20, 129, 46}.
    RECT r{10 + i, 20 + (i % 7), 30 + i, 40 + (i % 7)};
    InvalidateRect(h, &r, FALSE);
  }
  RECT update;
  // The update region exists before the queue runs: invalidation only marks it, and WM_PAINT comes
  // later.
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  ASSERT_TRUE(Harness::RunUntilIdle());
  // All 100 invalidations coalesce into one WM_PAINT, and none asked for erasing.
  EXPECT_EQ(g_log.paints, 1);
  EXPECT_EQ(g_log.erases, 0);
  RECT expected{10, 20, 129, 46};
  EXPECT_TRUE(EqualRect(&g_log.last, &expected))
      << g_log.last.left << "," << g_log.last.top << "," << g_log.last.right << "," << g_log.last.bottom;
  // BeginPaint and EndPaint validated the region, so nothing is left to paint.
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
}

TEST_F(WmPaint, ValidatedOrHiddenWindowsAreNotPainted) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  g_log = PaintLog{};
  InvalidateRect(h, nullptr, TRUE);
  // Validating everything before the queue runs cancels the pending paint.
  ValidateRect(h, nullptr);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_log.paints, 0);

  // A partly validated region keeps the rest.
  RECT a{0, 0, 100, 100};
  RECT top_half{0, 0, 100, 50};
  InvalidateRect(h, &a, FALSE);
  ValidateRect(h, &top_half);
  RECT left;
  ASSERT_TRUE(GetUpdateRect(h, &left, FALSE));
  RECT bottom{0, 50, 100, 100};
  EXPECT_TRUE(EqualRect(&left, &bottom));
  // Clears the remaining bottom half so it isn't painted later.
  ValidateRect(h, nullptr);

  ShowWindow(h, SW_HIDE);
  // Invalidating a hidden window leads to no paint.
  InvalidateRect(h, nullptr, TRUE);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_log.paints, 0);
  ShowWindow(h, SW_SHOWNA);  // showing repaints everything
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_log.paints, 1);
  RECT all{0, 0, 200, 200};
  EXPECT_TRUE(EqualRect(&g_log.last, &all));
}

TEST_F(WmPaint, PaintedPixelsReachTheScreenInZOrder) {
  // The fill colour is read when a paint happens, so it is set before each window's first paint.
  g_log.fill = RGB(10, 200, 30);
  HWND below = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  g_log.fill = RGB(250, 250, 0);
  HWND above = Make(WS_POPUP | WS_VISIBLE, 0, 200, 200, 200, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // below covers the screen from 100 to 300 and above from 200 to 400. (150,150) lies only in
  // below, (250,250) lies in both and shows above, and (50,50) lies in neither.
  EXPECT_EQ(Harness::ScreenPixel(150, 150), Bgra(RGB(10, 200, 30)));
  EXPECT_EQ(Harness::ScreenPixel(250, 250), Bgra(RGB(250, 250, 0)));
  EXPECT_EQ(Harness::ScreenPixel(50, 50), HeadlessBackend::kDesktopColor);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // WindowPixels reads the window's own surface, here 200 pixels wide.
  ASSERT_TRUE(Harness::WindowPixels(above, &px, &w, &h));
  EXPECT_EQ(w, 200);
  // Alpha is forced to 0xFF so only the colour channels of the centre pixel are compared.
  EXPECT_EQ(px[static_cast<size_t>(h / 2) * w + w / 2] | 0xFF000000u, Bgra(RGB(250, 250, 0)));
  // Activating the lower window raises it.
  SetActiveWindow(below);
  // The composite shows the new stacking at once, without running the queue.
  EXPECT_EQ(Harness::ScreenPixel(250, 250), Bgra(RGB(10, 200, 30)));
}

TEST_F(WmPaint, WindowRegionClipsWhatIsShownAndHit) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // The region is in window coordinates: the left half of the 200-wide window, which is screen x
  // 100..200.
  ASSERT_NE(SetWindowRgn(h, CreateRectRgn(0, 0, 100, 200), TRUE), 0);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(Harness::ScreenPixel(150, 150), Bgra(g_log.fill));
  EXPECT_EQ(Harness::ScreenPixel(250, 150), HeadlessBackend::kDesktopColor);
  // Hit-testing follows the region too, so the cut-away right half finds no window.
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), h);
  EXPECT_EQ(WindowFromPoint(POINT{250, 150}), nullptr);
  // GetWindowRgn copies into an existing region, so an empty one is made first and deleted
  // afterwards.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(h, copy), 0);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 100);
  DeleteObject(copy);
  // Rounded corners: the very corner is cut away, the middle of an edge is kept.
  ASSERT_NE(SetWindowRgn(h, CreateRoundRectRgn(0, 0, 201, 201, 20, 20), TRUE), 0);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // (100,100) is the window's top-left corner, cut away by the rounding; (200,100) is the middle
  // of the top edge.
  EXPECT_EQ(Harness::ScreenPixel(100, 100), HeadlessBackend::kDesktopColor);
  EXPECT_EQ(Harness::ScreenPixel(200, 100), Bgra(g_log.fill));
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{200, 100}), h);
}

TEST_F(WmPaint, LayeredWindowIsBlendedOverWhatIsBelow) {
  // A 4x4 layered, click-through tool window at (300,300), hidden until UpdateLayeredWindow has
  // given it content.
  HWND h = Make(WS_POPUP, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, 300, 300, 4, 4);
  Canvas picture(4, 4);
  ASSERT_TRUE(picture.ok());
  picture.Fill(0x80000000u);  // black at half opacity (premultiplied)
  POINT dst{300, 300}, src{0, 0};
  SIZE size{4, 4};
  // AC_SRC_ALPHA with a constant alpha of 255 blends with each pixel's own alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, &dst, &size, picture.dc(), &src, 0, &blend, ULW_ALPHA));
  ShowWindow(h, SW_SHOWNA);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(g_log.paints, 0);  // layered content is never asked for
  uint32_t d = HeadlessBackend::kDesktopColor;
  // Black at alpha 0x80 keeps 255 - 128 = 127 parts of each desktop channel, rounded; a channel of
  // 255 becomes (255*127+127)/255 = 127.
  auto half = [](uint32_t c, int shift) { return ((((c >> shift) & 0xFF) * 127 + 127) / 255) << shift; };
  uint32_t expect = 0xFF000000u | half(d, 16) | half(d, 8) | half(d, 0);
  EXPECT_EQ(Harness::ScreenPixel(301, 301), expect);
  // Click-through: the pointer finds what is below.
  EXPECT_EQ(WindowFromPoint(POINT{301, 301}), nullptr);
}

TEST_F(WmPaint, OwnedShadowCanSitDirectlyBehindItsOwner) {
  g_log.fill = RGB(1, 2, 3);
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 200, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // A zero-size layered window owned by owner; its size and position come from
  // UpdateLayeredWindow.
  HWND shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kPaintClass, L"", WS_POPUP, 0, 0, 0, 0,
                                owner, nullptr, nullptr, nullptr);
  made_.push_back(shadow);
  // An opaque black picture one pixel larger than the owner on every side.
  Canvas picture(202, 202);
  ASSERT_TRUE(picture.ok());
  picture.Fill(0xFF000000u);
  // Placed at (99, 99), one pixel up and left of the owner at (100, 100).
  POINT dst{99, 99}, src{0, 0};
  SIZE size{202, 202};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(
      UpdateLayeredWindow(shadow, nullptr, &dst, &size, picture.dc(), &src, 0, &blend, ULW_ALPHA));
  ShowWindow(shadow, SW_SHOWNA);
  // Inserting the shadow after its owner in z-order puts it directly behind; SWP_NOACTIVATE keeps
  // the owner active.
  SetWindowPos(shadow, owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), shadow);
  EXPECT_EQ(Harness::ScreenPixel(150, 150), Bgra(RGB(1, 2, 3)));  // the owner covers it
  EXPECT_EQ(Harness::ScreenPixel(99, 99), 0xFF000000u);            // the rim shows
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WmPaint, DcKeptFromGetDcStillShowsAfterAResize) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 100, 100, 100, 100);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // The DC is taken while the window is still 100x100.
  HDC kept = GetDC(h);
  ASSERT_NE(kept, nullptr);
  SetWindowPos(h, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Validated so no WM_PAINT paints over the blue fill.
  ValidateRect(h, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{0, 0, 300, 300};
  FillRect(kept, &r, blue);
  DeleteObject(blue);
  ReleaseDC(h, kept);
  // Screen (350, 350) is client (250, 250), which is inside the window only after the resize, so
  // the kept DC has followed the new size.
  EXPECT_EQ(Harness::ScreenPixel(350, 350), Bgra(RGB(0, 0, 255)));
}

}  // namespace

// The journal names each window once, when its first pixels reach its visible surface: a window
// painted while hidden is named only when shown, and later paints add nothing.
TEST_F(WmPaint, FirstPresentOfEachWindowIsJournalledOnce) {
  // The old journal is removed first so only lines from this test are read.
  const std::string path = std::string(LATTICE_BINARY_DIR) + "/first-present-journal.txt";
  std::remove(path.c_str());
  setenv("LATTICE_JOURNAL", path.c_str(), 1);
  HWND shown = Make(WS_POPUP | WS_VISIBLE, 0, 10, 10, 50, 50);
  SetWindowTextW(shown, L"shown");
  HWND hidden = Make(WS_POPUP, 0, 100, 10, 50, 50);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // RDW_UPDATENOW paints the hidden window at once, but the journal stays silent about it until it
  // is shown.
  RedrawWindow(hidden, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // A further paint of the window already shown adds no line.
  InvalidateRect(shown, nullptr, TRUE);
  ASSERT_TRUE(Harness::RunUntilIdle());
  const auto before = Harness::Journal();
  ShowWindow(hidden, SW_SHOWNA);
  ASSERT_TRUE(Harness::RunUntilIdle());
  const auto after = Harness::Journal();
  unsetenv("LATTICE_JOURNAL");
  const std::vector<std::vector<std::wstring>> first = {{L"FirstPresent", kPaintClass, L""}};
  const std::vector<std::wstring> shownLine = {L"FirstPresent", kPaintClass, L"shown"};
  // At this point the journal holds only the shown window, named with its title.
  ASSERT_EQ(1u, before.size());
  EXPECT_EQ(shownLine, before[0]);
  ASSERT_EQ(2u, after.size());
  // Once shown, the hidden window's line comes second, with the empty title it was created with.
  EXPECT_EQ(first[0], after[1]);
}
