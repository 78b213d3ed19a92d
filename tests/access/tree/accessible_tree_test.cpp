// The accessible view of a window built from markup, as a screen reader's exporter receives it:
// roles, names and states of the controls in tree order, the events when a page, the focus, a
// value, a text or a state changes, a reader's click carried to the window thread, and the window
// leaving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "port/access/access_tree.h"
#include "port/testing/harness.h"
#include "tests/support/host_window.h"
#include "ui/access/accessibility.h"
#include "ui/controls/control.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"

namespace Lattice {
namespace {

using port::access::Event;
using port::access::EventKind;
using port::access::Node;
using port::access::NodeId;
using port::access::Role;
using port::access::WindowTree;
namespace state = port::access;

// Keeps what the exporter was given; shared with the test, owned by the accessibility object.
struct Received {
  // One copy of the tree per Publish call, in call order; Last() reads the back, so a test always
  // sees the most recent publish.
  std::vector<WindowTree> trees;
  // Kept parallel to trees, so events[i] came with trees[i] and the size of this vector counts
  // publishes; EventsSince relies on that count.
  std::vector<std::vector<Event>> events;
  // Window ids passed to Remove, in call order.
  std::vector<NodeId> removed;
};

// Copies every publish and removal into the Received it points to without owning it; `received` is
// declared before `access` in the fixture, so it outlives the accessibility object that owns this
// exporter.
class RecordingExporter : public port::access::Exporter {
 public:
  explicit RecordingExporter(Received* received) : m_received(received) {}
  void Publish(const WindowTree& tree, const std::vector<Event>& events) override {
    m_received->trees.push_back(tree);
    m_received->events.push_back(events);
  }
  void Remove(NodeId window) override { m_received->removed.push_back(window); }

 private:
  Received* m_received;
};

// Records each notification as "type:name" of its sender and skips those without one, so a test
// can compare exact sequences such as "click:btn_Go".
class NotifyLog : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender != nullptr) seen.push_back(msg.sType + L":" + msg.pSender->GetName());
  }
  std::vector<CDuiString> seen;
};

// The window's screen origin; node bounds are screen coordinates, so a control's bounds are its
// client position plus these, as the btn_Go check below computes.
constexpr int kLeft = 40;
constexpr int kTop = 30;

// Two pages in nested layouts; the second starts hidden.
constexpr const wchar_t* kMarkup =
    L"<Window size=\"400,200\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
    L"<VerticalLayout>"
    L" <VerticalLayout name=\"page_one\">"
    L"  <HorizontalLayout height=\"30\">"
    L"   <Button name=\"btn_Close\" width=\"20\" normalimage=\"file='x.png'\"/>"
    L"   <Label name=\"lb_Title\" text=\"Title\"/>"
    L"  </HorizontalLayout>"
    L"  <Button name=\"btn_Go\" height=\"30\" text=\"Go\"/>"
    L"  <HorizontalLayout height=\"30\">"
    L"   <Option name=\"opt_Agree\" width=\"120\" text=\"I agree\" selected=\"true\"/>"
    L"   <Button name=\"btn_Terms\" text=\"{u}Terms{/u}\" showhtml=\"true\" cursor=\"hand\"/>"
    L"   <Option name=\"opt_A\" width=\"40\" text=\"A\" group=\"g\"/>"
    L"  </HorizontalLayout>"
    L"  <RichEdit name=\"edit_Dir\" height=\"30\" text=\"C:\\Dir\" readonly=\"true\"/>"
    L" </VerticalLayout>"
    L" <VerticalLayout name=\"page_two\" visible=\"false\">"
    L"  <Progress name=\"pro_Bar\" height=\"10\" min=\"0\" max=\"100\"/>"
    L"  <Label name=\"lb_Percent\" text=\"0%\"/>"
    L" </VerticalLayout>"
    L"</VerticalLayout></Window>";

class AccessibleTreeTest : public ::testing::Test {
 protected:
  // Runs once per suite: the environment picks the headless backend before any window exists, then
  // the module handle is registered with the paint manager.
  static void SetUpTestSuite() {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  }

  void SetUp() override {
    ASSERT_NE(nullptr, port::testing::Harness::Backend());
    // The accessibility object exists before the window is created, so the window's first
    // publishes reach the recorder and received.trees is non-empty after setup.
    access = std::make_unique<CAccessibilityUI>(std::make_unique<RecordingExporter>(&received));
    wnd = std::make_unique<test::HostWnd>();
    ASSERT_NE(nullptr, wnd->Create(NULL, L"Reader test", WS_POPUP, 0, kLeft, kTop, 400, 200));
    CDialogBuilder builder;
    // Builds the markup against this window's paint manager; AttachDialog then makes the result
    // the root that the exported tree is built from.
    CControlUI* root = builder.Create(kMarkup, nullptr, nullptr, &wnd->pm, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wnd->pm.AttachDialog(root));
    // Registered after the dialog is attached; the reader's-click tests read this log.
    wnd->pm.AddNotifier(&log);
    wnd->ShowWindow(true, true);
    // Drains posted messages and paints so the first publishes happen before any test starts.
    test::RunUntilIdle();
    // The first paints end with the focus on the first tab stop, one paint later.
    ::InvalidateRect(wnd->GetHWND(), nullptr, FALSE);
    test::RunUntilIdle();
  }

  void TearDown() override {
    // The window goes before the accessibility object, so its Remove still reaches a live
    // exporter.
    wnd.reset();
    access.reset();
  }

  const WindowTree& Last() const { return received.trees.back(); }
  // Linear search of the last tree, first match wins; on a miss it records a nonfatal failure and
  // returns a default Node so the test can go on. An empty name finds the progress bar, the only
  // node without a name.
  const Node& NodeNamed(const std::wstring& name) const {
    for (const Node& node : Last().nodes) {
      if (node.name == name) return node;
    }
    ADD_FAILURE() << "no node named " << std::string(name.begin(), name.end());
    static const Node none;
    return none;
  }
  CControlUI* Control(LPCTSTR name) const { return wnd->pm.FindControl(name); }
  // The events of the publishes since `from`, in order.
  std::vector<Event> EventsSince(size_t from) const {
    std::vector<Event> all;
    // `from` is the number of publishes taken before an action; flattening every publish after it
    // gathers all the events the action caused, however many publishes they were spread over.
    for (size_t i = from; i < received.events.size(); ++i) {
      all.insert(all.end(), received.events[i].begin(), received.events[i].end());
    }
    return all;
  }
  // Plain membership by Event equality; the order of events is not checked here.
  bool Has(const std::vector<Event>& events, const Event& wanted) const {
    for (const Event& e : events) {
      if (e == wanted) return true;
    }
    return false;
  }

  Received received;
  std::unique_ptr<CAccessibilityUI> access;
  std::unique_ptr<test::HostWnd> wnd;
  NotifyLog log;
};

TEST_F(AccessibleTreeTest, ControlsAreTheWindowsChildrenInTreeOrderWithRoleNameAndStates) {
  ASSERT_FALSE(received.trees.empty());
  const WindowTree& tree = Last();
  ASSERT_FALSE(tree.nodes.empty());
  // The window node comes first and every other node follows in tree order.
  const Node& window = tree.nodes.front();
  EXPECT_EQ(Role::kWindow, window.role);
  EXPECT_EQ(L"Reader test", window.name);
  EXPECT_EQ(tree.window, window.id);
  // The native window is the handle as an integer; the action sink is later called with this same
  // value.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wnd->GetHWND()), tree.native_window);
  EXPECT_EQ((port::access::Bounds{kLeft, kTop, 400, 200}), window.bounds);

  struct Expected {
    Role role;
    const wchar_t* name;
    uint32_t states;
    bool click;
  };
  const uint32_t shown = state::kVisible | state::kEnabled;
  // Only the nine leaf controls appear, all as direct children of the window; the layouts that
  // hold them are not exported. Controls on the hidden page lose kVisible and kFocusable but keep
  // kEnabled.
  const Expected expected[] = {
      {Role::kPushButton, L"Close", shown | state::kFocusable, true},  // named after btn_Close
      {Role::kLabel, L"Title", shown, false},
      {Role::kPushButton, L"Go", shown | state::kFocusable, true},
      {Role::kCheckBox, L"I agree",
       shown | state::kFocusable | state::kCheckable | state::kChecked, true},
      {Role::kLink, L"Terms", shown | state::kFocusable, true},  // markup stripped
      {Role::kRadioButton, L"A", shown | state::kFocusable | state::kCheckable, true},
      {Role::kText, L"C:\\Dir", shown | state::kFocusable | state::kReadOnly, false},
      {Role::kProgressBar, L"", state::kEnabled, false},  // on the hidden page
      {Role::kLabel, L"0%", state::kEnabled, false},
  };
  // The extra node is the window itself.
  ASSERT_EQ(std::size(expected) + 1, tree.nodes.size());
  ASSERT_EQ(std::size(expected), window.children.size());
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Node& node = tree.nodes[i + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(window.children[i], node.id);
    EXPECT_EQ(window.id, node.parent);
    EXPECT_EQ(expected[i].role, node.role);
    EXPECT_EQ(expected[i].name, node.name);
    // Focus is where the first paint left it; compare the rest.
    EXPECT_EQ(expected[i].states, node.states & ~state::kFocused);
    EXPECT_EQ(expected[i].click, node.has_click);
  }

  const Node& go = NodeNamed(L"Go");
  const RECT& pos = Control(L"btn_Go")->GetPos();
  EXPECT_EQ((port::access::Bounds{kLeft + pos.left, kTop + pos.top, pos.right - pos.left,
                                  pos.bottom - pos.top}),
            go.bounds);
  // Index 8 is the progress bar: the window at 0, then the seven controls of the first page, then
  // the bar. Its value and range come from the markup's min and max.
  const Node& bar = tree.nodes[8];
  EXPECT_TRUE(bar.has_value);
  EXPECT_EQ(0, bar.value);
  EXPECT_EQ(100, bar.maximum);
}

TEST_F(AccessibleTreeTest, PageChangeProgressFocusTextAndEnablingAreAnnounced) {
  const NodeId go = NodeNamed(L"Go").id;
  // The empty name selects the progress bar, as above.
  const NodeId bar = NodeNamed(L"").id;
  const NodeId percent = NodeNamed(L"0%").id;

  size_t from = received.events.size();
  // Swapping the pages flips kVisible on every control of both pages; each flip is one
  // kStateChanged event carrying the bit and its new value.
  Control(L"page_one")->SetVisible(false);
  Control(L"page_two")->SetVisible(true);
  test::RunUntilIdle();
  std::vector<Event> events = EventsSince(from);
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, go, state::kVisible, false}));
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, bar, state::kVisible, true}));
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, percent, state::kVisible, true}));
  EXPECT_EQ(0u, Last().Find(go)->states & state::kVisible);

  from = received.events.size();
  // The value change is reported as kValueChanged, with no state bit, and the new value appears in
  // the next tree.
  static_cast<CProgressUI*>(Control(L"pro_Bar")->GetInterface(L"Progress"))->SetValue(42);
  // A label's text is its accessible name, so new text gives kNameChanged.
  Control(L"lb_Percent")->SetText(L"42%");
  test::RunUntilIdle();
  events = EventsSince(from);
  EXPECT_TRUE(Has(events, {EventKind::kValueChanged, bar, 0, false}));
  EXPECT_TRUE(Has(events, {EventKind::kNameChanged, percent, 0, false}));
  EXPECT_EQ(42, Last().Find(bar)->value);
  EXPECT_EQ(L"42%", Last().Find(percent)->name);

  Control(L"page_two")->SetVisible(false);
  Control(L"page_one")->SetVisible(true);
  test::RunUntilIdle();
  // Clearing the focus first makes the next SetFocus a real change even if btn_Go already had it.
  wnd->pm.SetFocus(nullptr);
  from = received.events.size();
  wnd->pm.SetFocus(Control(L"btn_Go"));
  // No RunUntilIdle here: focus changes are published during SetFocus itself.
  events = EventsSince(from);  // announced at once, without waiting for a paint
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, go, state::kFocused, true}));
  const NodeId agree = NodeNamed(L"I agree").id;
  from = received.events.size();
  // Moving the focus yields both the loss on Go and the gain on the check box.
  wnd->pm.SetFocus(Control(L"opt_Agree"));
  events = EventsSince(from);
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, go, state::kFocused, false}));
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, agree, state::kFocused, true}));

  from = received.events.size();
  Control(L"btn_Go")->SetEnabled(false);
  // opt_Agree starts selected, so deselecting it clears kChecked.
  static_cast<COptionUI*>(Control(L"opt_Agree")->GetInterface(L"Option"))->Selected(false);
  test::RunUntilIdle();
  events = EventsSince(from);
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, go, state::kEnabled, false}));
  EXPECT_TRUE(Has(events, {EventKind::kStateChanged, agree, state::kChecked, false}));
}

TEST_F(AccessibleTreeTest, NothingChangedPublishesNothing) {
  const size_t before = received.trees.size();
  ::InvalidateRect(wnd->GetHWND(), nullptr, FALSE);
  test::RunUntilIdle();
  EXPECT_EQ(before, received.trees.size());
}

TEST_F(AccessibleTreeTest, AReadersClickRunsOnTheWindowThreadAsAClickWould) {
  // The sink is static and takes a native window and a node id; it only posts to the window's
  // thread, so nothing runs until messages are drained.
  const port::access::ActionSink sink = CAccessibilityUI::PostingActionSink();
  const uint64_t window = Last().native_window;

  log.seen.clear();
  sink(window, NodeNamed(L"Go").id);
  EXPECT_TRUE(log.seen.empty());  // only posted so far
  test::RunUntilIdle();
  EXPECT_EQ(std::vector<CDuiString>{L"click:btn_Go"}, log.seen);

  // A check box toggles, and the change is announced.
  const NodeId agree = NodeNamed(L"I agree").id;
  const size_t from = received.events.size();
  // A reader's click on a check box toggles it like a mouse click; opt_Agree starts selected and
  // ends deselected.
  sink(window, agree);
  test::RunUntilIdle();
  EXPECT_FALSE(static_cast<COptionUI*>(Control(L"opt_Agree")->GetInterface(L"Option"))
                   ->IsSelected());
  EXPECT_TRUE(Has(EventsSince(from), {EventKind::kStateChanged, agree, state::kChecked, false}));

  // Hidden, disabled, not clickable or unknown: nothing happens.
  log.seen.clear();
  Control(L"btn_Go")->SetEnabled(false);
  // Draining here publishes the disabled state before the reader's clicks below arrive.
  test::RunUntilIdle();
  sink(window, NodeNamed(L"Go").id);
  sink(window, NodeNamed(L"").id);       // the progress bar
  sink(window, NodeNamed(L"Title").id);  // a label
  // Zero and all-ones name no node in this tree.
  sink(window, 0);
  sink(window, ~NodeId{0});
  test::RunUntilIdle();
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(AccessibleTreeTest, IdsStayWhileTheControlLivesAndAReplacedTreeGetsNewOnes) {
  const NodeId go = NodeNamed(L"Go").id;
  // Renaming changes only the node's name, never its id.
  Control(L"btn_Go")->SetText(L"Went");
  test::RunUntilIdle();
  EXPECT_EQ(go, NodeNamed(L"Went").id);

  const NodeId window = Last().window;
  const size_t from = received.events.size();
  CDialogBuilder builder;
  // Attaching a new root replaces the whole tree: the window reports kChildrenChanged, and the one
  // new button gets an id different from Go's.
  CControlUI* root = builder.Create(
      L"<Window><VerticalLayout><Button name=\"btn_Other\" text=\"Other\"/></VerticalLayout>"
      L"</Window>",
      nullptr, nullptr, &wnd->pm, nullptr);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(wnd->pm.AttachDialog(root));
  test::RunUntilIdle();
  EXPECT_TRUE(Has(EventsSince(from), {EventKind::kChildrenChanged, window, 0, false}));
  // The window plus the single button.
  ASSERT_EQ(2u, Last().nodes.size());
  EXPECT_EQ(L"Other", Last().nodes[1].name);
  EXPECT_NE(go, Last().nodes[1].id);
  // The old button's id names nothing now.
  log.seen.clear();
  // The old id is posted to the same window but matches no live control, so no click is logged.
  CAccessibilityUI::PostingActionSink()(Last().native_window, go);
  test::RunUntilIdle();
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(AccessibleTreeTest, AWindowThatGoesIsRemovedFromTheExport) {
  const NodeId window = Last().window;
  EXPECT_NE(nullptr, access->FindTree(&wnd->pm));
  // Destroying the host window calls Remove once with the window's node id.
  wnd.reset();
  EXPECT_EQ(std::vector<NodeId>{window}, received.removed);
}

// Diff is static and compares two trees node by node; each case below starts from a copy of
// `before`.
TEST(AccessibleTreeDiffTest, ChangesBetweenTwoLooks) {
  WindowTree before;
  before.window = 1;
  Node window;
  window.id = 1;
  window.role = Role::kWindow;
  window.children = {2};
  Node bar;
  bar.id = 2;
  bar.role = Role::kProgressBar;
  bar.has_value = true;
  bar.states = state::kVisible | state::kEnabled;
  before.nodes = {window, bar};

  struct Case {
    const char* what;
    void (*change)(WindowTree&);
    std::vector<Event> events;
  };
  // A change of value or of maximum both give kValueChanged. Two changed state bits give one event
  // per bit, with the new value of each. A removed child is reported as kChildrenChanged on its
  // parent (id 1), not as an event on node 2.
  const Case cases[] = {
      {"nothing", [](WindowTree&) {}, {}},
      {"value", [](WindowTree& t) { t.nodes[1].value = 5; },
       {{EventKind::kValueChanged, 2, 0, false}}},
      {"range", [](WindowTree& t) { t.nodes[1].maximum = 50; },
       {{EventKind::kValueChanged, 2, 0, false}}},
      {"name", [](WindowTree& t) { t.nodes[1].name = L"x"; },
       {{EventKind::kNameChanged, 2, 0, false}}},
      {"two states",
       [](WindowTree& t) { t.nodes[1].states = state::kEnabled | state::kFocused; },
       {{EventKind::kStateChanged, 2, state::kFocused, true},
        {EventKind::kStateChanged, 2, state::kVisible, false}}},
      {"bounds", [](WindowTree& t) { t.nodes[1].bounds.x = 3; },
       {{EventKind::kBoundsChanged, 2, 0, false}}},
      {"child gone",
       [](WindowTree& t) {
         t.nodes.pop_back();
         // Clearing the parent's child list keeps it consistent with the removed node.
         t.nodes[0].children.clear();
       },
       {{EventKind::kChildrenChanged, 1, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowTree after = before;
    c.change(after);
    // The whole vectors are compared, so order and any extra event both count.
    EXPECT_EQ(c.events, CAccessibleTreeUI::Diff(before, after));
  }
}

}  // namespace
}  // namespace Lattice
