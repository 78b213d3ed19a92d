// The system caret: drawn inverted over the window's presented pixels, placed in the caret
// window's client area, hidden and shown with a count, blinking from the message loop's deadline
// and costing an idle thread nothing when there is no blinking caret.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "port/backend/headless/headless_backend.h"
#include "port/user/message_queue.h"
#include "recorder.h"
#include "tests/support/canvas.h"
#include "tests/support/message_deadline.h"

using port::testing::Harness;
using port::user::CaretPin;

namespace {

constexpr wchar_t kCaretClass[] = L"CaretTestClass";
constexpr COLORREF kFill = RGB(0xF0, 0xE0, 0x10);
constexpr uint32_t kFillBgra = 0xFFF0E010u;
constexpr uint32_t kInvertedBgra = 0xFF0F1FEFu;

std::vector<bool> g_phases;  // caret drawn or not, sampled by a test timer

LRESULT CALLBACK CaretProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH brush = CreateSolidBrush(kFill);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, brush);
      DeleteObject(brush);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER: {
      HWND top = GetAncestor(h, GA_ROOT);
      RECT r = Harness::Backend()->CaretRect(top);
      bool drawn = !IsRectEmpty(&r);
      if (g_phases.empty() || g_phases.back() != drawn) g_phases.push_back(drawn);
      return 0;
    }
    default:
      return DefWindowProcW(h, m, w, l);
  }
}

class WmCaret : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CaretProc;
    wc.lpszClassName = kCaretClass;
    RegisterClassExW(&wc);
    top_ = CreateWindowExW(0, kCaretClass, L"", WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    ASSERT_TRUE(Harness::RunUntilIdle());
    Harness::PinCaret(CaretPin::kShown);
    g_phases.clear();
  }
  void TearDown() override {
    DestroyCaret();
    Harness::PinCaret(CaretPin::kOff);
    SetCaretBlinkTime(530);
    if (IsWindow(top_)) DestroyWindow(top_);
    Harness::RunUntilIdle();
  }
  static uint32_t At(int x, int y) { return Harness::ScreenPixel(x, y); }
  RECT Drawn() const { return Harness::Backend()->CaretRect(top_); }

  HWND top_ = nullptr;
};

TEST_F(WmCaret, DrawnInvertedWhereTheCaretIsAndOnlyWhileShown) {
  ASSERT_TRUE(CreateCaret(top_, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(5, 6));
  EXPECT_EQ(At(105, 106), kFillBgra) << "a new caret is hidden";
  ASSERT_TRUE(ShowCaret(top_));
  EXPECT_EQ(At(105, 106), kInvertedBgra);
  EXPECT_EQ(At(106, 115), kInvertedBgra);
  EXPECT_EQ(At(107, 106), kFillBgra);
  EXPECT_EQ(At(105, 116), kFillBgra);

  // Moving takes the old place back to the painted colour.
  ASSERT_TRUE(SetCaretPos(30, 20));
  EXPECT_EQ(At(105, 106), kFillBgra);
  EXPECT_EQ(At(130, 120), kInvertedBgra);

  // Repainting under a shown caret keeps it on top of the new pixels.
  InvalidateRect(top_, nullptr, TRUE);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(At(130, 120), kInvertedBgra);
  EXPECT_EQ(At(129, 120), kFillBgra);

  // Hiding counts: two hides need two shows.
  ASSERT_TRUE(HideCaret(top_));
  ASSERT_TRUE(HideCaret(nullptr));
  EXPECT_EQ(At(130, 120), kFillBgra);
  ASSERT_TRUE(ShowCaret(top_));
  EXPECT_EQ(At(130, 120), kFillBgra);
  ASSERT_TRUE(ShowCaret(top_));
  EXPECT_EQ(At(130, 120), kInvertedBgra);
  EXPECT_FALSE(ShowCaret(top_)) << "already shown";

  Harness::PinCaret(CaretPin::kHidden);
  EXPECT_EQ(At(130, 120), kFillBgra);
  Harness::PinCaret(CaretPin::kShown);
  EXPECT_EQ(At(130, 120), kInvertedBgra);

  ASSERT_TRUE(DestroyCaret());
  EXPECT_EQ(At(130, 120), kFillBgra);
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(SetCaretPos(1, 1));
}

TEST_F(WmCaret, PlacedInTheChildsClientAreaAndClippedToIt) {
  HWND child = CreateWindowExW(0, kCaretClass, L"", WS_CHILD | WS_VISIBLE, 40, 30, 50, 20, top_,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(Harness::RunUntilIdle());
  ASSERT_TRUE(CreateCaret(child, nullptr, 1, 30));
  ASSERT_TRUE(SetCaretPos(3, 4));
  ASSERT_TRUE(ShowCaret(child));
  const RECT expected{43, 34, 44, 50};  // 30 pixels tall, cut at the child's bottom edge
  const RECT drawn = Drawn();
  EXPECT_TRUE(EqualRect(&expected, &drawn));
  EXPECT_EQ(At(143, 149), kInvertedBgra);
  EXPECT_EQ(At(143, 150), kFillBgra);

  // Destroying the caret's window takes the caret away with it.
  DestroyWindow(child);
  const RECT gone = Drawn();
  EXPECT_TRUE(IsRectEmpty(&gone));
  EXPECT_FALSE(GetCaretPos(nullptr));
  EXPECT_FALSE(ShowCaret(nullptr));
}

TEST_F(WmCaret, ShownWithAWindowShownAfterIt) {
  HWND later = CreateWindowExW(0, kCaretClass, L"", WS_POPUP, 300, 300, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(later, nullptr);
  ASSERT_TRUE(CreateCaret(later, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(4, 4));
  ASSERT_TRUE(ShowCaret(later));
  ShowWindow(later, SW_SHOWNA);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(At(304, 304), kInvertedBgra);
  DestroyCaret();
  DestroyWindow(later);
}

TEST_F(WmCaret, LayeredContentDrawsItsOwnCaret) {
  HWND layered = CreateWindowExW(WS_EX_LAYERED, kCaretClass, L"", WS_POPUP | WS_VISIBLE, 300, 100,
                                 40, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(layered, nullptr);
  Canvas canvas(40, 40);
  POINT src{0, 0};
  SIZE size{40, 40};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, nullptr, &size, canvas.dc(), &src, 0, &blend,
                                  ULW_ALPHA));
  ASSERT_TRUE(CreateCaret(layered, nullptr, 1, 10));
  ASSERT_TRUE(ShowCaret(layered));
  RECT r = Harness::Backend()->CaretRect(layered);
  EXPECT_TRUE(IsRectEmpty(&r));
  DestroyCaret();
  DestroyWindow(layered);
}

TEST_F(WmCaret, BlinksAtTheBlinkTimeFromTheMessageLoop) {
  ASSERT_TRUE(CreateCaret(top_, nullptr, 2, 10));
  ASSERT_TRUE(ShowCaret(top_));
  Harness::PinCaret(CaretPin::kOff);
  ASSERT_TRUE(SetCaretBlinkTime(30));
  EXPECT_EQ(GetCaretBlinkTime(), 30u);
  SetTimer(top_, 7, 5, nullptr);  // samples the phase; the caret has no timer of its own
  const bool seen = Harness::RunUntil([] { return g_phases.size() >= 5; }, 5000);
  KillTimer(top_, 7);
  ASSERT_TRUE(seen) << "phases seen: " << g_phases.size();
  EXPECT_TRUE(g_phases[0]) << "a caret just shown is drawn first";
  for (size_t i = 1; i < g_phases.size(); ++i) EXPECT_NE(g_phases[i], g_phases[i - 1]);
}

// Counts the times the thread comes back from sleeping while it waits for one message another
// thread posts a little later.
uint64_t WakeUpsWhileWaiting(HWND window) {
  auto& q = port::user::MessageQueue::Current();
  const DWORD tid = GetWindowThreadProcessId(window, nullptr);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  // Far beyond the idle period, so it adds no wake-up unless the message is lost.
  const testsupport::MessageDeadline deadline(20000);
  const uint64_t before = q.WakeCount();
  std::thread poster([tid] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the idle period under test
    PostThreadMessageW(tid, WM_APP + 3, 0, 0);
  });
  do {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    DispatchMessageW(&msg);
  } while (msg.message != WM_APP + 3);
  poster.join();
  EXPECT_FALSE(deadline.Expired());
  return q.WakeCount() - before;
}

TEST_F(WmCaret, OnlyAShownBlinkingCaretWakesTheIdleLoop) {
  Harness::PinCaret(CaretPin::kOff);
  ASSERT_TRUE(SetCaretBlinkTime(20));
  EXPECT_EQ(WakeUpsWhileWaiting(top_), 1u) << "no caret";
  ASSERT_TRUE(CreateCaret(top_, nullptr, 2, 10));
  EXPECT_EQ(WakeUpsWhileWaiting(top_), 1u) << "a hidden caret";
  ASSERT_TRUE(ShowCaret(top_));
  Harness::PinCaret(CaretPin::kShown);
  EXPECT_EQ(WakeUpsWhileWaiting(top_), 1u) << "a pinned caret";
  Harness::PinCaret(CaretPin::kOff);
  EXPECT_GT(WakeUpsWhileWaiting(top_), 2u) << "a blinking caret";
  ASSERT_TRUE(DestroyCaret());
  EXPECT_EQ(WakeUpsWhileWaiting(top_), 1u) << "destroyed";
}

}  // namespace
