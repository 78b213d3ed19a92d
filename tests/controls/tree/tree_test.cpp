// The control tree: FindControl flags, child ownership, state passed down, events and delegates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/container.h"
#include "ui/controls/layouts.h"

namespace Lattice {
namespace {

// Root (0,0)-(100,100), inset 10 on every side, holding:
//   a: (10,10)-(90,30)
//   hidden: invisible
//   disabled: (10,40)-(90,50), disabled
//   box: a container (10,60)-(90,90) holding inner (10,60)-(50,90)
//   floater: floating (0,0)-(10,10), outside the root's inner rectangle
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.SetName(L"root");
    root.SetInset(RECT{10, 10, 10, 10});
    a = Add(&root, L"a", RECT{10, 10, 90, 30});
    hidden = Add(&root, L"hidden", RECT{10, 30, 90, 40});
    hidden->SetVisible(false);
    disabled = Add(&root, L"disabled", RECT{10, 40, 90, 50});
    disabled->SetEnabled(false);
    box = new CContainerUI;
    box->SetName(L"box");
    root.Add(box);
    box->SetPos(RECT{10, 60, 90, 90}, false);
    inner = Add(box, L"inner", RECT{10, 60, 50, 90});
    floater = Add(&root, L"floater", RECT{0, 0, 10, 10});
    floater->SetFloat(true);
    root.SetPos(RECT{0, 0, 100, 100}, false);
    // Put the children back where the test wants them (the container's own layout moved them).
    a->SetPos(RECT{10, 10, 90, 30}, false);
    disabled->SetPos(RECT{10, 40, 90, 50}, false);
    box->SetPos(RECT{10, 60, 90, 90}, false);
    inner->SetPos(RECT{10, 60, 50, 90}, false);
    floater->SetPos(RECT{0, 0, 10, 10}, false);
  }

  static CControlUI* Add(CContainerUI* parent, const wchar_t* name, RECT pos) {
    auto* control = new CControlUI;
    control->SetName(name);
    parent->Add(control);
    control->SetPos(pos, false);
    return control;
  }

  // Collects every control offered to the callback; never ends the search.
  static CControlUI* CALLBACK Collect(CControlUI* control, LPVOID data) {
    auto* names = static_cast<std::vector<std::wstring>*>(data);
    names->push_back(control->GetName().GetData());
    return nullptr;
  }

  std::wstring Walk(UINT flags) {
    std::vector<std::wstring> names;
    root.FindControl(Collect, &names, flags);
    std::wstring joined;
    for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L" ") + name;
    return joined;
  }

  static CControlUI* CALLBACK Hit(CControlUI* control, LPVOID) { return control; }

  std::wstring HitName(POINT pt, UINT flags = UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST) {
    CControlUI* found = root.FindControl(Hit, &pt, flags);
    return found != nullptr ? found->GetName().GetData() : L"(none)";
  }

  CContainerUI root;
  CControlUI* a = nullptr;
  CControlUI* hidden = nullptr;
  CControlUI* disabled = nullptr;
  CContainerUI* box = nullptr;
  CControlUI* inner = nullptr;
  CControlUI* floater = nullptr;
};

TEST_F(TreeTest, WalkOrderFollowsTheFlags) {
  struct Case {
    UINT flags;
    const wchar_t* order;
  };
  const Case cases[] = {
      {UIFIND_ALL, L"a hidden disabled inner box floater root"},
      {UIFIND_ME_FIRST, L"root a hidden disabled box inner floater"},
      {UIFIND_TOP_FIRST, L"floater inner box disabled hidden a root"},
      {UIFIND_VISIBLE, L"a disabled inner box floater root"},
      {UIFIND_VISIBLE | UIFIND_ENABLED, L"a inner box floater root"},
      {UIFIND_VISIBLE | UIFIND_ME_FIRST | UIFIND_TOP_FIRST, L"root floater box inner disabled a"},
  };
  for (const Case& c : cases) {
    std::wstring got = Walk(c.flags);
    EXPECT_EQ(got, c.order) << "flags " << std::hex << c.flags;
  }
}

TEST_F(TreeTest, UpdateTestDoesNotDescendIntoAnsweredContainers) {
  struct Visit {
    std::vector<std::wstring> names;
  } visit;
  // Answers for "box" only: the update test then skips box and its child entirely.
  auto proc = [](CControlUI* control, LPVOID data) -> CControlUI* {
    auto* v = static_cast<Visit*>(data);
    v->names.push_back(control->GetName().GetData());
    return control->GetName() == L"box" ? control : nullptr;
  };
  CControlUI* found = root.FindControl(proc, &visit, UIFIND_UPDATETEST | UIFIND_ME_FIRST);
  EXPECT_EQ(found, nullptr);
  std::wstring joined;
  for (const std::wstring& n : visit.names) joined += n + L" ";
  // root (update test), root (me first), a, hidden, disabled (each asked once), box (update
  // test answers: not descended), floater.
  EXPECT_EQ(joined, L"root root a hidden disabled box floater ");
}

TEST_F(TreeTest, HitTest) {
  EXPECT_EQ(HitName(POINT{20, 20}), L"a");
  EXPECT_EQ(HitName(POINT{20, 45}), L"disabled");  // enabled-only is not asked for
  EXPECT_EQ(HitName(POINT{20, 45}, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_HITTEST), L"root");
  EXPECT_EQ(HitName(POINT{20, 35}), L"root");  // hidden child is not hit
  EXPECT_EQ(HitName(POINT{20, 70}), L"inner");
  EXPECT_EQ(HitName(POINT{70, 70}), L"box");
  // The floating child lies in the root's inset and is still hit; a plain child there is not.
  EXPECT_EQ(HitName(POINT{5, 5}), L"floater");
  EXPECT_EQ(HitName(POINT{200, 5}), L"(none)");

  inner->SetMouseEnabled(false);
  EXPECT_EQ(HitName(POINT{20, 70}), L"box");
  box->SetMouseChildEnabled(false);
  EXPECT_EQ(HitName(POINT{20, 70}), L"box");
  box->SetMouseEnabled(false);
  EXPECT_EQ(HitName(POINT{20, 70}), L"root");  // a mouse-disabled container is never the hit
}

TEST_F(TreeTest, ChildOutsideTheInnerRectangleIsNotHit) {
  a->SetPos(RECT{0, 0, 100, 30}, false);
  EXPECT_EQ(HitName(POINT{5, 20}), L"root");
  EXPECT_EQ(HitName(POINT{50, 20}), L"a");
}

TEST_F(TreeTest, VisibilityAndEnabledPassDown) {
  root.SetVisible(false);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(inner->IsVisible());
  root.SetVisible(true);
  EXPECT_TRUE(inner->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());  // its own flag stays off

  box->SetEnabled(false);
  EXPECT_FALSE(inner->IsEnabled());
  box->SetEnabled(true);
  EXPECT_TRUE(inner->IsEnabled());

  // A child added to an invisible container starts internally invisible.
  box->SetVisible(false);
  auto* late = new CControlUI;
  box->Add(late);
  EXPECT_FALSE(late->IsVisible());
}

TEST_F(TreeTest, AddAndRemove) {
  EXPECT_FALSE(root.Add(nullptr));
  EXPECT_FALSE(root.AddAt(nullptr, 0));
  EXPECT_EQ(root.GetCount(), 5);
  EXPECT_EQ(root.GetItemAt(3), box);
  EXPECT_EQ(root.GetItemIndex(floater), 4);
  EXPECT_EQ(root.GetItemAt(5), nullptr);

  auto* first = new CControlUI;
  EXPECT_TRUE(root.AddAt(first, 0));
  EXPECT_EQ(root.GetItemIndex(a), 1);
  auto* before = new CControlUI;
  EXPECT_TRUE(root.AddAt(before, box));
  EXPECT_EQ(root.GetItemIndex(before) + 1, root.GetItemIndex(box));
  CControlUI stranger;
  CControlUI orphan;
  EXPECT_FALSE(root.AddAt(&orphan, &stranger));  // the anchor is not a child
  EXPECT_EQ(root.GetItemIndex(&orphan), -1);

  EXPECT_TRUE(root.SetItemIndex(floater, 0));
  EXPECT_EQ(root.GetItemAt(0), floater);

  // Kept alive and out of the list.
  EXPECT_TRUE(box->Remove(inner, true));
  EXPECT_EQ(box->GetCount(), 0);
  EXPECT_FALSE(box->Remove(inner));
  inner->SetName(L"still alive");
  delete inner;
  inner = nullptr;
}

TEST(ContainerOwnership, RemoveAndDestructionDeleteChildren) {
  int destroyed = 0;
  auto counting = [&destroyed]() {
    auto* control = new CControlUI;
    control->OnDestroy += [&destroyed](void*) {
      ++destroyed;
      return true;
    };
    return control;
  };
  {
    CVerticalLayoutUI layout;
    CControlUI* a = counting();
    layout.Add(a);
    layout.Add(counting());
    layout.Add(counting());
    EXPECT_TRUE(layout.Remove(a));
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(layout.RemoveAt(0));
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(layout.RemoveAt(5));
  }
  EXPECT_EQ(destroyed, 3);  // the last one went with the layout

  CContainerUI keeper;
  keeper.SetAutoDestroy(false);
  CControlUI kept;
  keeper.Add(&kept);
  keeper.RemoveAll();
  EXPECT_EQ(keeper.GetCount(), 0);
}

// Records the events that reach its DoEvent.
class RecordingContainer : public CContainerUI {
 public:
  void DoEvent(TEventUI& event) override {
    seen.push_back(event.Type);
    CContainerUI::DoEvent(event);
  }
  std::vector<int> seen;
};

TEST(ControlEvents, DelegatesAndForwarding) {
  RecordingContainer parent;
  auto* child = new CControlUI;
  parent.Add(child);
  parent.SetManager(nullptr, nullptr, false);  // links the parent pointers, as adoption does
  int parentDelegates = 0;
  parent.OnEvent += [&parentDelegates](void*) {
    ++parentDelegates;
    return true;
  };

  // An event the control does not handle reaches the parent's DoEvent, not its delegates.
  TEventUI move;
  move.Type = UIEVENT_MOUSEMOVE;
  child->Event(move);
  EXPECT_EQ(parent.seen, std::vector<int>{UIEVENT_MOUSEMOVE});
  EXPECT_EQ(parentDelegates, 0);

  // A context menu without the menu flag is forwarded too.
  TEventUI menu;
  menu.Type = UIEVENT_CONTEXTMENU;
  child->Event(menu);
  EXPECT_EQ(parent.seen.size(), 2u);

  // Focus events are the control's own.
  TEventUI focus;
  focus.Type = UIEVENT_SETFOCUS;
  child->Event(focus);
  EXPECT_TRUE(child->IsFocused());

  // A delegate that answers false stops the run and the event.
  int later = 0;
  child->OnEvent += [](void*) { return false; };
  child->OnEvent += [&later](void*) {
    ++later;
    return true;
  };
  TEventUI kill;
  kill.Type = UIEVENT_KILLFOCUS;
  child->Event(kill);
  EXPECT_TRUE(child->IsFocused());
  EXPECT_EQ(later, 0);
  EXPECT_EQ(parent.seen.size(), 2u);
}

TEST(ControlEvents, RangesOfEventNumbers) {
  for (int type = 0; type <= 30; ++type) {
    EXPECT_EQ(IsMouseEvent(type), type >= 9 && type <= 21) << type;
    EXPECT_EQ(IsKeyEvent(type), type >= 3 && type <= 6) << type;
  }
  EXPECT_EQ(EventScrollWheel, 21);
  EXPECT_EQ(EventTimer, 27);
  EXPECT_EQ(UIFIND_ME_FIRST, 0x80000000u);
}

TEST(ControlBasics, ClassInterfaceAndVirtualWindow) {
  CVerticalLayoutUI layout;
  CHorizontalLayoutUI row;
  CControlUI plain;
  EXPECT_STREQ(layout.GetClass(), L"VerticalLayoutUI");
  EXPECT_STREQ(row.GetClass(), L"HorizontalLayoutUI");
  EXPECT_EQ(layout.GetInterface(L"verticallayout"), &layout);
  EXPECT_EQ(layout.GetInterface(L"HorizontalLayout"), nullptr);
  EXPECT_EQ(layout.GetInterface(L"Container"), static_cast<CContainerUI*>(&layout));
  EXPECT_EQ(layout.GetInterface(L"IContainer"), static_cast<IContainerUI*>(&layout));
  EXPECT_EQ(plain.GetInterface(L"CONTROL"), &plain);
  EXPECT_EQ(plain.GetInterface(L"Container"), nullptr);
  EXPECT_EQ(layout.GetControlFlags(), 0u);
  layout.SetAttribute(L"sepheight", L"4");
  EXPECT_EQ(layout.GetControlFlags(), UIFLAG_SETCURSOR);
  layout.SetEnabled(false);
  EXPECT_EQ(layout.GetControlFlags(), 0u);

  auto* child = new CControlUI;
  row.Add(child);
  row.SetManager(nullptr, nullptr, false);
  row.SetVirtualWnd(L"page");
  EXPECT_STREQ(child->GetVirtualWnd().GetData(), L"page");
  child->SetVirtualWnd(L"own");
  EXPECT_STREQ(child->GetVirtualWnd().GetData(), L"own");

  // Without a paint manager a timer cannot be started.
  EXPECT_FALSE(plain.SetTimer(1, 10));
  EXPECT_TRUE(plain.Activate());
  plain.SetEnabled(false);
  EXPECT_FALSE(plain.Activate());
}

}  // namespace
}  // namespace Lattice
