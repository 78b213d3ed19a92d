// The main window left running for ten simulated minutes: the pages in turn, the mouse moving
// over the controls, the caret blinking in the directory field, the progress bar fed through the
// view. Timers run on the harness's simulated clock, so the ten minutes take seconds. At the end
// nothing may have grown: heap, resident memory, descriptors, GDI objects, timers.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "app/main_frame.h"
#include "port/testing/harness.h"
#include "resource_use.h"
#include "tests/app/engine/sim_environment.h"
#include "ui/controls/control.h"
#include "ui/core/lang_manager.h"
#include "ui/host/application.h"

namespace {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;
using port::testing::Harness;

class SkinApp : public Lattice::CUIApplication {
 public:
  SkinApp() { SetResType_ZipResource(L"skin", L"", 130, L"ZIPRES"); }
};

bool Translate(MSG& msg) { return CPaintManagerUI::TranslateMessage(&msg); }

constexpr DWORD kStepMs = 100;  // shorter than the caret blink and the hover time
constexpr DWORD kPhaseMs = 30000;
const wchar_t* const kPages[] = {L"page_install", L"page_fail", L"page_finished", L"page_home"};
// Visited in turn by the mouse; a control not shown on the current page sends the mouse out of
// the window instead (a leave).
const wchar_t* const kTargets[] = {L"btn_Install",   L"opt_User",   L"edit_Installdir", L"btn_Alter",
                                   L"btn_Close",     L"pro_Percent", L"lb_Percent",     L"btn_Reinstall",
                                   L"lb_FailReason", L"btn_Run",     L"lb_Completed"};

class WindowSoak : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_TRUE(s_app.InitInstance(::GetModuleHandleW(NULL)));
    Lattice::CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
    JobLimits limits;
    limits.requestConnectSeconds = 3;
    limits.requestTotalSeconds = 4;
    m_frame = new CMainFrame(limits);
    ASSERT_NE(m_frame->Create(NULL, L"", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0), nullptr);
    m_frame->CenterWindow();
    m_hWnd = m_frame->GetHWND();
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
    // The start report's thread holds a connection while it runs.
    ASSERT_TRUE(m_frame->Job().WaitForThreads(20000));
  }
  void TearDown() override {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    Harness::RunUntilIdle(2000, Translate);
    delete m_frame;
    MSG msg;
    while (::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    SimTest::TearDown();
  }

  CControlUI* Control(const wchar_t* name) { return m_frame->GetPaintManager()->FindControl(name); }

  POINT Centre(CControlUI* c) {
    const RECT rc = c->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(m_hWnd, &pt);
    return pt;
  }

  // Shows one page as the window's own page switches do.
  void ShowPage(const wchar_t* page) {
    for (const wchar_t* name : kPages) {
      if (CControlUI* c = Control(name)) c->SetVisible(false);
    }
    if (CControlUI* c = Control(page)) c->SetVisible(true);
    ASSERT_TRUE(Harness::RunUntilIdle(2000, Translate));
    // On the home page the directory field takes the focus, so its caret blinks on a timer.
    if (CControlUI* edit = Control(L"edit_Installdir"); edit != nullptr && edit->IsVisible()) {
      const POINT pt = Centre(edit);
      Harness::Click(pt.x, pt.y);
      ASSERT_TRUE(Harness::RunUntilIdle(2000, Translate));
      EXPECT_TRUE(edit->IsFocused());
    }
  }

  // One phase: the page shown for phaseMs of simulated time, one step every kStepMs.
  void RunPhase(const wchar_t* page, DWORD phaseMs) {
    ShowPage(page);
    for (DWORD t = 0; t < phaseMs; t += kStepMs, ++m_step) {
      CControlUI* target = Control(kTargets[m_step % std::size(kTargets)]);
      if (target != nullptr && target->IsVisible()) {
        const POINT pt = Centre(target);
        Harness::MouseMove(pt.x + static_cast<int>(m_step % 5) - 2, pt.y);
      } else {
        Harness::MouseMove(5, 5);
      }
      if (std::wstring(page) == L"page_install") m_frame->ShowProgress(static_cast<int>(m_step * 7 % 101));
      Harness::AdvanceTimers(kStepMs);
      ASSERT_TRUE(Harness::RunUntilIdle(2000, Translate)) << "step " << m_step;
    }
  }

  static inline SkinApp s_app;
  CMainFrame* m_frame = nullptr;
  HWND m_hWnd = NULL;
  unsigned m_step = 0;
};

TEST_F(WindowSoak, TenSimulatedMinutesGrowNothing) {
  // One short round first fills what is filled once (fonts, images, layouts of every page).
  for (const wchar_t* page : kPages) RunPhase(page, 5000);
  const ResourceUse before = ResourceUse::Now();
  const size_t gdiBefore = Harness::LiveGdiObjects();
  const size_t timersBefore = Harness::LiveTimers();

  // Five rounds of the four pages, half a minute each: ten minutes. Each round ends on the home
  // page with the caret blinking, as the warm-up did.
  for (int round = 0; round < 5; ++round) {
    for (const wchar_t* page : kPages) RunPhase(page, kPhaseMs);
  }
  const ResourceUse after = ResourceUse::Now();
  const size_t gdiAfter = Harness::LiveGdiObjects();
  const size_t timersAfter = Harness::LiveTimers();
  std::cout << "window soak, " << m_step << " steps of " << kStepMs << " ms\n  before: " << before << ", "
            << gdiBefore << " GDI objects, " << timersBefore << " timers\n  after:  " << after << ", " << gdiAfter
            << " GDI objects, " << timersAfter << " timers\n";

  EXPECT_EQ(gdiAfter, gdiBefore);
  EXPECT_EQ(timersAfter, timersBefore);
  EXPECT_LE(after.fds, before.fds);
  EXPECT_LE(after.threads, before.threads);
  if (kMemoryFiguresMeaningful) {
    // Slack for allocator bookkeeping; a leak of one small block per step (6,000 steps) is more.
    EXPECT_LE(after.heapBytes, before.heapBytes + 256 * 1024);
    EXPECT_LE(after.residentBytes, before.residentBytes + 4 * 1024 * 1024);
  }
}

}  // namespace
