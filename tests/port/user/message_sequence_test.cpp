// Expected message sequences for creation, showing, activation and destruction.
#include <gtest/gtest.h>

#include "recorder.h"

using test::CheckSequence;
using test::Expect;
using test::Recorder;

namespace {

// Class name that SetUp registers with the recording procedure; every window made through Make
// uses it, so its messages land in the Recorder.
constexpr wchar_t kClass[] = L"SeqTestClass";

// Fixture that registers the recording class, empties the Recorder before each test and destroys
// the windows Make created afterwards, so one test's messages don't show up in the next test's
// sequences.
class WmMessageSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(port::testing::Harness::Backend(), nullptr);
    test::RegisterRecordingClass(kClass);
    Recorder::Get().Clear();
  }
  void TearDown() override {
    // A window may already be gone, destroyed by the test or together with its owner or parent,
    // hence the IsWindow check before DestroyWindow.
    for (HWND h : created_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    // Runs the queue until idle so messages posted during destruction are delivered before the
    // next test starts.
    port::testing::Harness::RunUntilIdle(2000);
  }
  // Creates a 300x200 window of the recording class at (x, y) and remembers it for TearDown. It
  // uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void.
  HWND Make(DWORD style, DWORD ex = 0, HWND parent = nullptr, int x = 100, int y = 100) {
    HWND h = CreateWindowExW(ex, kClass, L"t", style, x, y, 300, 200, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    created_.push_back(h);
    return h;
  }
  std::vector<HWND> created_;
};

TEST_F(WmMessageSequence, CreateVisiblePopupActivatesAndFocuses) {
  HWND h = Make(WS_POPUP | WS_VISIBLE);
  // Creation messages come first, then showing, activation of the application, the frame and the
  // client, focus, and the closing WM_WINDOWPOSCHANGED. Unlike the overlapped window in the next
  // test, no WM_GETMINMAXINFO precedes WM_NCCREATE.
  CheckSequence({{WM_NCCREATE},
                 {WM_NCCALCSIZE},
                 {WM_CREATE},
                 {WM_SIZE},
                 {WM_MOVE},
                 {WM_SHOWWINDOW},
                 {WM_WINDOWPOSCHANGING},
                 {WM_ACTIVATEAPP, 0, true},
                 {WM_NCACTIVATE},
                 {WM_ACTIVATE},
                 {WM_SETFOCUS},
                 {WM_NCPAINT},
                 {WM_WINDOWPOSCHANGED}},
                {h}, "create visible popup");
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_TRUE(IsWindowVisible(h));
  // SurfaceVisible asks the backend about the window's surface, so the style flag and the backend
  // must agree.
  EXPECT_TRUE(port::testing::Harness::SurfaceVisible(h));
}

TEST_F(WmMessageSequence, CreateHiddenOverlappedAsksMinMaxAndGetsFrame) {
  HWND h = Make(WS_OVERLAPPEDWINDOW);
  // A hidden window gets only the creation messages, with no show, activation or paint, which is
  // why GetActiveWindow stays null below.
  CheckSequence({{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE}, {WM_MOVE}},
                {h}, "create hidden overlapped");
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  // The overlapped frame makes the window rect 16 wider and 39 taller than the client rect; a
  // 300x200 window has a 284x161 client area.
  EXPECT_EQ(wr.right - wr.left - 16, cr.right);
  EXPECT_EQ(wr.bottom - wr.top - 39, cr.bottom);
  // Growing the client rect with AdjustWindowRectEx must give back the window width, so the frame
  // the port draws and the frame it reports agree.
  RECT adjusted = cr;
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, wr.right - wr.left);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WmMessageSequence, CreateFailsWhenCreateReturnsMinusOne) {
  // Separate class whose procedure records every message and refuses creation by answering -1 to
  // WM_CREATE.
  static const wchar_t kRefuse[] = L"SeqRefuse";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = kRefuse;
  // A lambda without captures converts to a plain function pointer, so it can serve as the window
  // procedure.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    test::RecordingProc(h, m, w, l);
    return m == WM_CREATE ? -1 : DefWindowProcW(h, m, w, l);
  };
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, kRefuse, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  // CreateWindowExW returned null, so the handle comes from the first recorded message. The
  // Recorder was cleared in SetUp, so that message belongs to this window.
  ASSERT_FALSE(Recorder::Get().seen.empty());
  HWND made = Recorder::Get().seen.front().hwnd;
  // A refused create still gets WM_DESTROY and WM_NCDESTROY, and the handle is invalid afterwards.
  CheckSequence({{WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_DESTROY}, {WM_NCDESTROY}}, {made},
                "refused create");
  EXPECT_FALSE(IsWindow(made));
}

TEST_F(WmMessageSequence, DestroyOwnerDestroysOwnedWindowsFirstAndChildrenInside) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE);
  // For a WS_POPUP the parent argument becomes the owner; SW_SHOWNA shows the popup without taking
  // activation from the owner.
  HWND owned = Make(WS_POPUP, 0, owner);
  ShowWindow(owned, SW_SHOWNA);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, owner, 10, 10);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);  // a popup's "parent" is its owner
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetActiveWindow(), owner);
  // Cleared so the checked sequence holds only what DestroyWindow sends.
  Recorder::Get().Clear();

  EXPECT_TRUE(DestroyWindow(owner));
  // Indices 0, 1 and 2 refer to owner, owned and child in the list passed after. The owner is
  // hidden, deactivated and loses focus first. The owned popup is then hidden and fully destroyed
  // before the owner's WM_DESTROY. The child's WM_DESTROY and WM_NCDESTROY fall between the
  // owner's two, so the owner's WM_NCDESTROY comes last.
  CheckSequence({{WM_WINDOWPOSCHANGING, 0},
                 {WM_WINDOWPOSCHANGED, 0},
                 {WM_NCACTIVATE, 0},
                 {WM_ACTIVATE, 0},
                 {WM_ACTIVATEAPP, -1, true},
                 {WM_ACTIVATEAPP, -1, true},
                 {WM_KILLFOCUS, 0},
                 {WM_WINDOWPOSCHANGING, 1},
                 {WM_WINDOWPOSCHANGED, 1},
                 {WM_DESTROY, 1},
                 {WM_NCDESTROY, 1},
                 {WM_DESTROY, 0},
                 {WM_DESTROY, 2},
                 {WM_NCDESTROY, 2},
                 {WM_NCDESTROY, 0}},
                {owner, owned, child}, "destroy owner");
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WmMessageSequence, ActivationMovesBetweenWindows) {
  HWND a = Make(WS_POPUP | WS_VISIBLE);
  HWND b = Make(WS_POPUP | WS_VISIBLE, 0, nullptr, 500, 100);
  // b was shown last, so it took activation.
  EXPECT_EQ(GetActiveWindow(), b);
  Recorder::Get().Clear();
  // SetActiveWindow returns the window that was active before.
  EXPECT_EQ(SetActiveWindow(a), b);
  // a is told it becomes active before b hears it is losing activation, and focus moves from b to
  // a only after both.
  CheckSequence({{WM_NCACTIVATE, 1}, {WM_ACTIVATE, 1}, {WM_NCACTIVATE, 0}, {WM_ACTIVATE, 0},
                 {WM_KILLFOCUS, 1}, {WM_SETFOCUS, 0}},
                {a, b}, "activate other window");
  // The deactivated window learns who takes over, the activated one who had it.
  for (const auto& s : Recorder::Get().seen) {
    if (s.msg == WM_ACTIVATE && s.hwnd == b) {
      EXPECT_EQ(LOWORD(s.wparam), WA_INACTIVE);
      EXPECT_EQ(reinterpret_cast<HWND>(s.lparam), a);
    }
    if (s.msg == WM_ACTIVATE && s.hwnd == a) {
      EXPECT_EQ(LOWORD(s.wparam), WA_ACTIVE);
      EXPECT_EQ(reinterpret_cast<HWND>(s.lparam), b);
    }
  }
}

TEST_F(WmMessageSequence, HidingTheActiveWindowActivatesItsOwner) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE);
  // box is owned by owner and, shown last, is the active window.
  HWND box = Make(WS_POPUP | WS_VISIBLE, 0, owner, 200, 200);
  EXPECT_EQ(GetActiveWindow(), box);
  Recorder::Get().Clear();
  ShowWindow(box, SW_HIDE);
  // box (index 1) is hidden first; only then does activation pass to its owner (index 0) and focus
  // move from box to owner.
  CheckSequence({{WM_SHOWWINDOW, 1}, {WM_WINDOWPOSCHANGING, 1}, {WM_WINDOWPOSCHANGED, 1},
                 {WM_NCACTIVATE, 1}, {WM_ACTIVATE, 1}, {WM_NCACTIVATE, 0}, {WM_ACTIVATE, 0},
                 {WM_KILLFOCUS, 1}, {WM_SETFOCUS, 0}},
                {owner, box}, "hide active owned window");
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(WmMessageSequence, DisabledOwnerCannotTakeFocusOrActivation) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetFocus(), owner);
  Recorder::Get().Clear();
  // A modal box: the owner is disabled first, which takes its focus away.
  EXPECT_FALSE(EnableWindow(owner, FALSE));
  // EnableWindow returned FALSE because the owner was enabled before. Disabling the focused window
  // sends WM_CANCELMODE and WM_KILLFOCUS before WM_ENABLE, and leaves no window with focus.
  CheckSequence({{WM_CANCELMODE}, {WM_KILLFOCUS}, {WM_ENABLE}}, {owner}, "disable focused owner");
  EXPECT_EQ(GetFocus(), nullptr);
  HWND box = Make(WS_POPUP | WS_VISIBLE, 0, owner, 200, 200);
  EXPECT_EQ(GetActiveWindow(), box);
  // A disabled window refuses both focus and activation: each call returns null and nothing moves.
  EXPECT_EQ(SetFocus(owner), nullptr);
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(SetActiveWindow(owner), nullptr);
  EXPECT_EQ(GetActiveWindow(), box);
  // Closing the box: enable the owner first, then destroy; the owner is active again.
  EXPECT_TRUE(EnableWindow(owner, TRUE));
  DestroyWindow(box);
  // Because the owner was enabled before the box went, destroying the active box hands activation
  // and focus back to it.
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(WmMessageSequence, SentMessagesRunAtOncePostedOnesWait) {
  HWND h = Make(WS_POPUP);
  Recorder::Get().Clear();
  // The posted message waits in the queue while the sent one is delivered inside SendMessageW, so
  // only one message is recorded until the queue runs.
  PostMessageW(h, WM_APP + 1, 0, 0);
  SendMessageW(h, WM_APP + 2, 0, 0);
  ASSERT_EQ(Recorder::Get().seen.size(), 1u);
  EXPECT_EQ(Recorder::Get().seen[0].msg, WM_APP + 2u);
  ASSERT_TRUE(port::testing::Harness::RunUntilIdle());
  // Once the queue has run, the posted message follows the sent one.
  CheckSequence({{WM_APP + 2}, {WM_APP + 1}}, {h}, "sent before posted");
}

TEST_F(WmMessageSequence, MinimizeMaximizeRestore) {
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Saved to check that the second restore returns exactly to this rectangle.
  RECT normal;
  GetWindowRect(h, &normal);
  Recorder::Get().Clear();
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  RECT work, wr;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, work.left - 8);
  EXPECT_EQ(wr.top, work.top - 8);
  EXPECT_EQ(wr.right, work.right + 8);
  EXPECT_EQ(wr.bottom, work.bottom + 8);
  // Maximising asks WM_GETMINMAXINFO for limits before the position change; WM_MOVE and WM_SIZE
  // follow WM_WINDOWPOSCHANGED.
  CheckSequence({{WM_GETMINMAXINFO}, {WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE}, {WM_NCPAINT},
                 {WM_WINDOWPOSCHANGED}, {WM_MOVE}, {WM_SIZE}},
                {h}, "maximize");
  bool maximized_size = false;
  // The sequence check ignores parameters, so the recorded messages are scanned for a WM_SIZE
  // carrying SIZE_MAXIMIZED.
  for (const auto& s : Recorder::Get().seen) maximized_size |= s.msg == WM_SIZE && s.wparam == SIZE_MAXIMIZED;
  EXPECT_TRUE(maximized_size);

  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  // A minimised window gives up activation and its surface is hidden.
  EXPECT_NE(GetActiveWindow(), h);
  EXPECT_FALSE(port::testing::Harness::SurfaceVisible(h));

  ShowWindow(h, SW_RESTORE);  // back to maximised, as it was before minimising
  EXPECT_TRUE(IsZoomed(h));
  // The second restore leaves the maximised state, and the window rect is again the one saved
  // before maximising.
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &wr);
  EXPECT_TRUE(EqualRect(&wr, &normal));
}

TEST_F(WmMessageSequence, CloseThroughSystemCommandDestroys) {
  HWND h = Make(WS_POPUP | WS_VISIBLE);
  Recorder::Get().Clear();
  SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
  // SC_CLOSE produces WM_CLOSE, which destroys the window: it is deactivated and loses focus
  // before WM_DESTROY and WM_NCDESTROY, all within the one SendMessageW call.
  CheckSequence({{WM_SYSCOMMAND}, {WM_CLOSE}, {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED},
                 {WM_NCACTIVATE}, {WM_ACTIVATE}, {WM_ACTIVATEAPP, 0, true}, {WM_KILLFOCUS},
                 {WM_DESTROY}, {WM_NCDESTROY}},
                {h}, "SC_CLOSE");
}

}  // namespace

namespace {

// A test without the fixture, so it registers its own class and destroys both windows itself.
TEST(WmQueue, PeekFiltersAndLeavesMessagesWhenAsked) {
  ASSERT_NE(port::testing::Harness::Backend(), nullptr);
  test::RegisterRecordingClass(L"QueuePeekClass");
  HWND a = CreateWindowExW(0, L"QueuePeekClass", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, L"QueuePeekClass", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // After these posts the queue holds a's WM_APP+1, then b's WM_APP+2, then the thread message
  // WM_APP+3.
  PostMessageW(a, WM_APP + 1, 1, 0);
  PostMessageW(b, WM_APP + 2, 2, 0);
  PostMessageW(nullptr, WM_APP + 3, 3, 0);  // a thread message
  MSG msg;
  // A range filter skips earlier messages; a window filter too; -1 selects thread messages.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 2, WM_APP + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, b);
  // Takes the thread message out of order; both window messages stay queued.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 3));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  // b's only message is gone, so a peek filtered on b finds nothing even though a's message
  // remains.
  EXPECT_FALSE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
  // PM_NOREMOVE leaves a's message in place, so the next peek returns it again and removes it; the
  // queue is then empty.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, a);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP + 10, PM_REMOVE));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WmQueue, TimersRepeatUntilKilledAndCallTheirProcedure) {
  static int calls = 0;
  // A thread timer: with a null window the id argument is ignored and a new id is returned. The
  // counter is static so the lambda without captures can reach it.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  // Three firings within the limit show the timer repeats.
  EXPECT_TRUE(port::testing::Harness::RunUntil([] { return calls >= 3; }, 3000));
  EXPECT_TRUE(KillTimer(nullptr, id));
  // A second KillTimer on the same id fails because the timer is already gone.
  EXPECT_FALSE(KillTimer(nullptr, id));
  int after = calls;
  port::testing::Harness::RunUntilIdle();
  // Nothing fires after KillTimer, even when the queue runs again.
  EXPECT_EQ(calls, after);
}

// The soak tests' simulated clock: an hour-long timer fires only once its hour has been
// advanced, once per step however late, and the live counts follow SetTimer/KillTimer and GDI
// objects made and deleted.
TEST(WmQueue, AdvancedTimersFireAndLiveCountsFollow) {
  using port::testing::Harness;
  static int calls = 0;
  // Reset here because the static keeps its value if the test runs more than once in a process.
  calls = 0;
  const size_t timers = Harness::LiveTimers();
  const size_t objects = Harness::LiveGdiObjects();
  const UINT_PTR id = SetTimer(nullptr, 0, 3600000, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Harness::LiveTimers(), timers + 1);
  // One second short of the hour, so nothing fires.
  Harness::AdvanceTimers(3599000);
  EXPECT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(calls, 0);
  // The remaining 1000 ms bring the total to exactly 3600000, and the timer fires once.
  Harness::AdvanceTimers(1000);
  EXPECT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(calls, 1);
  // Three hours in one step: a late timer is delivered once, as on Windows.
  Harness::AdvanceTimers(3 * 3600000);
  EXPECT_TRUE(Harness::RunUntilIdle());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_EQ(Harness::LiveTimers(), timers);

  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HDC dc = CreateCompatibleDC(nullptr);
  // The brush and the memory DC each count as one live GDI object.
  EXPECT_EQ(Harness::LiveGdiObjects(), objects + 2);
  DeleteDC(dc);
  DeleteObject(brush);
  DeleteObject(GetStockObject(BLACK_BRUSH));  // stock objects neither count nor go
  EXPECT_EQ(Harness::LiveGdiObjects(), objects);
}

}  // namespace
