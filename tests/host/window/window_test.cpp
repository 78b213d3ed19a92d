/*
 * Exercises the native window wrapper on a fixed two-monitor layout. RecordingWnd derives from
 * CWindowWnd, logs every message that reaches HandleMessage and takes a snapshot of the wrapper's
 * state when OnFinalMessage runs. Each test creates windows through it and checks how the object
 * is attached and detached, class registration, superclassing and subclassing, the modal loop,
 * centring, sizing and icons. The global environment sets up the screens and the module instance
 * before the first test runs. Each modal-loop test holds a MessageDeadline so that a loop that
 * never ends still gives control back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "tests/support/message_deadline.h"
#include "ui/host/paint_manager.h"
#include "ui/host/window.h"

namespace Lattice {
namespace {

using port::testing::Harness;

// Two monitors side by side: the primary with a 40-pixel task bar at the bottom, a second one
// to its right with a task bar at the top.
class TwoMonitors : public ::testing::Environment {
 public:
  // The primary screen is 1920x1080 and its work area ends at y=1040. The second screen spans x
  // 1920..3200 and its work area starts at y=40. The expected points in the CenterWindow cases are
  // worked out from exactly these rectangles.
  void SetUp() override {
    port::backend::Screen primary;
    primary.bounds = {0, 0, 1920, 1080};
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    port::backend::Screen second;
    second.bounds = {1920, 0, 3200, 1024};
    second.work = {1920, 40, 3200, 1024};
    Harness::SetScreens({primary, second});
    // The window classes are registered under this instance, and later tests look them up through
    // CPaintManagerUI::GetInstance().
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  }
};
// Adding the environment during static initialisation makes gtest call SetUp once before any test,
// and gtest then owns the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TwoMonitors);

// A window that records what reaches HandleMessage and OnFinalMessage.
class RecordingWnd : public CWindowWnd {
 public:
  explicit RecordingWnd(LPCTSTR cls = L"LatticeTestWnd") : m_cls(cls) {}
  // Destroys a window that a test left open, so no window outlives its test. OnFinalMessage still
  // runs while the object is alive.
  ~RecordingWnd() {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

  LPCTSTR GetWindowClassName() const override { return m_cls; }

  // Every message is recorded before anything else happens. WM_CLOSE returns 0 until closes_seen
  // reaches destroy_on_close. With the default of 1, the first close goes on to the base handler.
  // kProbe samples whether the owner is enabled while a modal loop is pumping, and kDestroy
  // destroys the window from inside that loop.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(uMsg);
    if (uMsg == WM_CREATE) hwnd_at_create = GetHWND();
    if (uMsg == WM_CLOSE) {
      closes_seen++;
      if (closes_seen < destroy_on_close) return 0;  // keep the window for now
    }
    if (uMsg == kProbe) owner_enabled_in_loop = ::IsWindowEnabled(::GetWindow(m_hWnd, GW_OWNER));
    if (uMsg == kDestroy) {
      ::DestroyWindow(m_hWnd);
      return 0;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }

  // Captures the handle passed in, the object's own handle and the user-data slot at this moment,
  // so tests can check what the wrapper cleared before calling here.
  void OnFinalMessage(HWND hWnd) override {
    final_calls++;
    final_hwnd = hWnd;
    handle_at_final = GetHWND();
    user_data_at_final = ::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
  }

  bool Received(UINT uMsg) const {
    for (UINT m : messages) {
      if (m == uMsg) return true;
    }
    return false;
  }

  // Private messages in the WM_APP range, so they never collide with system messages.
  static constexpr UINT kProbe = WM_APP + 1;
  static constexpr UINT kDestroy = WM_APP + 2;

  LPCTSTR m_cls;
  std::vector<UINT> messages;
  HWND hwnd_at_create = NULL;
  int closes_seen = 0;
  int destroy_on_close = 1;
  // -1 differs from both TRUE and FALSE, so it shows whether kProbe was ever handled.
  BOOL owner_enabled_in_loop = -1;
  int final_calls = 0;
  HWND final_hwnd = NULL;
  // Starts as a non-null value so that a null after OnFinalMessage proves the object was detached.
  HWND handle_at_final = reinterpret_cast<HWND>(1);
  LONG_PTR user_data_at_final = -1;
};

// Creates a WS_POPUP at (10,10). Its size and owner can be chosen by the caller.
HWND CreatePopup(RecordingWnd& wnd, HWND owner = NULL, int w = 300, int h = 200) {
  return wnd.Create(owner, L"test", WS_POPUP, 0, 10, 10, w, h);
}

// Follows one object through two complete window lifetimes, showing that OnFinalMessage leaves the
// object reusable.
TEST(WindowWnd, ObjectIsAttachedFromCreationToFinalMessage) {
  RecordingWnd wnd;
  const HWND hwnd = CreatePopup(wnd);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(wnd.GetHWND(), hwnd);
  // The handle is already known to the object while WM_CREATE is handled, not only after Create
  // returns.
  EXPECT_EQ(wnd.hwnd_at_create, hwnd);  // stored while being created
  EXPECT_EQ(wnd.messages.front(), static_cast<UINT>(WM_NCCREATE));

  ASSERT_TRUE(::DestroyWindow(hwnd));
  EXPECT_EQ(wnd.final_calls, 1);
  EXPECT_EQ(wnd.final_hwnd, hwnd);
  // The test expects the user-data slot to be cleared as well, so no stale object pointer stays on
  // the window.
  EXPECT_EQ(wnd.handle_at_final, nullptr);  // detached before OnFinalMessage
  EXPECT_EQ(wnd.user_data_at_final, 0);
  EXPECT_TRUE(wnd.Received(WM_DESTROY));
  // WM_DESTROY is passed to HandleMessage, but WM_NCDESTROY is not; OnFinalMessage is the object's
  // last notice.
  EXPECT_FALSE(wnd.Received(WM_NCDESTROY));  // never reaches HandleMessage

  // The object can make a new window afterwards.
  ASSERT_NE(CreatePopup(wnd), nullptr);
  // The second window raises final_calls from 1 to 2, so each destruction calls OnFinalMessage
  // exactly once.
  EXPECT_TRUE(::DestroyWindow(wnd.GetHWND()));
  EXPECT_EQ(wnd.final_calls, 2);
}

// Calls the class's window procedure directly with a window whose user-data slot is zero. The text
// still changes and neither object records anything, which shows the procedure fell back to the
// default handling.
TEST(WindowWnd, MessagesWithoutAnObjectGoToTheDefaultProcedure) {
  RecordingWnd wnd(L"LatticeTestPlainProbe");
  ASSERT_NE(CreatePopup(wnd), nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  ASSERT_TRUE(::GetClassInfoExW(CPaintManagerUI::GetInstance(), L"LatticeTestPlainProbe", &wc));

  // A window whose user-data slot holds no object, as before WM_NCCREATE.
  RecordingWnd other(L"LatticeTestPlainOther");
  // A different class is used, so this window's procedure and slot are separate from those of wnd.
  ASSERT_NE(CreatePopup(other), nullptr);
  ::SetWindowLongPtrW(other.GetHWND(), GWLP_USERDATA, 0);
  const size_t before = wnd.messages.size() + other.messages.size();
  wc.lpfnWndProc(other.GetHWND(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"by default"));
  wchar_t text[32] = {};
  ::GetWindowTextW(other.GetHWND(), text, 32);
  EXPECT_STREQ(text, L"by default");
  // The slot is set back afterwards so that the destructor's DestroyWindow reaches the object
  // again and runs OnFinalMessage.
  EXPECT_EQ(wnd.messages.size() + other.messages.size(), before);
  ::SetWindowLongPtrW(other.GetHWND(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&other));
}

// Two objects share one class name. The second registration still reports success, and the failure
// code is left in the last-error value.
TEST(WindowWnd, SecondWindowOfTheSameClassReregistersHarmlessly) {
  RecordingWnd first(L"LatticeTestShared");
  RecordingWnd second(L"LatticeTestShared");
  ASSERT_NE(CreatePopup(first), nullptr);
  EXPECT_TRUE(second.RegisterWindowClass());
  // This must be read straight after the call, because any later API call could overwrite the last
  // error.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_NE(CreatePopup(second), nullptr);
}

// Returning a superclass name makes Create build this class as a copy of the named existing class.
class SuperWnd : public RecordingWnd {
 public:
  SuperWnd(LPCTSTR cls, LPCTSTR super) : RecordingWnd(cls), m_super(super) {}
  LPCTSTR GetSuperClassName() const override { return m_super; }
  LPCTSTR m_super;
};

// The base class answers kBaseQuestion with 77 and WM_NCDESTROY with 1234. These values let tests
// tell which procedure produced a result.
constexpr UINT kBaseQuestion = WM_APP + 7;
LRESULT CALLBACK BaseClassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == kBaseQuestion) return 77;
  if (uMsg == WM_NCDESTROY) return 1234;
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// If the base class is missing, Create fails and leaves no handle and no window of the new class.
// If it exists, the new class reuses the base's procedure for every message the object does not
// handle.
TEST(WindowWnd, SuperclassCopiesAnExistingClassOrFails) {
  WNDCLASSW base = {};
  base.lpfnWndProc = BaseClassProc;
  base.hInstance = CPaintManagerUI::GetInstance();
  base.lpszClassName = L"LatticeTestBase";
  ASSERT_NE(::RegisterClassW(&base), 0);

  SuperWnd missing(L"LatticeTestNoSuper", L"LatticeNoSuchClass");
  EXPECT_EQ(CreatePopup(missing), nullptr);
  EXPECT_EQ(missing.GetHWND(), nullptr);
  EXPECT_EQ(::FindWindowW(L"LatticeTestNoSuper", NULL), nullptr);

  SuperWnd derived(L"LatticeTestDerived", L"LatticeTestBase");
  const HWND hwnd = CreatePopup(derived);
  ASSERT_NE(hwnd, nullptr);
  // The test expects a superclassed window to carry a pointer to its object in the "WndX"
  // property.
  EXPECT_EQ(::GetPropW(hwnd, L"WndX"), static_cast<HANDLE>(&derived));
  EXPECT_EQ(::SendMessageW(hwnd, kBaseQuestion, 0, 0), 77);  // unhandled: the base's procedure
  ::DestroyWindow(hwnd);
  EXPECT_EQ(derived.final_calls, 1);
  EXPECT_FALSE(derived.Received(WM_NCDESTROY));
}

// Subclasses a window that already exists. Unhandled messages go to the procedure that was there
// before. A WM_NCDESTROY sent by hand returns the base's 1234, calls OnFinalMessage and restores
// the original procedure.
TEST(WindowWnd, FinalMessageResultComesFromThePreviousProcedure) {
  WNDCLASSW base = {};
  base.lpfnWndProc = BaseClassProc;
  base.hInstance = CPaintManagerUI::GetInstance();
  base.lpszClassName = L"LatticeTestSubclassed";
  ::RegisterClassW(&base);
  const HWND hwnd = ::CreateWindowExW(0, L"LatticeTestSubclassed", L"", WS_POPUP, 0, 0, 10, 10,
                                      NULL, NULL, CPaintManagerUI::GetInstance(), NULL);
  ASSERT_NE(hwnd, nullptr);

  RecordingWnd wnd(L"unused");
  ASSERT_EQ(wnd.Subclass(hwnd), hwnd);
  EXPECT_EQ(::SendMessageW(hwnd, kBaseQuestion, 0, 0), 77);
  // The window survives this sent WM_NCDESTROY, which is why the test destroys it explicitly at
  // the end.
  EXPECT_EQ(::SendMessageW(hwnd, WM_NCDESTROY, 0, 0), 1234);
  EXPECT_EQ(wnd.final_calls, 1);
  EXPECT_EQ(wnd.GetHWND(), nullptr);
  // Unsubclassed: the original procedure is back and the object no longer hears anything.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), BaseClassProc);
  const size_t seen = wnd.messages.size();
  ::SendMessageW(hwnd, kBaseQuestion, 0, 0);
  EXPECT_EQ(wnd.messages.size(), seen);
  ::DestroyWindow(hwnd);
}

// The dialog deletes itself in OnFinalMessage, yet ShowModal still returns the close code. The
// owner is enabled again afterwards.
TEST(WindowWnd, SelfDeletingWindowEndsItsModalLoop) {
  const testsupport::MessageDeadline deadline;  // ends a modal loop that never would
  class SelfDeleting final : public RecordingWnd {
   public:
    void OnFinalMessage(HWND) override { delete this; }
  };
  RecordingWnd owner(L"LatticeTestOwner");
  ASSERT_NE(CreatePopup(owner), nullptr);
  auto* dialog = new SelfDeleting;
  ASSERT_NE(CreatePopup(*dialog, owner.GetHWND()), nullptr);
  // Close is called before ShowModal, so the close request is already waiting when the modal loop
  // starts pumping.
  dialog->Close(5);
  EXPECT_EQ(dialog->ShowModal(), 5u);  // `dialog` is gone now
  EXPECT_FALSE(deadline.Expired());
  EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
}

// Close(1) and Close(2) both run before the loop. With destroy_on_close set to 2, the first
// WM_CLOSE is ignored and the second destroys the window, so ShowModal returns 2. kProbe is posted
// first and is handled inside the loop, where the owner is disabled.
TEST(WindowWnd, ModalLoopDisablesTheOwnerAndLastCloseWins) {
  const testsupport::MessageDeadline deadline;  // ends a modal loop that never would
  RecordingWnd owner(L"LatticeTestOwner");
  ASSERT_NE(CreatePopup(owner), nullptr);
  RecordingWnd dialog(L"LatticeTestDialog");
  ASSERT_NE(CreatePopup(dialog, owner.GetHWND()), nullptr);
  dialog.destroy_on_close = 2;  // the first WM_CLOSE leaves the window open
  dialog.PostMessage(RecordingWnd::kProbe);
  dialog.Close(1);
  dialog.Close(2);
  EXPECT_EQ(dialog.ShowModal(), 2u);
  EXPECT_FALSE(deadline.Expired());
  EXPECT_EQ(dialog.owner_enabled_in_loop, FALSE);
  EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
  EXPECT_FALSE(::IsWindow(dialog.GetHWND()));
}

// No Close call ever supplies a result. With destroy_on_close at 100, WM_CLOSE never destroys the
// window. kDestroy destroys it inside the loop, and ShowModal then returns 0.
TEST(WindowWnd, ModalLoopWithoutOwnerEndsWhenTheWindowIsGone) {
  const testsupport::MessageDeadline deadline;  // ends a modal loop that never would
  RecordingWnd dialog(L"LatticeTestDialog");
  ASSERT_NE(CreatePopup(dialog), nullptr);
  // A WM_CLOSE sent directly does not set the result.
  dialog.destroy_on_close = 100;
  dialog.SendMessage(WM_CLOSE, 9, 0);
  dialog.PostMessage(RecordingWnd::kDestroy);
  EXPECT_EQ(dialog.ShowModal(), 0u);
  EXPECT_FALSE(deadline.Expired());
  EXPECT_EQ(dialog.final_calls, 1);
}

// Close(3) records the result but leaves the window open, because destroy_on_close is 100. The
// WM_QUIT posted with code 7 ends the modal loop, and the loop posts it again for the outer loop
// with the same code.
TEST(WindowWnd, QuitInsideModalLoopIsPostedAgain) {
  const testsupport::MessageDeadline deadline;  // ends a modal loop that never would
  RecordingWnd dialog(L"LatticeTestDialog");
  ASSERT_NE(CreatePopup(dialog), nullptr);
  dialog.destroy_on_close = 100;
  dialog.Close(3);
  ::PostQuitMessage(7);
  EXPECT_EQ(dialog.ShowModal(), 3u);
  EXPECT_FALSE(deadline.Expired());
  EXPECT_TRUE(::IsWindow(dialog.GetHWND()));  // the quit ended the loop, not the window
  MSG msg = {};
  ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

// Each case sets an owner rectangle and a window size. Without an owner the window is centred on
// the primary work area (0,0)-(1920,1040) and then clamped inside the work area of the reference
// monitor. Example: 600x400 gives ((1920-600)/2, (1040-400)/2) = (660,320). A 2000-wide window has
// x clamped to 0. For the owner inside the primary, x = (100+501)/2-100 = 200 and y =
// (100+301)/2-50 = 150.
TEST(WindowWnd, CenterWindowClampsToTheReferenceMonitorsWorkArea) {
  struct Case {
    const char* what;
    RECT owner;  // empty: no owner
    int width, height;
    POINT expected;
  } cases[] = {
      // Centred on the primary work area (0,0)-(1920,1040).
      {"no owner", {}, 600, 400, {660, 320}},
      {"wider than the work area", {}, 2000, 300, {0, 370}},
      {"taller than the work area", {}, 300, 1100, {810, 0}},
      // Centred on the owner: x = 3000-300 crosses 3200, so 3200-600; y = 150-200 is above
      // that monitor's work area, which starts at 40.
      {"owner on the second monitor", {2800, 0, 3200, 300}, 600, 400, {2600, 40}},
      {"owner inside the primary", {100, 100, 501, 301}, 200, 100, {200, 150}},
      // Owner straddles the left edge: centre x = (-300+100)/2-100 = -200, clamped to 0.
      {"owner partly off screen", {-300, 500, 100, 700}, 200, 100, {0, 550}},
  };
  for (const Case& c : cases) {
    RecordingWnd owner(L"LatticeTestOwner");
    HWND hOwner = NULL;
    // A case gets an owner window only when its rectangle has a positive width.
    if (c.owner.right > c.owner.left) {
      hOwner = owner.Create(NULL, L"owner", WS_POPUP, 0, c.owner);
      ASSERT_NE(hOwner, nullptr) << c.what;
    }
    RecordingWnd wnd(L"LatticeTestCentred");
    ASSERT_NE(wnd.Create(hOwner, L"wnd", WS_POPUP, 0, 5, 5, c.width, c.height), nullptr);
    wnd.CenterWindow();
    RECT rc = {};
    ::GetWindowRect(wnd.GetHWND(), &rc);
    EXPECT_EQ(rc.left, c.expected.x) << c.what;
    EXPECT_EQ(rc.top, c.expected.y) << c.what;
    // Clamping only moves the window. Even the 2000-wide case keeps its width.
    EXPECT_EQ(rc.right - rc.left, c.width) << c.what;
  }
}

// The owner is shown and activated first, so showing the framed window without activation can be
// checked against another active window.
TEST(WindowWnd, ShowWindowAndResizeClient) {
  RecordingWnd owner(L"LatticeTestOwner");
  ASSERT_NE(CreatePopup(owner), nullptr);
  owner.ShowWindow(true, true);
  RecordingWnd wnd(L"LatticeTestFramed");
  ASSERT_NE(wnd.Create(NULL, L"framed", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300), nullptr);
  wnd.ShowWindow(true, false);
  EXPECT_TRUE(::IsWindowVisible(wnd.GetHWND()));
  EXPECT_NE(::GetActiveWindow(), wnd.GetHWND());
  wnd.ShowWindow(false);
  EXPECT_FALSE(::IsWindowVisible(wnd.GetHWND()));

  RECT before = {};
  ::GetClientRect(wnd.GetHWND(), &before);
  // Passing -1 leaves the client height unchanged. Only the client width becomes 250, and the
  // window's top-left corner stays where it was.
  wnd.ResizeClient(250, -1);
  RECT after = {};
  ::GetClientRect(wnd.GetHWND(), &after);
  EXPECT_EQ(after.right, 250);
  EXPECT_EQ(after.bottom, before.bottom);
  RECT window = {};
  ::GetWindowRect(wnd.GetHWND(), &window);
  EXPECT_EQ(window.left, 0);  // not moved
}

// Loads icon resource 131 from the module as both the big and the small icon. The two handles
// differ, so each size is loaded separately.
TEST(WindowWnd, SetIconLoadsBigAndSmallIconFromTheModule) {
  RecordingWnd wnd(L"LatticeTestIcon");
  ASSERT_NE(CreatePopup(wnd), nullptr);
  wnd.SetIcon(131);
  const LRESULT big = wnd.SendMessage(WM_GETICON, ICON_BIG, 0);
  const LRESULT small = wnd.SendMessage(WM_GETICON, ICON_SMALL, 0);
  EXPECT_NE(big, 0);
  EXPECT_NE(small, 0);
  EXPECT_NE(big, small);  // loaded twice
  wnd.SetIcon(999);  // no such resource: both icons become null
  EXPECT_EQ(wnd.SendMessage(WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(wnd.SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
}

// With no native window, ShowWindow and Close do nothing, and Close puts no WM_CLOSE into the
// queue.
TEST(WindowWnd, ShowAndCloseWithoutWindowDoNothing) {
  RecordingWnd wnd;
  wnd.ShowWindow(true);
  wnd.Close(4);
  MSG msg = {};
  EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

}  // namespace
}  // namespace Lattice
