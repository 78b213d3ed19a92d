// The skinned frame window on the headless backend, built from markup held in a string: hit
// testing (resize zones, caption area, passive and active controls), dragging by the caption,
// double clicks on the caption, the system buttons, the rounded window region, the size limits
// and the Enter/Escape filter.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "port/backend/headless/headless_backend.h"
#include "tests/host/frame_window/frame_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/layouts.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"

namespace Lattice {
namespace {

using port::testing::Harness;
using test::Click;
using test::RunUntilIdle;
using test::TestFrame;

// HitTest turns the client point into a screen point before sending WM_NCHITTEST; hit is the
// expected answer and what labels the failure.
struct HitCase {
  int x, y;  // client coordinates
  LRESULT hit;
  const char* what;
};

// The size box is 4 pixels on each side, so x or y in 0..3 or 596..599 / 396..399 are edges and
// both together make corners. Inside it, the caption area (right inset 60, so x below 540; y below
// 350) answers HTCAPTION over passive controls and HTCLIENT over buttons, options and progress
// bars.
TEST(FrameHitTest, ZonesAndCaption) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  const HitCase cases[] = {
      {1, 1, HTTOPLEFT, "top-left corner"},
      {300, 1, HTTOP, "top edge"},
      {598, 1, HTTOPRIGHT, "top-right corner"},
      {1, 200, HTLEFT, "left edge"},
      {598, 200, HTRIGHT, "right edge"},
      {1, 398, HTBOTTOMLEFT, "bottom-left corner"},
      {300, 398, HTBOTTOM, "bottom edge"},
      {598, 398, HTBOTTOMRIGHT, "bottom-right corner"},
      {4, 200, HTCAPTION, "first pixel inside the size box, on the body label"},
      {50, 20, HTCAPTION, "title label"},
      {200, 20, HTCAPTION, "plain control in the title bar"},
      {520, 20, HTCLIENT, "system button inside the caption area"},
      {100, 55, HTCLIENT, "option"},
      {100, 80, HTCLIENT, "progress bar"},
      {100, 200, HTCAPTION, "body label"},
      {539, 200, HTCAPTION, "last column of the caption area"},
      {540, 200, HTCLIENT, "right margin of the caption area"},
      {100, 349, HTCAPTION, "last row of the caption area"},
      {100, 350, HTCLIENT, "below the caption area"},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.hit, frame.HitTest(c.x, c.y));
  }
}

// A zero size box removes every edge zone, so (0, 0) falls to the caption rules. Maximised, the
// restored 4-pixel box is ignored as well.
TEST(FrameHitTest, NoResizeZonesWithoutSizeBoxOrWhenMaximised) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  RECT rcNone = {0, 0, 0, 0};
  frame.GetPaintManager()->SetSizeBox(rcNone);
  const HitCase zero[] = {
      {0, 0, HTCAPTION, "corner on the title label"},
      {0, 200, HTCAPTION, "left edge on the body label"},
      {599, 399, HTCLIENT, "bottom-right corner outside the caption area"},
      {300, 399, HTCLIENT, "bottom edge below the caption area"},
  };
  for (const HitCase& c : zero) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.hit, frame.HitTest(c.x, c.y));
  }

  RECT rcBox = {4, 4, 4, 4};
  frame.GetPaintManager()->SetSizeBox(rcBox);
  ::ShowWindow(frame, SW_MAXIMIZE);
  RunUntilIdle();
  ASSERT_TRUE(::IsZoomed(frame));
  // The maximised window fills the 1920 x 1040 work area; the caption bottom still ends at y 350,
  // so (0, 300) is caption and (0, 500) client, while the right edge moves with the width.
  const HitCase maximised[] = {
      {0, 0, HTCAPTION, "corner on the title label"},
      {0, 300, HTCAPTION, "left edge on the body label"},
      {0, 500, HTCLIENT, "left edge below the caption area"},
      {1919, 1039, HTCLIENT, "bottom-right corner"},
  };
  for (const HitCase& c : maximised) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.hit, frame.HitTest(c.x, c.y));
  }
}

// A container the static list does not know.
class ListLikeUI : public CVerticalLayoutUI {
 public:
  // "ListUI" is not in the passive list, so neither it nor any control inside it counts as static.
  LPCTSTR GetClass() const override { return L"ListUI"; }
};

class TextLikeUI : public CLabelUI {
 public:
  // An upper-case spelling of a passive class name: the expected result shows the name match
  // ignores case.
  LPCTSTR GetClass() const override { return L"TEXTUI"; }
};

TEST(FrameHitTest, StaticControlsAreThoseWhoseWholeChainIsPassive) {
  TestFrame frame;  // no native window needed
  // A null control is never static.
  EXPECT_FALSE(frame.IsInStaticControl(nullptr));

  // Parents are set the way the builder sets them, without a window behind the tree.
  const auto adopt = [](CContainerUI* parent, CControlUI* child) {
    // Add then SetManager with a null manager sets the parent pointer that IsInStaticControl walks
    // up.
    parent->Add(child);
    child->SetManager(nullptr, parent, false);
  };
  CVerticalLayoutUI root;
  auto* row = new CHorizontalLayoutUI;
  adopt(&root, row);
  auto* label = new CLabelUI;
  auto* text = new TextLikeUI;
  auto* plain = new CControlUI;
  auto* button = new CButtonUI;
  auto* option = new COptionUI;
  auto* progress = new CProgressUI;
  auto* list = new ListLikeUI;
  auto* labelInList = new CLabelUI;
  for (CControlUI* p : {static_cast<CControlUI*>(label), static_cast<CControlUI*>(text), plain,
                        static_cast<CControlUI*>(button), static_cast<CControlUI*>(option),
                        static_cast<CControlUI*>(progress), static_cast<CControlUI*>(list)}) {
    adopt(row, p);
  }
  adopt(list, labelInList);

  struct Case {
    CControlUI* control;
    bool isStatic;
    const char* what;
  };
  // Static only when the control and every parent up to the root are passive: the label inside
  // ListLikeUI is not, though a label on its own is.
  const Case cases[] = {
      {&root, true, "vertical layout at the top"},
      {row, true, "horizontal layout"},
      {label, true, "label in layouts"},
      {text, true, "class name in another case"},
      {plain, true, "plain control"},
      {button, false, "button"},
      {option, false, "option"},
      {progress, false, "progress bar"},
      {list, false, "unknown container"},
      {labelInList, false, "label inside an unknown container"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.isStatic, frame.IsInStaticControl(c.control));
  }
}

// Pressing on a passive control in the caption area drags the window by the full mouse delta with
// its size unchanged; on a button, option or progress bar the window stays put.
TEST(FrameMouse, DragByCaptionMovesTheWindowButNotFromAButton) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  struct Case {
    const wchar_t* control;
    int dx, dy;
    bool moves;
  };
  const Case cases[] = {
      {L"title", 50, 30, true},
      {L"body", -40, 20, true},
      {L"windowminbtn", 50, 30, false},
      {L"opt", 50, 30, false},
      {L"pro", 50, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag on " << c.control);
    const RECT before = frame.WindowRect();
    const POINT from = frame.ControlCentre(c.control);
    Harness::MouseMove(from.x, from.y);
    Harness::MouseDown(from.x, from.y);
    // A midway move before the final one, so the drag arrives in more than one step.
    Harness::MouseMove(from.x + c.dx / 2, from.y + c.dy / 2);
    Harness::MouseMove(from.x + c.dx, from.y + c.dy);
    Harness::MouseUp(from.x + c.dx, from.y + c.dy);
    RunUntilIdle();
    const RECT after = frame.WindowRect();
    EXPECT_EQ(before.left + (c.moves ? c.dx : 0), after.left);
    EXPECT_EQ(before.top + (c.moves ? c.dy : 0), after.top);
    EXPECT_EQ(before.right - before.left, after.right - after.left);
    // Moves the clock past the double-click interval, so the next case's press is not paired with
    // this one.
    Harness::AdvanceClock(1000);  // the next press is not a double click
  }
  // No two presses of the loop counted as a caption double click.
  EXPECT_FALSE(::IsZoomed(frame));
}

TEST(FrameMouse, DoubleClickOnCaptionMaximisesAndRestores) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  // Two clicks with no clock advance between them form a double click; the advance afterwards
  // keeps the next pair separate.
  const auto doubleClick = [](POINT pt) {
    Harness::Click(pt.x, pt.y);
    Harness::Click(pt.x, pt.y);
    RunUntilIdle();
    Harness::AdvanceClock(1000);
  };

  // On an active control the double click stays with the control.
  doubleClick(frame.ControlCentre(L"opt"));
  EXPECT_FALSE(::IsZoomed(frame));

  // On the caption area the default processing maximises; the system buttons follow.
  doubleClick(frame.ControlCentre(L"title"));
  // Maximising fills the headless primary screen's work area, 1920 x 1040, and swaps the visible
  // system button.
  ASSERT_TRUE(::IsZoomed(frame));
  EXPECT_FALSE(frame.Control(L"windowmaxbtn")->IsVisible());
  EXPECT_TRUE(frame.Control(L"windowrestorebtn")->IsVisible());
  const RECT maximised = frame.WindowRect();
  EXPECT_EQ(0, maximised.left);
  EXPECT_EQ(0, maximised.top);
  EXPECT_EQ(1920, maximised.right);
  EXPECT_EQ(1040, maximised.bottom);  // the work area, not the task bar

  doubleClick(frame.ControlCentre(L"title"));
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_TRUE(frame.Control(L"windowmaxbtn")->IsVisible());
  EXPECT_FALSE(frame.Control(L"windowrestorebtn")->IsVisible());
}

// WS_POPUP without WS_MAXIMIZEBOX: the caption double click leaves the window and the buttons as
// they were.
TEST(FrameMouse, DoubleClickOnCaptionOfWindowWithoutMaximiseBoxDoesNothing) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100, WS_POPUP | WS_VISIBLE));
  const POINT pt = frame.ControlCentre(L"title");
  Harness::Click(pt.x, pt.y);
  Harness::Click(pt.x, pt.y);
  RunUntilIdle();
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_TRUE(frame.Control(L"windowmaxbtn")->IsVisible());
}

TEST(FrameSystemButtons, MaximiseRestoreMinimiseByName) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));

  Click(frame.ControlCentre(L"windowmaxbtn"));
  ASSERT_TRUE(::IsZoomed(frame));
  EXPECT_FALSE(frame.Control(L"windowmaxbtn")->IsVisible());
  EXPECT_TRUE(frame.Control(L"windowrestorebtn")->IsVisible());

  Click(frame.ControlCentre(L"windowrestorebtn"));
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_TRUE(frame.Control(L"windowmaxbtn")->IsVisible());
  EXPECT_FALSE(frame.Control(L"windowrestorebtn")->IsVisible());
  // Restoring brings back the markup's 600 x 400.
  const RECT restored = frame.WindowRect();
  EXPECT_EQ(600, restored.right - restored.left);
  EXPECT_EQ(400, restored.bottom - restored.top);

  Click(frame.ControlCentre(L"windowminbtn"));
  EXPECT_TRUE(::IsIconic(frame));

  // Every click still reaches the click handler.
  const std::vector<std::wstring> clicks = {L"frame:click:windowmaxbtn",
                                            L"frame:click:windowrestorebtn",
                                            L"frame:click:windowminbtn"};
  std::vector<std::wstring> seen;
  // rfind with position 0 is a starts-with test: only click entries are kept, whatever else the
  // window logged.
  for (const std::wstring& entry : frame.log) {
    if (entry.rfind(L"frame:click:", 0) == 0) seen.push_back(entry);
  }
  EXPECT_EQ(clicks, seen);
}

// The click notification is logged before OnClose, which sees wParam 2; afterwards the native
// window is gone and the object's handle is cleared.
TEST(FrameSystemButtons, CloseButtonPostsCloseWithTwoAndStillNotifies) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  frame.log.clear();
  Click(frame.ControlCentre(L"windowclosebtn"));
  const std::vector<std::wstring> expected = {L"frame:click:windowclosebtn", L"frame:close:2"};
  EXPECT_EQ(expected, frame.log);
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(nullptr, frame.GetHWND());
}

// The system close command reaches OnClose with wParam 0, and the send itself returns 0.
TEST(FrameSystemButtons, SystemCloseCommandSendsClose) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  frame.log.clear();
  EXPECT_EQ(0, ::SendMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0));
  const std::vector<std::wstring> expected = {L"frame:close:0"};
  EXPECT_EQ(expected, frame.log);
  EXPECT_FALSE(::IsWindow(frame));
}

TEST(FrameSystemButtons, WindowInitShowsTheButtonForTheCurrentState) {
  struct Case {
    bool maximised;
    const wchar_t* maxAttr;
    const wchar_t* restoreAttr;
  };
  // Each markup starts the two buttons in the state opposite to the window's, so the visibility
  // checked afterwards must have been set by the windowinit step.
  const Case cases[] = {
      {true, L"", L" visible=\"false\""},
      {false, L" visible=\"false\"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximised ? "maximised" : "normal");
    const std::wstring markup =
        std::wstring(L"<Window size=\"300,200\"><HorizontalLayout>") +
        L"<Button name=\"windowmaxbtn\"" + c.maxAttr + L"/>" +
        L"<Button name=\"windowrestorebtn\"" + c.restoreAttr + L"/>" +
        L"</HorizontalLayout></Window>";
    TestFrame frame(markup);
    // Created hidden, then ShowWindow picks the state the windowinit step must find.
    ASSERT_NE(nullptr, frame.Create(NULL, L"frame", WS_POPUP | WS_MAXIMIZEBOX, 0, 0, 0, 0, 0));
    ::ShowWindow(frame, c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    RunUntilIdle();
    ASSERT_EQ(c.maximised, ::IsZoomed(frame) != FALSE);
    EXPECT_NE(c.maximised, frame.Control(L"windowmaxbtn")->IsVisible());
    EXPECT_EQ(c.maximised, frame.Control(L"windowrestorebtn")->IsVisible());
    // However the window is shown, windowinit reaches the frame exactly once.
    EXPECT_EQ(1, std::count(frame.log.begin(), frame.log.end(), L"frame:windowinit"));
  }
}

// Windows hand what they leave unhandled to WindowImplBase::Notify after the frame's routing (as
// the installer's windows do). Without a table of its own that pumps nothing back into the
// handlers; with one (which then answers for both pump bases) its handlers run on the frame.
class PassOnFrame : public TestFrame {
 public:
  // The frame's routing runs first, then the window base's Notify; the expected log shows the
  // click on the option logged once, so the base pumps nothing back into OnNotifyClick. The filler
  // lies in the caption area and gives no click at all.
  void Notify(TNotifyUI& msg) override {
    CUIFrameWnd::Notify(msg);
    WindowImplBase::Notify(msg);
  }
};

class PassOnFrameWithTable : public TestFrame {
 public:
  // Skips CUIFrameWnd::Notify altogether; the minimise button's click goes to this class's table,
  // while the option's click still reaches OnNotifyClick.
  void Notify(TNotifyUI& msg) override { WindowImplBase::Notify(msg); }
  void OnOwnClick(TNotifyUI& msg) { log.push_back(L"own:click:" + Sender(msg)); }
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(PassOnFrameWithTable, CUIFrameWnd)
  DUI_ON_CLICK_CTRNAME(L"windowminbtn", PassOnFrameWithTable::OnOwnClick)
DUI_END_MESSAGE_MAP()

TEST(FrameNotify, WindowBaseNotifyPumpsNothingBack) {
  PassOnFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  EXPECT_EQ(1, std::count(frame.log.begin(), frame.log.end(), L"frame:windowinit"));
  frame.log.clear();
  Click(frame.ControlCentre(L"filler"));
  Click(frame.ControlCentre(L"opt"));
  const std::vector<std::wstring> expected = {L"frame:click:opt"};
  EXPECT_EQ(expected, frame.log);
}

TEST(FrameNotify, OwnTableThroughTheWindowBaseReachesTheFrame) {
  PassOnFrameWithTable frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  EXPECT_EQ(1, std::count(frame.log.begin(), frame.log.end(), L"frame:windowinit"));
  frame.log.clear();
  Click(frame.ControlCentre(L"windowminbtn"));
  Click(frame.ControlCentre(L"opt"));
  const std::vector<std::wstring> expected = {L"own:click:windowminbtn", L"frame:click:opt"};
  EXPECT_EQ(expected, frame.log);
}

// The plain skinned window swaps "maxbtn" and "restorebtn" and leaves the frame's names alone.
class PlainWnd : public WindowImplBase {
 public:
  // Closes its native window if still open, as TestFrame does.
  ~PlainWnd() override {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return L"LatticePlainSkinned"; }
  CDuiString GetSkinFile() override {
    // Holds both name sets, so the test can show that only "maxbtn" and "restorebtn" change with
    // the window state.
    return L"<Window size=\"300,200\"><HorizontalLayout>"
           L"<Button name=\"maxbtn\"/><Button name=\"restorebtn\" visible=\"false\"/>"
           L"<Button name=\"windowmaxbtn\"/>"
           L"</HorizontalLayout></Window>";
  }
  CControlUI* Control(LPCTSTR name) { return m_pm.FindControl(name); }
};

TEST(FrameSystemButtons, PlainSkinnedWindowUsesItsOwnButtonNames) {
  PlainWnd wnd;
  ASSERT_NE(nullptr, wnd.Create(NULL, L"plain", test::kMainStyle, 0, 0, 0, 0, 0));
  RunUntilIdle();
  ::SendMessageW(wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  RunUntilIdle();
  ASSERT_TRUE(::IsZoomed(wnd));
  EXPECT_FALSE(wnd.Control(L"maxbtn")->IsVisible());
  EXPECT_TRUE(wnd.Control(L"restorebtn")->IsVisible());
  // The frame-style name keeps its visibility when the plain window maximises.
  EXPECT_TRUE(wnd.Control(L"windowmaxbtn")->IsVisible());
  ::SendMessageW(wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  RunUntilIdle();
  EXPECT_FALSE(::IsZoomed(wnd));
  EXPECT_TRUE(wnd.Control(L"maxbtn")->IsVisible());
  EXPECT_FALSE(wnd.Control(L"restorebtn")->IsVisible());
}

// The window region as the set of window pixels it covers, sampled at a few points.
struct RegionProbe {
  // GetWindowRgn copies the window's region into the empty region made here and returns its kind,
  // or ERROR when the window has none.
  explicit RegionProbe(HWND hwnd) : hRgn(::CreateRectRgn(0, 0, 0, 0)) {
    kind = ::GetWindowRgn(hwnd, hRgn);
  }
  ~RegionProbe() { ::DeleteObject(hRgn); }
  RegionProbe(const RegionProbe&) = delete;
  RegionProbe& operator=(const RegionProbe&) = delete;
  bool Covers(int x, int y) const { return ::PtInRegion(hRgn, x, y) != FALSE; }
  // The bounding box of the copied region, in window coordinates.
  RECT Box() const {
    RECT rc = {};
    ::GetRgnBox(hRgn, &rc);
    return rc;
  }
  HRGN hRgn;
  int kind = ERROR;
};

// The box matches the 600 x 400 window, but the four corner pixels fall outside it (roundcorner
// 8,8) while the middles of all four edges are covered.
TEST(FrameRegion, RoundedRectangleOfTheWindowSize) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  RegionProbe rgn(frame);
  ASSERT_NE(ERROR, rgn.kind);
  const RECT box = rgn.Box();
  EXPECT_EQ(0, box.left);
  EXPECT_EQ(0, box.top);
  EXPECT_EQ(600, box.right);
  EXPECT_EQ(400, box.bottom);
  EXPECT_FALSE(rgn.Covers(0, 0));
  EXPECT_FALSE(rgn.Covers(599, 0));
  EXPECT_FALSE(rgn.Covers(0, 399));
  EXPECT_FALSE(rgn.Covers(599, 399));
  EXPECT_TRUE(rgn.Covers(300, 0));
  EXPECT_TRUE(rgn.Covers(0, 200));
  EXPECT_TRUE(rgn.Covers(599, 200));
  EXPECT_TRUE(rgn.Covers(300, 399));

  // What a user sees: the desktop in the cut corner, the window's colour next to it.
  const uint32_t windowColour = 0xFF204080;
  // The window's top-left corner on screen lies in the cut corner, so the desktop shows; OR-ing in
  // 0xFF000000 leaves the alpha byte out of both comparisons.
  EXPECT_NE(windowColour, Harness::ScreenPixel(100, 100) | 0xFF000000);
  EXPECT_EQ(windowColour, Harness::ScreenPixel(100 + 300, 100 + 200) | 0xFF000000);
}

TEST(FrameRegion, SquareCornersStillGetARegionOnEverySizeChange) {
  std::wstring markup = test::kFrameMarkup;
  // 17 is the length of roundcorner="8,8", replaced whole.
  markup.replace(markup.find(L"roundcorner=\"8,8\""), 17, L"roundcorner=\"0,0\"");
  TestFrame frame(markup);
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  {
    RegionProbe rgn(frame);
    // With square corners the region is a plain rectangle covering every window pixel and nothing
    // at x 600.
    ASSERT_EQ(SIMPLEREGION, rgn.kind);
    const RECT box = rgn.Box();
    EXPECT_EQ(600, box.right);
    EXPECT_EQ(400, box.bottom);
    EXPECT_TRUE(rgn.Covers(0, 0));
    EXPECT_TRUE(rgn.Covers(599, 399));
    EXPECT_FALSE(rgn.Covers(600, 399));
  }

  ::SetWindowPos(frame, NULL, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RunUntilIdle();
  {
    RegionProbe rgn(frame);
    const RECT box = rgn.Box();
    // After resizing to 500 x 300 the region follows the new size.
    EXPECT_EQ(500, box.right);
    EXPECT_EQ(300, box.bottom);
  }

  // A minimised window keeps the region it had.
  ::ShowWindow(frame, SW_MINIMIZE);
  RunUntilIdle();
  ASSERT_TRUE(::IsIconic(frame));
  {
    RegionProbe rgn(frame);
    const RECT box = rgn.Box();
    // Minimised, the region still has the last restored size.
    EXPECT_EQ(500, box.right);
    EXPECT_EQ(300, box.bottom);
  }
}

// Maximum size and position come from the work area (1920 x 1040 at 0, 0); the tracking limits
// come from maxinfo and mininfo, with maxinfo's height 0 replaced by the work area's.
TEST(FrameMinMaxInfo, LimitsFromTheMarkupAndTheWorkArea) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  MINMAXINFO mmi = {};
  EXPECT_EQ(0, ::SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)));
  EXPECT_EQ(0, mmi.ptMaxPosition.x);
  EXPECT_EQ(0, mmi.ptMaxPosition.y);
  EXPECT_EQ(1920, mmi.ptMaxSize.x);
  EXPECT_EQ(1040, mmi.ptMaxSize.y);
  EXPECT_EQ(800, mmi.ptMaxTrackSize.x);   // maxinfo width
  EXPECT_EQ(1040, mmi.ptMaxTrackSize.y);  // maxinfo height 0: the work area's
  EXPECT_EQ(300, mmi.ptMinTrackSize.x);
  EXPECT_EQ(200, mmi.ptMinTrackSize.y);
}

// The window at x 2000 lies on the second screen, whose work area spans 1920..3200 by 24..1000:
// that gives 1280 x 976, while the maximum position stays (0, 0), relative to the monitor rather
// than its work area.
TEST(FrameMinMaxInfo, SecondaryMonitorAreaStartsAtTheOrigin) {
  port::backend::HeadlessBackend* backend = Harness::Backend();
  ASSERT_NE(nullptr, backend);
  const std::vector<port::backend::Screen> original = backend->Screens();
  port::backend::Screen primary;
  primary.bounds = {0, 0, 1920, 1080};
  primary.work = {0, 0, 1920, 1040};
  primary.primary = true;
  port::backend::Screen second;
  second.bounds = {1920, 0, 3200, 1024};
  second.work = {1920, 24, 3200, 1000};
  // Screens are replaced for this test only and set back to the saved list at its end.
  Harness::SetScreens({primary, second});

  {
    TestFrame frame;
    ASSERT_NE(nullptr, frame.CreateAt(2000, 100));
    MINMAXINFO mmi = {};
    ::SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(0, mmi.ptMaxPosition.x);
    EXPECT_EQ(0, mmi.ptMaxPosition.y);
    EXPECT_EQ(1280, mmi.ptMaxSize.x);
    EXPECT_EQ(976, mmi.ptMaxSize.y);
    EXPECT_EQ(800, mmi.ptMaxTrackSize.x);
    EXPECT_EQ(976, mmi.ptMaxTrackSize.y);
  }
  Harness::SetScreens(original);
}

TEST(FrameMinMaxInfo, FullScreenCoversThePrimaryScreen) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  // Full screen takes the primary screen's whole bounds, 1920 x 1080, not its work area.
  frame.ShowFullScreen();
  RunUntilIdle();
  const RECT rc = frame.WindowRect();
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(0, rc.top);
  EXPECT_EQ(1920, rc.right);
  EXPECT_EQ(1080, rc.bottom);  // the whole screen, task bar included
}

TEST(FrameKeys, EnterAndEscapePassUnlessTheWindowTakesThem) {
  // Records every key the frame is asked about and returns the answer the case sets.
  class KeyFrame : public TestFrame {
   public:
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override {
      keys.push_back(wParam);
      return answer;
    }
    LRESULT answer = 1;
    std::vector<WPARAM> keys;
  };
  struct Case {
    LRESULT answer;
    WPARAM key;
    bool consumed;
    bool asked;
  };
  // Enter and Escape are always offered to the window: an answer of 1 lets the key pass (not
  // consumed), 0 consumes it. Other keys never reach the window and are not consumed.
  const Case cases[] = {
      {1, VK_RETURN, false, true}, {1, VK_ESCAPE, false, true}, {0, VK_RETURN, true, true},
      {0, VK_ESCAPE, true, true},  {0, 'A', false, false},      {0, VK_SPACE, false, false},
  };
  KeyFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer=" << c.answer << " key=" << c.key);
    frame.answer = c.answer;
    frame.keys.clear();
    MSG msg = {};
    msg.hwnd = frame;
    msg.message = WM_KEYDOWN;
    msg.wParam = c.key;
    // Calls the translate step directly on a built message, with nothing posted.
    EXPECT_EQ(c.consumed, CPaintManagerUI::TranslateMessage(&msg));
    EXPECT_EQ(c.asked ? std::vector<WPARAM>{c.key} : std::vector<WPARAM>{}, frame.keys);
  }
}

// The expected answers are the inverse of wParam (FALSE gives TRUE, TRUE gives FALSE) for the
// skinned window's non-client activation.
TEST(FrameNcActivate, NoNativeFrameRepaint) {
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  EXPECT_EQ(TRUE, ::SendMessageW(frame, WM_NCACTIVATE, FALSE, 0));
  EXPECT_EQ(FALSE, ::SendMessageW(frame, WM_NCACTIVATE, TRUE, 0));
}

}  // namespace
}  // namespace Lattice
