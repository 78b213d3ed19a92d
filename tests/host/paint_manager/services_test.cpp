// Paint manager services on a headless window: timer ids and restarts as the window's timer
// messages see them, queued notifications (one wake-up, order, other threads), window custom
// attributes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/host_window.h"
#include "ui/controls/control.h"
#include "ui/controls/layouts.h"

namespace Lattice {
namespace {

// Remembers the local ids of the timer events it receives.
class TimedUI : public CControlUI {
 public:
  void DoEvent(TEventUI& event) override {
    if (event.Type == UIEVENT_TIMER) fired.push_back(static_cast<int>(event.wParam));
    CControlUI::DoEvent(event);
  }
  std::vector<int> fired;
};

class Listener : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    seen.push_back(std::wstring(msg.sType.GetData()) + L":" + std::to_wstring(msg.wParam));
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::wstring> seen;
  std::vector<std::thread::id> threads;
};

class ManagerServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("LATTICE_BACKEND", "headless", 1); }

  void SetUp() override {
    ASSERT_NE(nullptr, port::testing::Harness::Backend());
    ASSERT_NE(nullptr, wnd.Create(NULL, L"services", WS_POPUP, 0, 0, 0, 200, 100));
    root = new CVerticalLayoutUI;
    timed = new TimedUI;
    root->Add(timed);
    ASSERT_TRUE(wnd.pm.AttachDialog(root));
    wnd.pm.AddNotifier(&listener);
  }

  // The timer messages the manager answers with this system id.
  std::vector<int> Fire(UINT systemId) {
    timed->fired.clear();
    LRESULT lRes = 0;
    wnd.pm.MessageHandler(WM_TIMER, systemId, 0, lRes);
    return timed->fired;
  }

  // Removes the wake-up messages waiting for the window and returns how many there were.
  int TakeWakeUps() {
    int count = 0;
    MSG msg;
    while (::PeekMessageW(&msg, wnd, CPaintManagerUI::kMsgAsyncNotify,
                          CPaintManagerUI::kMsgAsyncNotify, PM_REMOVE)) {
      ++count;
    }
    return count;
  }

  test::HostWnd wnd;
  Listener listener;
  CVerticalLayoutUI* root = nullptr;
  TimedUI* timed = nullptr;
};

TEST_F(ManagerServices, TimerIdsCountFrom17AndWrapAt240) {
  // 223 timers take the ids 17..239; the next ones wrap to 0 and 1.
  for (UINT local = 0; local < 225; ++local) {
    ASSERT_TRUE(wnd.pm.SetTimer(timed, local, 100000)) << local;
  }
  const struct {
    UINT systemId;
    int local;
  } cases[] = {{17, 0}, {18, 1}, {239, 222}, {0, 223}, {1, 224}};
  for (const auto& tc : cases) {
    EXPECT_EQ(std::vector<int>{tc.local}, Fire(tc.systemId)) << "system id " << tc.systemId;
  }
  EXPECT_TRUE(Fire(2).empty());

  // A killed timer keeps its record and its id: restarting it answers on the same id, and the
  // counter goes on from where it was.
  ASSERT_TRUE(wnd.pm.KillTimer(timed, 223));
  EXPECT_TRUE(Fire(0).empty());
  ASSERT_TRUE(wnd.pm.SetTimer(timed, 223, 100000));
  EXPECT_EQ(std::vector<int>{223}, Fire(0));
  ASSERT_TRUE(wnd.pm.SetTimer(timed, 500, 100000));
  EXPECT_EQ(std::vector<int>{500}, Fire(2));

  wnd.pm.KillTimer(timed);  // every record of the control goes
  EXPECT_TRUE(Fire(17).empty());
  EXPECT_FALSE(wnd.pm.KillTimer(timed, 0));
}

TEST_F(ManagerServices, QueuedNotificationsShareOneWakeUpAndKeepTheirOrder) {
  TakeWakeUps();  // attaching the tree may have asked for one already
  wnd.pm.SendNotify(timed, L"first", 1, 0, true);
  wnd.pm.SendNotify(timed, L"second", 2, 0, true);
  EXPECT_TRUE(listener.seen.empty());
  EXPECT_EQ(1, TakeWakeUps());
  LRESULT lRes = 0;
  EXPECT_FALSE(wnd.pm.MessageHandler(CPaintManagerUI::kMsgAsyncNotify, 0, 0, lRes));
  EXPECT_EQ((std::vector<std::wstring>{L"first:1", L"second:2"}), listener.seen);

  // Once delivered, the next notification asks for a new wake-up.
  wnd.pm.SendNotify(timed, L"third", 3, 0, true);
  EXPECT_EQ(1, TakeWakeUps());
  wnd.pm.MessageHandler(CPaintManagerUI::kMsgAsyncNotify, 0, 0, lRes);
  EXPECT_EQ(L"third:3", listener.seen.back());
}

TEST_F(ManagerServices, NotificationsFromAnotherThreadReachListenersOnTheWindowThread) {
  constexpr int kCount = 50;
  std::thread sender([this] {
    for (int i = 0; i < kCount; ++i) wnd.pm.SendNotify(timed, L"n", i, 0, true);
  });
  sender.join();
  ASSERT_TRUE(port::testing::Harness::RunUntil(
      [this] { return listener.seen.size() >= static_cast<size_t>(kCount); }));
  ASSERT_EQ(static_cast<size_t>(kCount), listener.seen.size());
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(L"n:" + std::to_wstring(i), listener.seen[i]);
    EXPECT_EQ(std::this_thread::get_id(), listener.threads[i]);
  }
}

TEST_F(ManagerServices, WindowCustomAttributesAreNeverReplaced) {
  wnd.pm.AddWindowCustomAttribute(L"skin", L"blue");
  wnd.pm.AddWindowCustomAttribute(L"skin", L"red");  // kept: blue
  wnd.pm.AddWindowCustomAttribute(L"", L"x");
  wnd.pm.AddWindowCustomAttribute(L"empty", L"");
  const struct {
    LPCTSTR name;
    LPCTSTR value;  // null: absent
  } cases[] = {{L"skin", L"blue"}, {L"Skin", nullptr}, {L"empty", nullptr}, {L"", nullptr}};
  for (const auto& tc : cases) {
    LPCTSTR got = wnd.pm.GetWindowCustomAttribute(tc.name);
    if (tc.value == nullptr) {
      EXPECT_EQ(nullptr, got) << tc.name;
    } else {
      EXPECT_STREQ(tc.value, got) << tc.name;
    }
  }
  EXPECT_TRUE(wnd.pm.RemoveWindowCustomAttribute(L"skin"));
  EXPECT_FALSE(wnd.pm.RemoveWindowCustomAttribute(L"skin"));
  wnd.pm.AddWindowCustomAttribute(L"a", L"1");
  wnd.pm.AddWindowCustomAttribute(L"b", L"2");
  wnd.pm.Init(wnd, L"again");  // preparing the window again forgets them
  EXPECT_EQ(nullptr, wnd.pm.GetWindowCustomAttribute(L"a"));
  EXPECT_EQ(nullptr, wnd.pm.GetWindowCustomAttribute(L"b"));
}

TEST_F(ManagerServices, OptionGroupsHoldEachMemberOnceAndVanishWhenEmpty) {
  CControlUI x;
  CControlUI y;
  EXPECT_TRUE(wnd.pm.AddOptionGroup(L"g", &x));
  EXPECT_FALSE(wnd.pm.AddOptionGroup(L"g", &x));
  EXPECT_TRUE(wnd.pm.AddOptionGroup(L"g", &y));
  EXPECT_TRUE(wnd.pm.AddOptionGroup(L"h", &x));  // one control may sit in several groups
  ASSERT_NE(nullptr, wnd.pm.GetOptionGroup(L"g"));
  EXPECT_EQ(2, wnd.pm.GetOptionGroup(L"g")->GetSize());
  wnd.pm.RemoveOptionGroup(L"g", &x);
  ASSERT_EQ(1, wnd.pm.GetOptionGroup(L"g")->GetSize());
  EXPECT_EQ(&y, wnd.pm.GetOptionGroup(L"g")->GetAt(0));
  wnd.pm.RemoveOptionGroup(L"g", &y);
  EXPECT_EQ(nullptr, wnd.pm.GetOptionGroup(L"g"));
  EXPECT_NE(nullptr, wnd.pm.GetOptionGroup(L"h"));
  wnd.pm.Init(wnd);  // preparing the window again drops every group
  EXPECT_EQ(nullptr, wnd.pm.GetOptionGroup(L"h"));
}

}  // namespace
}  // namespace Lattice
