// What controls get from their paint manager: notifications, focus, timers, delayed cleanup and
// invalidation of the window, on a headless window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port/win32.h"
#include "tests/controls/widgets/widget_fixture.h"
#include "ui/controls/container.h"
#include "ui/controls/layouts.h"
#include "ui/core/dpi.h"
#include "ui/host/paint_manager.h"

namespace Lattice {
namespace {

class ManagerTest : public testing_widgets::WidgetTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WidgetTest::SetUp());
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);  // hidden windows keep no update region
    a = new CControlUI;
    b = new CControlUI;
    root->Add(a);
    root->Add(b);
    root->SetManager(&manager, nullptr, true);
    root->SetPos(RECT{0, 0, 200, 100}, false);
  }

  RECT UpdateRect() {
    RECT rc = {0, 0, 0, 0};
    ::GetUpdateRect(hwnd, &rc, FALSE);
    return rc;
  }

  CControlUI* a = nullptr;
  CControlUI* b = nullptr;
};

TEST_F(ManagerTest, SenderHandlersRunBeforeListeners) {
  std::vector<std::wstring> order;
  a->OnNotify += [&order](void* p) {
    order.push_back(L"sender:" + std::wstring(static_cast<TNotifyUI*>(p)->sType.GetData()));
    return true;
  };
  manager.SendNotify(a, DUI_MSGTYPE_CLICK, 3, 4);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0], L"sender:click");
  ASSERT_EQ(listener.seen.size(), 1u);
  EXPECT_EQ(listener.seen[0].sender, a);
  EXPECT_EQ(listener.seen[0].wParam, 3u);
  EXPECT_EQ(listener.seen[0].lParam, 4);
}

TEST_F(ManagerTest, TimerAndMenuEventsBecomeNotifications) {
  TEventUI timer;
  timer.Type = UIEVENT_TIMER;
  timer.wParam = 7;
  timer.lParam = 99;
  a->Event(timer);

  TEventUI menu;
  menu.Type = UIEVENT_CONTEXTMENU;
  a->Event(menu);  // without the menu flag: no notification
  a->SetContextMenuUsed(true);
  menu.wParam = 5;
  a->Event(menu);

  EXPECT_EQ(listener.Types(), L"timer menu");
  EXPECT_EQ(listener.seen[0].wParam, 7u);
  EXPECT_EQ(listener.seen[0].lParam, 99);
  EXPECT_EQ(listener.seen[1].wParam, 5u);
}

TEST_F(ManagerTest, FocusMovesWithEventsAndNotifications) {
  manager.SetFocus(a);
  EXPECT_EQ(manager.GetFocus(), a);
  EXPECT_TRUE(a->IsFocused());

  CControlUI* killSender = nullptr;
  a->OnEvent += [&killSender](void* p) {
    auto* event = static_cast<TEventUI*>(p);
    if (event->Type == UIEVENT_KILLFOCUS) killSender = event->pSender;
    return true;
  };
  manager.SetFocus(b);
  EXPECT_EQ(killSender, b);  // kill-focus names the control that gets the focus
  EXPECT_FALSE(a->IsFocused());
  EXPECT_TRUE(b->IsFocused());
  EXPECT_EQ(manager.GetLastFocus(), a);
  EXPECT_EQ(listener.Types(), L"setfocus killfocus setfocus");

  // A disabled control cannot take the focus: the focus ends up empty.
  a->SetEnabled(false);
  manager.SetFocus(a);
  EXPECT_EQ(manager.GetFocus(), nullptr);
  EXPECT_FALSE(b->IsFocused());

  // Hiding the focused control clears the focus.
  manager.SetFocus(b);
  b->SetVisible(false);
  EXPECT_EQ(manager.GetFocus(), nullptr);
}

TEST_F(ManagerTest, DeletedControlIsForgotten) {
  manager.SetFocus(a);
  manager.SendNotify(a, DUI_MSGTYPE_CLICK, 0, 0, true);
  manager.SendNotify(b, DUI_MSGTYPE_CLICK, 1, 0, true);
  listener.seen.clear();
  EXPECT_TRUE(root->Remove(a));  // delayed cleanup: still alive until the queue is handled
  EXPECT_EQ(manager.GetFocus(), a);
  manager.OnAsyncNotify();
  EXPECT_EQ(manager.GetFocus(), nullptr);
  ASSERT_EQ(listener.seen.size(), 2u);
  EXPECT_EQ(listener.seen[0].sender, nullptr);  // the sender was deleted while queued
  EXPECT_EQ(listener.seen[1].sender, b);
  EXPECT_EQ(listener.seen[1].wParam, 1u);
}

TEST_F(ManagerTest, TimersRestartAfterKill) {
  EXPECT_TRUE(a->SetTimer(1, 50));
  EXPECT_FALSE(manager.SetTimer(a, 1, 50));  // already running
  EXPECT_TRUE(manager.SetTimer(b, 1, 50));   // same local id, other control
  EXPECT_TRUE(manager.KillTimer(a, 1));
  EXPECT_FALSE(manager.KillTimer(a, 1));
  EXPECT_TRUE(manager.SetTimer(a, 1, 50));  // the killed record starts again
  manager.KillTimer(b);
  EXPECT_FALSE(manager.KillTimer(b, 1));
  EXPECT_TRUE(manager.SetTimer(b, 1, 50));
  manager.RemoveAllTimers();
  EXPECT_FALSE(manager.KillTimer(a, 1));
}

TEST_F(ManagerTest, SetPosInvalidatesOldAndNewAreaWithinParents) {
  ::ValidateRect(hwnd, nullptr);
  a->SetPos(RECT{10, 10, 30, 20}, true);
  RECT rc = UpdateRect();
  // The old rectangle (0,0)-(200,50) joined with the new one.
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(rc.bottom, 50);

  ::ValidateRect(hwnd, nullptr);
  b->SetPos(RECT{150, 80, 260, 140}, true);  // partly outside the root
  rc = UpdateRect();
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(rc.bottom, 100);

  ::ValidateRect(hwnd, nullptr);
  b->SetPos(RECT{300, 300, 310, 310}, false);
  b->SetPos(RECT{320, 300, 330, 310}, true);  // entirely outside the root: nothing
  rc = UpdateRect();
  EXPECT_EQ(rc.right - rc.left, 0);

  ::ValidateRect(hwnd, nullptr);
  root->SetVisible(false);
  ::ValidateRect(hwnd, nullptr);
  a->Invalidate();  // an invisible control invalidates nothing
  rc = UpdateRect();
  EXPECT_EQ(rc.right - rc.left, 0);
}

TEST_F(ManagerTest, SettersRequestALayoutPass) {
  root->SetPos(RECT{0, 0, 200, 100}, false);
  EXPECT_FALSE(root->IsUpdateNeeded());
  a->SetFixedHeight(30);
  EXPECT_TRUE(root->IsUpdateNeeded());
  EXPECT_TRUE(manager.IsUpdateNeeded());
  root->SetPos(RECT{0, 0, 200, 100}, false);
  EXPECT_FALSE(root->IsUpdateNeeded());
  EXPECT_EQ(a->GetPos().bottom, 30);
  root->SetChildPadding(4);
  EXPECT_TRUE(root->IsUpdateNeeded());
}

TEST_F(ManagerTest, SizesScaleWithTheWindowDpi) {
  manager.GetDPIObj()->SetScale(144);  // 150 %
  a->ApplyAttributeList(
      L"width=\"14\" height=\"20\" padding=\"4,2,0,0\" minwidth=\"6\" borderround=\"4,2\"");
  EXPECT_EQ(a->GetFixedWidth(), 21);
  EXPECT_EQ(a->GetFixedHeight(), 30);
  EXPECT_EQ(a->GetPadding().left, 6);
  EXPECT_EQ(a->GetMinWidth(), 9);
  EXPECT_EQ(a->GetBorderRound().cx, 6);
  EXPECT_EQ(a->GetFixedWidthPercent(), 0);  // percentages are not scaled
  root->SetInset(RECT{10, 0, 0, 0});
  EXPECT_EQ(root->GetInset().left, 15);

  // The stored values stay unscaled: back at 100 % they read as written.
  manager.GetDPIObj()->SetScale(96);
  EXPECT_EQ(a->GetFixedWidth(), 14);

  manager.GetDPIObj()->SetScale(144);
  root->SetPos(RECT{0, 0, 200, 100}, false);
  EXPECT_EQ(a->GetPos().left, 15 + 6);
  EXPECT_EQ(a->GetPos().right, 15 + 6 + 21);
  EXPECT_EQ(a->GetPos().top, 3);  // padding 2 at 150 %
  EXPECT_EQ(a->GetPos().bottom, 3 + 30);
}

TEST_F(ManagerTest, ValueNamingAStyleAppliesTheStyle) {
  manager.AddStyle(L"big",
                   L"width=\"40\" name=\"styled\" bkimage=\"file='x.png' source='0,0,1,1'\"");
  a->SetAttribute(L"text", L"big");  // any attribute whose value names a style
  EXPECT_EQ(a->GetFixedWidth(), 40);
  EXPECT_STREQ(a->GetName().GetData(), L"styled");
  EXPECT_STREQ(a->GetBkImage(), L"file='x.png' source='0,0,1,1'");
  EXPECT_STREQ(a->GetText().GetData(), L"");

  b->ApplyAttributeList(L"big");  // a list that is a style name is that style's list
  EXPECT_EQ(b->GetFixedWidth(), 40);
  b->SetAttribute(L"text", L"small");
  EXPECT_STREQ(b->GetText().GetData(), L"small");
}

// Styles that name each other in a loop (found by fuzzing the markup builder) end instead of
// recursing until the stack overflows; what lies before the loop is still applied.
TEST_F(ManagerTest, StylesNamingEachOtherInALoopEnd) {
  manager.AddStyle(L"ping", L"width=\"30\" text=\"pong\"");
  manager.AddStyle(L"pong", L"height=\"20\" text=\"ping\"");
  manager.AddStyle(L"self", L"self");
  a->SetAttribute(L"text", L"ping");
  EXPECT_EQ(a->GetFixedWidth(), 30);
  EXPECT_EQ(a->GetFixedHeight(), 20);
  b->ApplyAttributeList(L"self");
  EXPECT_EQ(b->GetFixedWidth(), 0);
}

}  // namespace
}  // namespace Lattice

namespace Lattice {
namespace {

// A control deleted while hovered must not be reached by later mouse messages: the next move
// hovers what lies under the mouse now. (Under the address sanitizer a stale pointer fails here.)
TEST_F(ManagerTest, DeletedHoveredControlIsForgotten) {
  CPaintManagerUI window;
  window.Init(hwnd);
  auto* page = new CVerticalLayoutUI;
  auto* target = new CControlUI;
  target->SetFixedHeight(40);
  page->Add(target);
  ASSERT_TRUE(window.AttachDialog(page));
  page->SetPos(RECT{0, 0, 200, 100}, false);

  std::vector<int> pageEvents;
  page->OnEvent += [&pageEvents](void* p) {
    pageEvents.push_back(static_cast<TEventUI*>(p)->Type);
    return true;
  };
  LRESULT result = 0;
  window.MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), result);
  EXPECT_TRUE(pageEvents.empty());  // the target is hovered
  ASSERT_TRUE(page->Remove(target));
  window.OnAsyncNotify();  // the delayed cleanup deletes it now

  window.MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(10, 80), result);
  EXPECT_NE(std::find(pageEvents.begin(), pageEvents.end(), UIEVENT_MOUSEENTER),
            pageEvents.end());
}

// A control that asked to paint after the tree and was then deleted leaves that list too: the
// next paint pass reaches only the living one. (Under the address sanitizer a stale entry fails
// in the paint; the list is asked last, since asking removes a stale entry.)
TEST_F(ManagerTest, DeletedPostPaintControlIsForgotten) {
  struct PostPainted : CControlUI {
    explicit PostPainted(int* calls) : calls_(calls) {}
    void DoPostPaint(HDC, const RECT&) override { ++*calls_; }
    int* calls_;
  };
  CPaintManagerUI window;
  window.Init(hwnd);
  auto* page = new CVerticalLayoutUI;
  int keptCalls = 0;
  int goneCalls = 0;
  auto* kept = new PostPainted(&keptCalls);
  auto* gone = new PostPainted(&goneCalls);
  page->Add(kept);
  page->Add(gone);
  ASSERT_TRUE(window.AttachDialog(page));
  ASSERT_TRUE(window.AddPostPaint(kept));
  ASSERT_TRUE(window.AddPostPaint(gone));

  ASSERT_TRUE(page->Remove(gone));
  window.OnAsyncNotify();  // the delayed cleanup deletes it now

  ::InvalidateRect(hwnd, nullptr, FALSE);
  LRESULT result = 0;
  window.MessageHandler(WM_PAINT, 0, 0, result);
  EXPECT_EQ(keptCalls, 1);
  EXPECT_EQ(goneCalls, 0);
  EXPECT_FALSE(window.RemovePostPaint(gone)) << "the deleted control is still listed";
}

}  // namespace
}  // namespace Lattice

namespace Lattice {
namespace {

// A manager that goes away before its cleanup message is handled still deletes what it was given.
TEST(ManagerLifetime, DelayedCleanupIsDeletedWithTheManager) {
  struct Tracked : CControlUI {
    explicit Tracked(bool* deleted) : deleted_(deleted) {}
    ~Tracked() override { *deleted_ = true; }
    bool* deleted_;
  };
  bool deleted = false;
  {
    CPaintManagerUI manager;  // no window: nothing is posted, only the destructor can free it
    manager.AddDelayedCleanup(new Tracked(&deleted));
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace Lattice
