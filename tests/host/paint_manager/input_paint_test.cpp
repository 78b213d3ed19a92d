// The paint manager between a headless window and a control tree built in code: the order of
// mouse events across hover changes, presses and capture, leaving and closing the window, Tab
// navigation, and the first paint (layout, "windowinit", pixels in the window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "tests/support/host_window.h"
#include "tests/support/message_deadline.h"
#include "ui/controls/control.h"
#include "ui/controls/label.h"
#include "ui/controls/layouts.h"
#include "ui/host/paint_manager.h"

namespace Lattice {
namespace {

using port::testing::Harness;

struct Seen {
  std::wstring name;
  int type;
};
using Log = std::vector<Seen>;

std::wstring Describe(const Log& log) {
  std::wstring out;
  for (const Seen& s : log) {
    const wchar_t* type = L"?";
    switch (s.type) {
      case UIEVENT_MOUSEENTER: type = L"enter"; break;
      case UIEVENT_MOUSELEAVE: type = L"leave"; break;
      case UIEVENT_MOUSEMOVE: type = L"move"; break;
      case UIEVENT_BUTTONDOWN: type = L"down"; break;
      case UIEVENT_BUTTONUP: type = L"up"; break;
      case UIEVENT_SETFOCUS: type = L"setfocus"; break;
      case UIEVENT_KILLFOCUS: type = L"killfocus"; break;
      case UIEVENT_MOUSEHOVER: type = L"hover"; break;
      case UIEVENT_KEYDOWN: type = L"keydown"; break;
      case UIEVENT_KEYUP: type = L"keyup"; break;
      default: break;
    }
    out += (out.empty() ? L"" : L" ") + s.name + L":" + type;
  }
  return out;
}

// Records the events that matter here, in arrival order, into a log shared by the tree.
class ProbeUI : public CControlUI {
 public:
  ProbeUI(LPCTSTR name, Log* log, bool tabStop = false) : m_log(log), m_bTabStop(tabStop) {
    SetName(name);
  }
  UINT GetControlFlags() const override { return m_bTabStop ? UIFLAG_TABSTOP : 0; }
  void DoEvent(TEventUI& event) override {
    switch (event.Type) {
      case UIEVENT_MOUSEENTER:
      case UIEVENT_MOUSELEAVE:
      case UIEVENT_MOUSEMOVE:
      case UIEVENT_BUTTONDOWN:
      case UIEVENT_BUTTONUP:
      case UIEVENT_SETFOCUS:
      case UIEVENT_KILLFOCUS:
      case UIEVENT_MOUSEHOVER:
      case UIEVENT_KEYDOWN:
      case UIEVENT_KEYUP:
        m_log->push_back({GetName().GetData(), event.Type});
        break;
      default:
        break;
    }
    CControlUI::DoEvent(event);
  }

 private:
  Log* m_log;
  bool m_bTabStop;
};

class Counter : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) ++windowinit;
    if (msg.sType == DUI_MSGTYPE_WINDOWSIZE) ++windowsize;
  }
  int windowinit = 0;
  int windowsize = 0;
};

constexpr int kLeft = 100;
constexpr int kTop = 100;

class PaintManagerInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  }

  // Three 100 x 50 controls side by side in a 300 x 50 window at (100, 100); a and c are tab
  // stops, b is not.
  void SetUp() override {
    ASSERT_NE(nullptr, Harness::Backend());
    ASSERT_NE(nullptr, wnd.Create(NULL, L"probe", WS_POPUP, 0, kLeft, kTop, 300, 50));
    auto* root = new CHorizontalLayoutUI;
    a = new ProbeUI(L"a", &log, true);
    b = new ProbeUI(L"b", &log);
    c = new ProbeUI(L"c", &log, true);
    for (ProbeUI* p : {a, b, c}) {
      p->SetFixedWidth(100);
      root->Add(p);
    }
    a->SetBkColor(0xFFFF0000);
    b->SetBkColor(0xFF00FF00);
    c->SetBkColor(0xFF0000FF);
    wnd.pm.AddNotifier(&counter);
    ASSERT_TRUE(wnd.pm.AttachDialog(root));
    wnd.ShowWindow(true, true);
    Run();
    log.clear();
  }

  static void Run() { test::RunUntilIdle(); }

  Log MouseOnly() const {
    Log out;
    for (const Seen& s : log) {
      if (IsMouseEvent(s.type)) out.push_back(s);
    }
    return out;
  }

  test::HostWnd wnd;
  Log log;
  Counter counter;
  ProbeUI* a = nullptr;
  ProbeUI* b = nullptr;
  ProbeUI* c = nullptr;
};

TEST_F(PaintManagerInput, FirstPaintLaysOutPaintsAndSendsWindowInitOnce) {
  EXPECT_EQ(1, counter.windowinit);
  EXPECT_GE(counter.windowsize, 1);
  EXPECT_EQ(100, a->GetPos().right);
  EXPECT_EQ(200, c->GetPos().left);

  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(Harness::WindowPixels(wnd, &pixels, &width, &height));
  ASSERT_EQ(300, width);
  ASSERT_EQ(50, height);
  const struct {
    int x;
    uint32_t rgb;
  } cases[] = {{10, 0xFF0000}, {150, 0x00FF00}, {299, 0x0000FF}};
  for (const auto& tc : cases) {
    EXPECT_EQ(tc.rgb, pixels[25 * width + tc.x] & 0xFFFFFF) << "x=" << tc.x;
  }

  // A later repaint and a re-layout do not announce the tree again.
  b->SetBkColor(0xFF000000);
  wnd.pm.NeedUpdate();
  a->NeedUpdate();
  Run();
  EXPECT_EQ(1, counter.windowinit);
  ASSERT_TRUE(Harness::WindowPixels(wnd, &pixels, &width, &height));
  EXPECT_EQ(0u, pixels[25 * width + 150] & 0xFFFFFF);

  // A new tree is announced once more.
  auto* root = new CHorizontalLayoutUI;
  root->SetBkColor(0xFF808080);
  ASSERT_TRUE(wnd.pm.AttachDialog(root));
  a = b = c = nullptr;
  wnd.pm.Invalidate();
  Run();
  EXPECT_EQ(2, counter.windowinit);
  ASSERT_TRUE(Harness::WindowPixels(wnd, &pixels, &width, &height));
  EXPECT_EQ(0x808080u, pixels[25 * width + 10] & 0xFFFFFF);
}

TEST_F(PaintManagerInput, LockedUpdatesSkipLayoutButStillPaint) {
  wnd.pm.LockUpdate(true);
  a->SetFixedWidth(50);  // asks for a layout
  a->SetBkColor(0xFF00FFFF);
  wnd.pm.Invalidate();
  Run();
  EXPECT_EQ(100, a->GetPos().right);
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(Harness::WindowPixels(wnd, &pixels, &width, &height));
  EXPECT_EQ(0x00FFFFu, pixels[25 * width + 75] & 0xFFFFFF);

  wnd.pm.LockUpdate(false);
  wnd.pm.Invalidate();
  Run();
  EXPECT_EQ(50, a->GetPos().right);
  EXPECT_EQ(1, counter.windowinit);
}

TEST_F(PaintManagerInput, HoverMovesLeaveBeforeEnterBeforeMove) {
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Run();
  Harness::MouseMove(kLeft + 150, kTop + 25);
  Run();
  EXPECT_EQ(L"a:enter a:move a:leave b:enter b:move", Describe(MouseOnly()));
}

TEST_F(PaintManagerInput, MouseLeaveNeededControlsHearTheLeaveFirst) {
  wnd.pm.AddMouseLeaveNeeded(c);
  wnd.pm.AddMouseLeaveNeeded(c);  // a duplicate is ignored
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Run();
  log.clear();
  Harness::MouseMove(kLeft + 150, kTop + 25);
  Run();
  EXPECT_EQ(L"c:leave a:leave b:enter b:move", Describe(MouseOnly()));
  EXPECT_TRUE(wnd.pm.RemoveMouseLeaveNeeded(c));
  EXPECT_FALSE(wnd.pm.RemoveMouseLeaveNeeded(c));
}

TEST_F(PaintManagerInput, PressDraggedOutsideKeepsTheCapture) {
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Harness::MouseDown(kLeft + 50, kTop + 25);
  Run();
  EXPECT_TRUE(wnd.pm.IsCaptured());
  log.clear();
  // Queued moves merge into one: let each arrive.
  Harness::MouseMove(kLeft + 150, kTop + 25);  // over b
  Run();
  Harness::MouseMove(kLeft + 500, kTop + 300);  // outside the window
  Run();
  Harness::MouseUp(kLeft + 500, kTop + 300);
  Run();
  EXPECT_EQ(L"a:move a:move a:up", Describe(MouseOnly()));
  EXPECT_FALSE(wnd.pm.IsCaptured());
}

TEST_F(PaintManagerInput, LeavingTheWindowLeavesTheHoveredControl) {
  Harness::MouseMove(kLeft + 250, kTop + 25);
  Run();
  log.clear();
  Harness::MouseMove(kLeft + 600, kTop + 400);
  Harness::MouseLeave();
  Run();
  EXPECT_EQ(L"c:leave", Describe(MouseOnly()));
  EXPECT_EQ(-1, wnd.pm.GetMousePos().x);
}

TEST_F(PaintManagerInput, ClosingWhilePressedReleasesThePress) {
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Harness::MouseDown(kLeft + 50, kTop + 25);
  Run();
  log.clear();
  HWND hwnd = wnd;
  ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(L"a:leave a:up", Describe(MouseOnly()));
  EXPECT_EQ(nullptr, wnd.pm.GetFocus());
}

TEST_F(PaintManagerInput, TabAndShiftTabWalkTheTabStops) {
  // The focus requested by attaching waits for a paint that starts without a pending layout.
  wnd.pm.Invalidate();
  Run();
  ASSERT_EQ(a, wnd.pm.GetFocus());
  const struct {
    bool shift;
    ProbeUI* expected;
  } steps[] = {{false, c}, {false, a}, {true, c}, {true, a}};
  for (const auto& step : steps) {
    if (step.shift) Harness::KeyDown(VK_SHIFT);
    Harness::Key(VK_TAB);
    if (step.shift) Harness::KeyUp(VK_SHIFT);
    Run();
    EXPECT_EQ(step.expected, wnd.pm.GetFocus())
        << (step.shift ? "shift+tab to " : "tab to ") << step.expected->GetName().GetData();
  }
  EXPECT_EQ(std::wstring::npos, Describe(log).find(L"b:setfocus"));
}

TEST_F(PaintManagerInput, AltShortcutOfALabelFocusesTheControlAfterIt) {
  auto* root = static_cast<CContainerUI*>(wnd.pm.GetRoot());
  auto* label = new CLabelUI;
  label->SetShortcut(L'N');
  // Shortcuts are searched topmost first, so the control met after the label is the one that
  // precedes it among its siblings.
  ASSERT_TRUE(root->Add(label));  // a, b, c, label
  LRESULT lRes = 0;
  EXPECT_TRUE(wnd.pm.PreMessageHandler(WM_SYSCHAR, L'n', 0, lRes));
  EXPECT_EQ(c, wnd.pm.GetFocus());
  EXPECT_FALSE(wnd.pm.PreMessageHandler(WM_SYSCHAR, L'q', 0, lRes));
  EXPECT_EQ(c, wnd.pm.GetFocus());
}

TEST_F(PaintManagerInput, MessageFiltersComeFirstAndConsume) {
  struct Eater : IMessageFilterUI {
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
      if (uMsg == WM_MOUSEMOVE) {
        bHandled = true;
        ++eaten;
      }
      return 7;
    }
    int eaten = 0;
  } eater;
  wnd.pm.AddMessageFilter(&eater);
  LRESULT lRes = 0;
  EXPECT_TRUE(wnd.pm.MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(150, 25), lRes));
  EXPECT_EQ(7, lRes);
  EXPECT_EQ(150, wnd.pm.GetMousePos().x);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(wnd.pm.RemoveMessageFilter(&eater));
  EXPECT_FALSE(wnd.pm.RemoveMessageFilter(&eater));
  EXPECT_FALSE(wnd.pm.MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(150, 25), lRes));
  EXPECT_EQ(L"b:enter b:move", Describe(MouseOnly()));
  EXPECT_EQ(1, eater.eaten);
}

}  // namespace
}  // namespace Lattice

namespace Lattice {
namespace {

TEST_F(PaintManagerInput, HoverReportIsHandledOnlyOverAControl) {
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Run();
  log.clear();
  LRESULT lRes = 0;
  EXPECT_FALSE(wnd.pm.MessageHandler(WM_MOUSEHOVER, 0, MAKELPARAM(400, 25), lRes));  // outside
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(wnd.pm.MessageHandler(WM_MOUSEHOVER, 0, MAKELPARAM(150, 25), lRes));
  EXPECT_EQ(L"a:hover", Describe(log));  // the hovered control hears it, not the one below
}

// The key-up goes to the control that holds the focus after the key-down was handled.
TEST_F(PaintManagerInput, KeyUpFollowsAFocusMovedByTheKeyDown) {
  wnd.pm.SetFocus(a);
  a->OnEvent += [this](void* p) {
    if (static_cast<TEventUI*>(p)->Type == UIEVENT_KEYDOWN) wnd.pm.SetFocus(c);
    return true;
  };
  log.clear();
  LRESULT lRes = 0;
  wnd.pm.MessageHandler(WM_KEYDOWN, VK_RETURN, 0, lRes);
  wnd.pm.MessageHandler(WM_KEYUP, VK_RETURN, 0, lRes);
  // a's event delegate moves the focus before a's own handler logs the key-down.
  EXPECT_EQ(L"a:killfocus c:setfocus a:keydown c:keyup", Describe(log));
}

TEST_F(PaintManagerInput, TooltipShowsOnHoverHidesOnLeaveAndGoesWithTheWindow) {
  a->SetToolTip(L"first");
  Harness::MouseMove(kLeft + 50, kTop + 25);
  Run();
  LRESULT lRes = 0;
  ASSERT_TRUE(wnd.pm.MessageHandler(WM_MOUSEHOVER, 0, MAKELPARAM(50, 25), lRes));
  HWND tip = ::FindWindowW(TOOLTIPS_CLASSW, NULL);
  ASSERT_NE(nullptr, tip);
  EXPECT_EQ(static_cast<HWND>(wnd), ::GetWindow(tip, GW_OWNER));
  EXPECT_TRUE(::IsWindowVisible(tip));
  Harness::MouseMove(kLeft + 150, kTop + 25);  // a is left
  Run();
  EXPECT_FALSE(::IsWindowVisible(tip));
  ::SendMessageW(wnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(tip));
}

TEST_F(PaintManagerInput, FocusNeededMovesOntoTheControlAtALaterPaint) {
  for (const char* target : {"c", "a"}) {  // a tab stop precedes c; none precedes a
    ProbeUI* control = target[0] == 'c' ? c : a;
    ProbeUI* parked = target[0] == 'c' ? a : nullptr;
    wnd.pm.SetFocus(target[0] == 'c' ? a : c);
    log.clear();
    wnd.pm.SetFocusNeeded(control);
    EXPECT_EQ(parked, wnd.pm.GetFocus()) << target;  // parked, without events
    EXPECT_TRUE(wnd.pm.IsUpdateNeeded()) << target;
    Run();  // the layout paint defers the move and its invalidation is consumed by that paint
    EXPECT_EQ(parked, wnd.pm.GetFocus()) << target;
    wnd.pm.Invalidate();
    Run();
    EXPECT_EQ(control, wnd.pm.GetFocus()) << target;
    const std::wstring events = Describe(log);
    EXPECT_EQ(events.substr(0, events.find(L' ')), target[0] == 'c' ? L"a:killfocus" : L"c:killfocus");
    EXPECT_EQ(events.substr(events.rfind(L' ') + 1), std::wstring(control->GetName()) + L":setfocus");
  }
}

TEST_F(PaintManagerInput, LastFocusIsReportedOnlyWhileItCanTakeTheFocus) {
  wnd.pm.SetFocus(a);
  wnd.pm.SetFocus(c);
  const struct {
    void (*change)(ProbeUI*);
    bool reported;
  } steps[] = {
      {[](ProbeUI*) {}, true},
      {[](ProbeUI* p) { p->SetEnabled(false); }, false},
      {[](ProbeUI* p) { p->SetEnabled(true); }, true},
      {[](ProbeUI* p) { p->SetVisible(false); }, false},
      {[](ProbeUI* p) { p->SetVisible(true); }, true},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].change(a);
    EXPECT_EQ(steps[i].reported ? a : nullptr, wnd.pm.GetLastFocus()) << "step " << i;
  }
}

// The loop offers each message to the managers first: a Tab for a managed window is consumed,
// other keys are dispatched; a child window's Tab still moves the focus but is dispatched too.
TEST_F(PaintManagerInput, MessageLoopOffersMessagesToTheManagersFirst) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.lpszClassName = L"LatticePaintManagerChild";
  ::RegisterClassW(&wc);
  HWND child = ::CreateWindowExW(0, L"LatticePaintManagerChild", L"", WS_CHILD, 0, 0, 10, 10, wnd,
                                 NULL, NULL, NULL);
  ASSERT_NE(child, nullptr);
  HWND host = wnd;
  const struct {
    HWND target;
    WPARAM key;
    bool consumed;
  } cases[] = {{host, VK_TAB, true}, {host, 'A', false}, {child, VK_TAB, false}};
  for (const auto& tc : cases) {
    MSG msg = {};
    msg.hwnd = tc.target;
    msg.message = WM_KEYDOWN;
    msg.wParam = tc.key;
    EXPECT_EQ(tc.consumed, CPaintManagerUI::TranslateMessage(&msg)) << tc.key;
  }
  EXPECT_EQ(c, wnd.pm.GetFocus());  // two Tabs from no focus: a, then c

  log.clear();
  ::PostMessageW(host, WM_KEYDOWN, VK_TAB, 0);
  ::PostMessageW(host, WM_KEYDOWN, 'A', 0);
  ::PostQuitMessage(0);
  {
    const testsupport::MessageDeadline deadline;
    CPaintManagerUI::MessageLoop();
    ASSERT_FALSE(deadline.Expired());
  }
  EXPECT_EQ(a, wnd.pm.GetFocus());  // around again
  // Only the dispatched key reached the focused control.
  const Log keys = [&] {
    Log out;
    for (const Seen& s : log) {
      if (s.type == UIEVENT_KEYDOWN) out.push_back(s);
    }
    return out;
  }();
  EXPECT_EQ(L"a:keydown", Describe(keys));
  ::DestroyWindow(child);
}

}  // namespace
}  // namespace Lattice
