// Mouse and keyboard input through the headless backend: hit testing, activation by click,
// double clicks, capture, hover and leave, caption drags, keys and characters, queue priorities.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "port/backend/headless/headless_backend.h"
#include "recorder.h"

using port::testing::Harness;
using port::backend::MouseButton;
using test::CheckSequence;
using test::Recorder;

namespace {

constexpr wchar_t kPlain[] = L"InputPlain";
constexpr wchar_t kDbl[] = L"InputDblClk";
constexpr wchar_t kCaption[] = L"InputCaption";

// WM_NCHITTEST carries screen coordinates, hence the conversion; every other message and hit test
// goes to the recording procedure.
LRESULT CALLBACK CaptionProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCHITTEST) {
    // The top 30 pixels act as a caption, like a skinned frame window.
    POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    ScreenToClient(h, &p);
    if (p.y >= 0 && p.y < 30) return HTCAPTION;
  }
  return test::RecordingProc(h, m, w, l);
}

class WmInput : public ::testing::Test {
 protected:
  // The pointer is parked where no test window lies, so positions left from earlier tests produce
  // no moves or leaves.
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    test::RegisterRecordingClass(kPlain);
    test::RegisterRecordingClass(kDbl, CS_DBLCLKS);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CaptionProc;
    wc.lpszClassName = kCaption;
    RegisterClassExW(&wc);
    // Park the pointer on the empty desktop.
    Harness::MouseMove(1800, 1000);
    Harness::RunUntilIdle();
    Recorder::Get().Clear();
  }
  void TearDown() override {
    ReleaseCapture();
    for (HWND h : made_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Harness::MouseMove(1800, 1000);
    Harness::RunUntilIdle();
  }
  // Each window is a 200x150 popup; the recorder is cleared after the first paint, so only the
  // test's own messages remain.
  HWND Make(const wchar_t* cls, int x, int y, HWND owner = nullptr) {
    HWND h = CreateWindowExW(0, cls, L"", WS_POPUP | WS_VISIBLE, x, y, 200, 150, owner, nullptr,
                             nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    made_.push_back(h);
    Harness::RunUntilIdle();  // first paint
    Recorder::Get().Clear();
    return h;
  }
  // Inclusive range; WM_MOUSEMOVE..WM_LBUTTONUP covers moves, left downs and left ups.
  static std::vector<test::Seen> Of(HWND h, UINT first, UINT last) {
    std::vector<test::Seen> out;
    for (const auto& s : Recorder::Get().seen) {
      if (s.hwnd == h && s.msg >= first && s.msg <= last) out.push_back(s);
    }
    return out;
  }
  std::vector<HWND> made_;
};

TEST_F(WmInput, DoubleClickNeedsClassStyleTimeAndPlace) {
  struct Case {
    const char* name;
    const wchar_t* cls;
    DWORD gap_ms;
    int dx;
    UINT second;
  } cases[] = {
      {"quick, same place", kDbl, 0, 0, WM_LBUTTONDBLCLK},
      {"too slow", kDbl, 600, 0, WM_LBUTTONDOWN},
      {"moved too far", kDbl, 0, 10, WM_LBUTTONDOWN},
      {"class without CS_DBLCLKS", kPlain, 0, 0, WM_LBUTTONDOWN},
  };
  // A window at (100,100) sees the click at (150,150) as client (50,50); the range below also
  // takes in WM_LBUTTONUP, so the four entries are down, up, second press, up.
  for (const Case& c : cases) {
    HWND h = Make(c.cls, 100, 100);
    Recorder::Get().Clear();
    Harness::Click(150, 150);
    // The clock is advanced instead of sleeping, so the 600 ms case falls outside the double-click
    // time deterministically.
    Harness::AdvanceClock(c.gap_ms);
    Harness::Click(150 + c.dx, 150);
    ASSERT_TRUE(Harness::RunUntilIdle());
    auto downs = Of(h, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK);
    ASSERT_EQ(downs.size(), 4u) << c.name;
    EXPECT_EQ(downs[0].msg, static_cast<UINT>(WM_LBUTTONDOWN)) << c.name;
    EXPECT_EQ(downs[2].msg, c.second) << c.name;
    // Client x is 50 + dx, so the moved case lands at client x 60.
    EXPECT_EQ(downs[2].lparam, MAKELPARAM(50 + c.dx, 50)) << c.name;
    DestroyWindow(h);
  }
}

TEST_F(WmInput, ThirdClickStartsOver) {
  HWND h = Make(kDbl, 100, 100);
  Harness::Click(150, 150);
  Harness::Click(150, 150);
  // After a double click the count starts over, so the third click is a plain down again.
  Harness::Click(150, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  auto downs = Of(h, WM_LBUTTONDOWN, WM_LBUTTONDOWN);
  EXPECT_EQ(downs.size(), 2u);  // first and third; the second was a double click
  EXPECT_EQ(Of(h, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(WmInput, ClickOnInactiveWindowActivatesBeforeTheButtonMessage) {
  HWND a = Make(kPlain, 100, 100);
  HWND b = Make(kPlain, 400, 100);
  ASSERT_EQ(GetActiveWindow(), b);
  Recorder::Get().Clear();
  Harness::Click(150, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(GetActiveWindow(), a);
  // Indices refer to {a, b}: a is activated and b deactivated, and focus moves from b to a, all
  // before a sees WM_LBUTTONDOWN.
  CheckSequence({{WM_MOUSEMOVE, 0},
                 {WM_MOUSEACTIVATE, 0},
                 {WM_NCACTIVATE, 1},
                 {WM_ACTIVATE, 1},
                 {WM_NCACTIVATE, 0},
                 {WM_ACTIVATE, 0},
                 {WM_KILLFOCUS, 1},
                 {WM_SETFOCUS, 0},
                 {WM_LBUTTONDOWN, 0},
                 {WM_LBUTTONUP, 0}},
                {a, b}, "click activation");
  for (const auto& s : Recorder::Get().seen) {
    if (s.msg == WM_ACTIVATE && s.hwnd == a) {
      // The low word of wparam reports activation by a mouse click.
      EXPECT_EQ(LOWORD(s.wparam), WA_CLICKACTIVE);
    }
  }
}

TEST_F(WmInput, DisabledOwnerGetsNoMouseAndBringsItsPopupForward) {
  HWND owner = Make(kPlain, 100, 100);
  HWND box = Make(kPlain, 120, 400, owner);
  HWND other = Make(kPlain, 600, 100);
  EnableWindow(owner, FALSE);
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder::Get().Clear();
  // (150,150) lies on the disabled owner; the click activates its owned popup instead.
  Harness::Click(150, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_TRUE(Of(owner, WM_MOUSEFIRST, WM_MOUSELAST).empty());
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(GetFocus(), box);
}

TEST_F(WmInput, CaptureGetsMouseOutsideTheWindow) {
  HWND h = Make(kPlain, 100, 100);
  // (900,900) is outside the window, so without capture it gets no move.
  Harness::MouseMove(900, 900);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_TRUE(Of(h, WM_MOUSEMOVE, WM_MOUSEMOVE).empty());

  EXPECT_EQ(SetCapture(h), nullptr);
  EXPECT_EQ(GetCapture(), h);
  Harness::MouseMove(900, 800);
  Harness::MouseUp(900, 800);
  ASSERT_TRUE(Harness::RunUntilIdle());
  auto moves = Of(h, WM_MOUSEMOVE, WM_LBUTTONUP);
  ASSERT_EQ(moves.size(), 2u);
  // Screen (900,800) minus the window origin (100,100) gives client (800,700).
  EXPECT_EQ(moves[0].lparam, MAKELPARAM(800, 700));  // client coordinates, far outside
  EXPECT_EQ(moves[1].msg, static_cast<UINT>(WM_LBUTTONUP));

  Recorder::Get().Clear();
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The window losing capture receives WM_CAPTURECHANGED.
  CheckSequence({{WM_CAPTURECHANGED}}, {h}, "release capture");
}

TEST_F(WmInput, HoverAfterTheDelayAndLeaveWhenThePointerGoes) {
  HWND h = Make(kPlain, 100, 100);
  Harness::MouseMove(150, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // Hover time of 30 ms; the loop below waits up to 3000 ms for it.
  TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, h, 30};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  Recorder::Get().Clear();
  ASSERT_TRUE(Harness::RunUntil([&] { return !Of(h, WM_MOUSEHOVER, WM_MOUSEHOVER).empty(); }, 3000));
  EXPECT_EQ(Of(h, WM_MOUSEHOVER, WM_MOUSEHOVER)[0].lparam, MAKELPARAM(50, 50));
  // Hover is reported once per request; leave is still armed.
  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
  TrackMouseEvent(&query);
  // After reporting hover, TME_QUERY shows only TME_LEAVE still armed.
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE));

  Harness::MouseMove(900, 900);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(Of(h, WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
  // Asking while the pointer is elsewhere reports the leave at once.
  Recorder::Get().Clear();
  // Asking for leave tracking while the pointer is already outside posts WM_MOUSELEAVE straight
  // away.
  TRACKMOUSEEVENT again{sizeof again, TME_LEAVE, h, 0};
  TrackMouseEvent(&again);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(Of(h, WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(WmInput, LeaveWhenMovingToAnotherWindow) {
  HWND a = Make(kPlain, 100, 100);
  HWND b = Make(kPlain, 300, 100);
  Harness::MouseMove(150, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
  TrackMouseEvent(&tme);
  Recorder::Get().Clear();
  Harness::MouseMove(350, 150);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // a's leave arrives before b's first move.
  CheckSequence({{WM_MOUSELEAVE, 0}, {WM_MOUSEMOVE, 1}}, {a, b}, "leave to other window");
}

TEST_F(WmInput, CaptionDragMovesTheWindow) {
  HWND h = Make(kCaption, 100, 100);
  Recorder::Get().Clear();
  // Client y 10 is inside the 30-pixel caption band, so the press starts a move.
  Harness::MouseMove(150, 110);
  Harness::MouseDown(150, 110);
  ASSERT_TRUE(Harness::RunUntilIdle());
  Harness::MouseMove(200, 140);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // The pointer ends 100 right and 60 down of the press, so the window moves from (100,100) to
  // (200,160); each of the two drag steps yields one changing/changed/move triple.
  Harness::MouseMove(250, 170);
  Harness::MouseUp(250, 170);
  ASSERT_TRUE(Harness::RunUntilIdle());
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 160);
  CheckSequence({{WM_NCMOUSEMOVE}, {WM_NCLBUTTONDOWN}, {WM_SYSCOMMAND}, {WM_ENTERSIZEMOVE},
                 {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE},
                 {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE}, {WM_EXITSIZEMOVE}},
                {h}, "caption drag");
  // The screen shows the window at its new place.
  EXPECT_NE(Harness::ScreenPixel(210, 170), port::backend::HeadlessBackend::kDesktopColor);
}

TEST_F(WmInput, BorderDragResizesAndRespectsTheMinimumSize) {
  HWND h = CreateWindowExW(0, kPlain, L"", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  made_.push_back(h);
  ASSERT_TRUE(Harness::RunUntilIdle());
  // Right border: widen by 50.
  Harness::MouseMove(397, 200);
  Harness::MouseDown(397, 200);
  Harness::MouseMove(447, 200);
  Harness::MouseUp(447, 200);
  ASSERT_TRUE(Harness::RunUntilIdle());
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 350);
  EXPECT_EQ(r.left, 100);
  // Top-left corner dragged far inwards stops at the minimum tracking size.
  Harness::MouseMove(102, 102);
  Harness::MouseDown(102, 102);
  Harness::MouseMove(1000, 1000);
  Harness::MouseUp(1000, 1000);
  ASSERT_TRUE(Harness::RunUntilIdle());
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.bottom, 300);
}

TEST_F(WmInput, KeysBecomeCharactersThroughTranslateMessage) {
  HWND h = Make(kPlain, 100, 100);
  ASSERT_EQ(GetFocus(), h);
  Recorder::Get().Clear();
  Harness::KeyDown('A', L'a');
  Harness::KeyUp('A');
  Harness::Key(VK_RETURN);  // no character from the layout: derived from the key
  Harness::KeyDown(VK_SHIFT);
  // With shift held, TranslateMessage turns 'B' into an upper-case character.
  Harness::KeyDown('B');
  Harness::KeyUp('B');
  Harness::KeyUp(VK_SHIFT);
  ASSERT_TRUE(Harness::RunUntilIdle());
  std::vector<wchar_t> chars;
  for (const auto& s : Of(h, WM_CHAR, WM_CHAR)) chars.push_back(static_cast<wchar_t>(s.wparam));
  EXPECT_EQ(chars, (std::vector<wchar_t>{L'a', L'\r', L'B'}));
  auto keys = Of(h, WM_KEYDOWN, WM_KEYDOWN);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0].wparam, static_cast<WPARAM>('A'));
  // Bits 30 (previous state) and 31 (transition) are both clear on a first press and both set on a
  // release.
  EXPECT_EQ(keys[0].lparam & 0xC0000000, 0);          // first press
  auto ups = Of(h, WM_KEYUP, WM_KEYUP);
  ASSERT_FALSE(ups.empty());
  EXPECT_EQ(static_cast<DWORD>(ups[0].lparam) & 0xC0000000u, 0xC0000000u);  // release bits
  // A non-negative state means the shift key is up again.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WmInput, AltF4ClosesTheWindow) {
  HWND h = Make(kPlain, 100, 100);
  // Alt+F4 goes through default processing to a close, which destroys the window.
  Harness::KeyDown(VK_MENU);
  Harness::KeyDown(VK_F4);
  Harness::KeyUp(VK_F4);
  Harness::KeyUp(VK_MENU);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WmInput, WheelGoesToTheFocusWithScreenCoordinates) {
  HWND h = Make(kPlain, 100, 100);
  // Unlike button messages, wheel lparam stays in screen coordinates, here (150,160) unchanged.
  Harness::Wheel(150, 160, -WHEEL_DELTA);
  ASSERT_TRUE(Harness::RunUntilIdle());
  auto wheel = Of(h, WM_MOUSEWHEEL, WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wparam), -WHEEL_DELTA);
  EXPECT_EQ(wheel[0].lparam, MAKELPARAM(150, 160));
}

TEST_F(WmInput, QueueOrderIsPostedInputPaintTimer) {
  HWND h = Make(kPlain, 100, 100);
  ASSERT_TRUE(Harness::RunUntilIdle());
  Recorder::Get().Clear();
  // A 10 ms timer with a 30 ms sleep is due before the paint, input and post are queued, yet it is
  // delivered last.
  SetTimer(h, 7, 10, nullptr);
  // Let the timer fall due before anything else is queued.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  InvalidateRect(h, nullptr, FALSE);
  Harness::MouseMove(160, 160);
  PostMessageW(h, WM_APP, 0, 0);
  ASSERT_TRUE(Harness::RunUntil([&] { return !Of(h, WM_TIMER, WM_TIMER).empty(); }, 3000));
  KillTimer(h, 7);
  CheckSequence({{WM_APP}, {WM_MOUSEMOVE}, {WM_PAINT}, {WM_TIMER}}, {h}, "queue priorities");
}

}  // namespace
