// The installer's main and confirmation windows in-process: real skin, real install job against
// vendor-sim, input injected through the headless harness. Every wait has a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/download_address.h"
#include "app/main_frame.h"
#include "app/msg_wnd.h"
#include "port/testing/harness.h"
#include "tests/app/engine/sim_environment.h"
#include "ui/controls/control.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/core/lang_manager.h"
#include "ui/host/application.h"

namespace {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;
using port::testing::Harness;

// Shorter network and installer limits than the product's, so a fault ends a test quickly.
JobLimits TestLimits() {
  JobLimits limits;
  limits.requestConnectSeconds = 3;
  limits.requestTotalSeconds = 4;
  limits.downloadLowSpeedSeconds = 5;
  limits.installerTimeoutMs = 20000;
  return limits;
}

// The skin from this program's resource, as the application object sets it up.
class SkinApp : public Lattice::CUIApplication {
 public:
  SkinApp() { SetResType_ZipResource(L"skin", L"", 130, L"ZIPRES"); }
};

bool Translate(MSG& msg) { return CPaintManagerUI::TranslateMessage(&msg); }

class MainFrameTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    setenv("LATTICE_JOURNAL", (m_prefix + "/journal.txt").c_str(), 1);
    ASSERT_TRUE(s_app.InitInstance(::GetModuleHandleW(NULL)));
    Lattice::CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
    m_frame = new CMainFrame(TestLimits());
    ASSERT_NE(m_frame->Create(NULL, L"", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0), nullptr);
    m_frame->CenterWindow();
    m_hWnd = m_frame->GetHWND();
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  }
  void TearDown() override {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    Harness::RunUntilIdle(2000, Translate);
    delete m_frame;
    // The quit message the window's end posts belongs to this test only.
    MSG msg;
    while (::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    SimTest::TearDown();
  }

  CControlUI* Control(LPCTSTR name) { return m_frame->GetPaintManager()->FindControl(name); }
  bool Visible(LPCTSTR name) {
    CControlUI* c = Control(name);
    return c != nullptr && c->IsVisible();
  }
  POINT Centre(HWND hWnd, const RECT& rc) {
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(hWnd, &pt);
    return pt;
  }
  void ClickControl(LPCTSTR name) {
    CControlUI* c = Control(name);
    ASSERT_NE(c, nullptr) << name;
    const POINT pt = Centre(m_hWnd, c->GetPos());
    Harness::Click(pt.x, pt.y);
  }
  bool RunUntil(const std::function<bool()>& done, int deadlineMs = 60000) {
    return Harness::RunUntil(done, deadlineMs, Translate);
  }
  bool Reported(const std::string& operation) {
    for (const auto& line : SimEnvironment::Sim().Reports()) {
      if (line.find("\"operateType\":\"" + operation + "\"") != std::string::npos) return true;
    }
    return false;
  }
  // For what other threads or processes change without a message to this one: checked between
  // short runs of the loop, up to a deadline.
  bool WaitFor(const std::function<bool()>& done, int deadlineSeconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      Harness::RunUntilIdle(200, Translate);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  bool WaitForReport(const std::string& operation) {
    return WaitFor([&] { return Reported(operation); });
  }

  // Answers the next confirmation window with one of its buttons, from inside its modal loop.
  void AnswerConfirmation(LPCTSTR button) {
    s_answer = button;
    s_answered = false;
    ::SetTimer(m_hWnd, kAnswerTimer, 20, &MainFrameTest::AnswerTimer);
  }
  static void CALLBACK AnswerTimer(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    HWND hMsg = ::FindWindowW(L"MsgWnd", NULL);
    if (hMsg == NULL || !::IsWindowVisible(hMsg)) return;
    ::KillTimer(hWnd, id);
    auto* pWnd = reinterpret_cast<Lattice::CWindowWnd*>(::GetWindowLongPtrW(hMsg, GWLP_USERDATA));
    auto* pMsg = dynamic_cast<CMsgWnd*>(pWnd);
    if (pMsg == nullptr) return;
    CControlUI* c = pMsg->GetPaintManager()->FindControl(s_answer);
    if (c == nullptr) return;
    const RECT rc = c->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(hMsg, &pt);
    Harness::Click(pt.x, pt.y);
    s_answered = true;
  }

  static constexpr UINT_PTR kAnswerTimer = 77;
  static inline LPCTSTR s_answer = L"";
  static inline bool s_answered = false;
  static inline SkinApp s_app;
  CMainFrame* m_frame = nullptr;
  HWND m_hWnd = NULL;
};

TEST_F(MainFrameTest, HomeShowsTheLicenceAcceptedAndTheDefaultDirectory) {
  EXPECT_TRUE(Visible(L"page_home"));
  EXPECT_FALSE(Visible(L"page_install"));
  auto* option = static_cast<Lattice::COptionUI*>(Control(L"opt_User"));
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(option->IsSelected());
  std::wstring dir;
  ASSERT_TRUE(m_frame->GetInstallDirText(dir));
  EXPECT_EQ(dir, L"C:\\Program Files (x86)\\mervox\\Vexla for iOS");
  EXPECT_TRUE(WaitForReport("INSTALL_START"));
}

TEST_F(MainFrameTest, ClearingTheLicenceOptionDisablesInstallAndAlter) {
  ClickControl(L"opt_User");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_FALSE(Control(L"btn_Install")->IsEnabled());
  EXPECT_FALSE(Control(L"btn_Alter")->IsEnabled());
  // A click on the disabled button starts nothing.
  ClickControl(L"btn_Install");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_TRUE(Visible(L"page_home"));
  ClickControl(L"opt_User");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_TRUE(Control(L"btn_Install")->IsEnabled());
  EXPECT_TRUE(Control(L"btn_Alter")->IsEnabled());
}

TEST_F(MainFrameTest, InstallRunsToTheFinishedPageAndRunNowStartsTheProduct) {
  ClickControl(L"btn_Install");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_install"); }, 5000));
  EXPECT_FALSE(Visible(L"page_home"));
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_FALSE(Visible(L"page_install"));
  auto* progress = static_cast<Lattice::CProgressUI*>(Control(L"pro_Percent"));
  EXPECT_EQ(progress->GetValue(), 90);
  EXPECT_EQ(std::wstring(Control(L"lb_Percent")->GetText().GetData()), L"90%");
  EXPECT_TRUE(WaitForReport("INSTALL"));

  ClickControl(L"btn_Run");
  ASSERT_TRUE(RunUntil([&] { return !::IsWindow(m_hWnd); }, 5000));
  bool launched = false;
  for (const auto& entry : Harness::Journal()) {
    if (entry.size() >= 6 && entry[0] == L"ShellExecute" && entry[1] == L"runas") {
      launched = true;
      EXPECT_NE(entry[2].find(L"Vexla for iOS\\\\VexlaRun.exe"), std::wstring::npos) << entry[2];
      EXPECT_EQ(entry[4], L"5");
    }
  }
  EXPECT_TRUE(launched);
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainFrameTest, AFailedInstallShowsTheFailedPageAndReinstallFinishes) {
  setenv("VEXLA_SAMPLE_BEHAVIOUR", "exit=3", 1);
  ClickControl(L"btn_Install");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_fail"); }));
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  unsetenv("VEXLA_SAMPLE_BEHAVIOUR");
  ClickControl(L"btn_Reinstall");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_install"); }, 5000));
  // The bar starts again at 0 while the label still shows the previous attempt's percentage.
  EXPECT_EQ(static_cast<Lattice::CProgressUI*>(Control(L"pro_Percent"))->GetValue(), 0);
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  EXPECT_FALSE(Visible(L"page_fail"));
}

// The close button and the close command on the pages that ask first.
struct CloseCase {
  const char* name;
  bool useCloseButton;  // else the system close command
  const wchar_t* answer;
  bool expectQuit;
};

class CloseTest : public MainFrameTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, AsksAndReportsTheAbortOnlyOnYes) {
  const CloseCase& c = GetParam();
  ASSERT_TRUE(WaitForReport("INSTALL_START"));
  AnswerConfirmation(c.answer);
  if (c.useCloseButton) {
    ClickControl(L"btn_Close");
  } else {
    ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  MSG msg;
  ASSERT_TRUE(RunUntil([&] { return s_answered && ::FindWindowW(L"MsgWnd", NULL) == NULL; }, 15000));
  ASSERT_TRUE(Harness::RunUntilIdle(10000, Translate));
  const bool quit = ::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  EXPECT_EQ(quit, c.expectQuit);
  EXPECT_EQ(Reported("INSTALL_USERABORT"), c.expectQuit);
  EXPECT_EQ(::IsWindowVisible(m_hWnd) != 0, !c.expectQuit);
  EXPECT_EQ(::FindWindowW(L"MsgWnd", NULL), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    HomePage, CloseTest,
    testing::Values(CloseCase{"ButtonYes", true, L"btn_confirm", true},
                    CloseCase{"ButtonNo", true, L"btn_cancel", false},
                    CloseCase{"TitleBarClose", true, L"btn_Close", false},
                    CloseCase{"CommandYes", false, L"btn_confirm", true},
                    CloseCase{"CommandNo", false, L"btn_cancel", false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, CloseCommandOnTheFinishedPageQuitsWithoutAsking) {
  ClickControl(L"btn_Install");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  // The code follows the page by a moment; a close in between would still ask.
  ASSERT_TRUE(WaitFor([&] { return m_frame->Job().GetOperationCode() == INSTALL; }));
  ASSERT_TRUE(WaitForReport("INSTALL"));
  SimEnvironment::Sim().ClearReports();
  ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_EQ(::FindWindowW(L"MsgWnd", NULL), nullptr);
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(SimEnvironment::Sim().Reports().empty());
}

TEST_F(MainFrameTest, YesWhileInstallingQuitsAndTheWorkerIsStopped) {
  ASSERT_TRUE(SimEnvironment::Sim().Set("package-rate", "65536"));
  ClickControl(L"btn_Install");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_install"); }, 5000));
  AnswerConfirmation(L"btn_confirm");
  ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(RunUntil([&] { return !::IsWindowVisible(m_hWnd); }, 10000));
  EXPECT_TRUE(Reported("INSTALL_USERABORT"));
  // Deleting the window object stops the download; no late page request reaches a dead window.
  ::DestroyWindow(m_hWnd);
  delete m_frame;
  m_frame = nullptr;
}

TEST_F(MainFrameTest, AlterSetsTheChosenFolderAndTheInstallGoesThere) {
  const std::string chosen = m_prefix + "/drive_c/Tools";
  std::filesystem::create_directories(chosen);
  setenv("LATTICE_FOLDER_BROWSER_ANSWER", chosen.c_str(), 1);
  ClickControl(L"btn_Alter");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  unsetenv("LATTICE_FOLDER_BROWSER_ANSWER");
  std::wstring dir;
  ASSERT_TRUE(m_frame->GetInstallDirText(dir));
  EXPECT_EQ(dir, L"C:\\Tools\\Vexla for iOS");
  ClickControl(L"btn_Install");
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  EXPECT_EQ(std::wstring(m_frame->Job().GetInstallDir()), L"C:\\Tools\\Vexla for iOS\\");
  EXPECT_TRUE(std::filesystem::exists(chosen + "/Vexla for iOS/VexlaRun.exe"));
}

TEST_F(MainFrameTest, DoubleClickOnTheBackgroundDoesNotMaximise) {
  RECT before = {};
  ::GetWindowRect(m_hWnd, &before);
  const POINT pt = {before.left + 100, before.top + 60};
  Harness::Click(pt.x, pt.y);
  Harness::Click(pt.x, pt.y);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  RECT after = {};
  ::GetWindowRect(m_hWnd, &after);
  EXPECT_FALSE(::IsZoomed(m_hWnd));
  EXPECT_EQ(after.right - after.left, 600);
  EXPECT_EQ(after.bottom - after.top, 400);
}

TEST_F(MainFrameTest, LicenceLinkOpensTheVendorPageAsAWebAddress) {
  ClickControl(L"btn_User");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  bool opened = false;
  for (const auto& entry : Harness::Journal()) {
    if (entry.size() >= 3 && entry[0] == L"ShellExecute" && entry[1] == L"open" &&
        entry[2].find(L"/cn/license-agreement.html") != std::wstring::npos) {
      opened = true;
    }
  }
  EXPECT_TRUE(opened);
}

// The worker's progress messages and the framework's wake-up for queued notifications are
// different messages: a queued notification reaches its listener and leaves the percentage shown.
TEST_F(MainFrameTest, QueuedNotificationsArriveAndLeaveTheProgressAlone) {
  struct Listener : Lattice::INotifyUI {
    void Notify(Lattice::TNotifyUI& msg) override {
      if (msg.sType == L"soakprobe") ++probes;
    }
    int probes = 0;
  } listener;
  CPaintManagerUI* pm = m_frame->GetPaintManager();
  ASSERT_TRUE(pm->AddNotifier(&listener));
  m_frame->ShowProgress(42);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  for (int i = 0; i < 3; ++i) {
    pm->SendNotify(Control(L"lb_Percent"), L"soakprobe", 0, 0, true);
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  }
  pm->RemoveNotifier(&listener);
  EXPECT_EQ(listener.probes, 3);
  EXPECT_EQ(std::wstring(Control(L"lb_Percent")->GetText().GetData()), L"42%");
}

// With the report service stalled, "yes" hides the window at once; the abort report is still
// attempted, bounded by its time limits, before the program quits.
TEST_F(MainFrameTest, YesHidesTheWindowBeforeTheStalledReportEnds) {
  ASSERT_TRUE(WaitForReport("INSTALL_START"));
  ASSERT_TRUE(SimEnvironment::Sim().Set("report-mode", "stall"));
  AnswerConfirmation(L"btn_confirm");
  bool hiddenBeforeQuit = false;
  // Watched from another thread, since the window's thread is busy with the report meanwhile.
  std::thread watcher([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!::IsWindowVisible(m_hWnd)) {
        hiddenBeforeQuit = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ClickControl(L"btn_Close");
  ASSERT_TRUE(RunUntil([&] { return !::IsWindow(m_hWnd); }, 20000));
  watcher.join();
  EXPECT_TRUE(hiddenBeforeQuit);
  SimEnvironment::Sim().Reset();
}

// The window never waits for the address query: with the service stalled its first frame comes
// about as soon as with the service up, and the install still finishes once the query falls
// back. Each case opens its own window.
class StartUpTest : public MainFrameTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    setenv("LATTICE_JOURNAL", (m_prefix + "/journal.txt").c_str(), 1);
    ASSERT_TRUE(s_app.InitInstance(::GetModuleHandleW(NULL)));
    Lattice::CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  }

  // Constructs and creates the main window as the program does; the time from the start of the
  // construction to the window's first frame on the screen.
  std::chrono::milliseconds OpenUntilFirstFrame() {
    const size_t before = FirstFrames();
    const auto start = std::chrono::steady_clock::now();
    m_frame = new CMainFrame(TestLimits());
    EXPECT_NE(m_frame->Create(NULL, L"", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0), nullptr);
    m_frame->CenterWindow();
    m_hWnd = m_frame->GetHWND();
    EXPECT_TRUE(RunUntil([&] { return FirstFrames() > before; }, 60000));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }
  void CloseWindow() {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    Harness::RunUntilIdle(2000, Translate);
    delete m_frame;
    m_frame = nullptr;
    MSG msg;
    while (::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  static int OfflineOpens() {
    int n = 0;
    for (const auto& entry : Harness::Journal()) {
      if (entry.size() >= 3 && entry[0] == L"ShellExecute" && entry[1] == L"open" &&
          entry[2] == FallbackOfflineUrl()) {
        ++n;
      }
    }
    return n;
  }
  static size_t FirstFrames() {
    size_t n = 0;
    for (const auto& entry : Harness::Journal()) {
      if (entry.size() >= 2 && entry[0] == L"FirstPresent" && entry[1] == L"MainFrame") ++n;
    }
    return n;
  }
};

TEST_F(StartUpTest, FirstFrameDoesNotWaitForAStalledAddressService) {
  // Two rounds each, the shorter counting, so a moment of load on the machine does not decide.
  std::chrono::milliseconds up = std::chrono::hours(1), stalled = std::chrono::hours(1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(SimEnvironment::Sim().Reset());
    up = std::min(up, OpenUntilFirstFrame());
    CloseWindow();

    // Held far past the query's limits (4 s in all here).
    ASSERT_TRUE(SimEnvironment::Sim().Set("address-mode", "stall"));
    ASSERT_TRUE(SimEnvironment::Sim().Set("stall-limit", "30"));
    stalled = std::min(stalled, OpenUntilFirstFrame());
    EXPECT_FALSE(m_frame->Job().AddressesKnown()) << "the first frame came after the query";
    if (round == 0) CloseWindow();
  }
  // A window that waited for the query would take its whole limit longer, many times the time
  // the window needs.
  EXPECT_LT(stalled.count(), 4 * std::max<long long>(up.count(), 1))
      << "service up " << up.count() << " ms, stalled " << stalled.count() << " ms";

  // The install on the last window still finishes, from the fallback address. The installing
  // page's offline link, clicked while the query still runs, does not wait for it either: it
  // opens the fallback address once the query has given up.
  ClickControl(L"btn_Install");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  ASSERT_TRUE(Visible(L"page_install"));
  ClickControl(L"btn_Offline");
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_FALSE(m_frame->Job().AddressesKnown()) << "the click waited for the query";
  EXPECT_EQ(OfflineOpens(), 0);
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  EXPECT_EQ(std::wstring(m_frame->Job().GetOnlineUrl()), FallbackOnlineUrl());
  ASSERT_TRUE(RunUntil([&] { return OfflineOpens() == 1; }, 5000));
  SimEnvironment::Sim().Reset();
}

// --- keyboard only ---

// Keys go to the focused control through the loop's translate step, as the product's loop does.
void PressKey(UINT vk, bool shift = false) {
  if (shift) Harness::KeyDown(VK_SHIFT);
  Harness::Key(vk, vk == VK_SPACE ? L' ' : (vk == VK_RETURN ? L'\r' : 0));
  if (shift) Harness::KeyUp(VK_SHIFT);
}

std::wstring FocusName(CPaintManagerUI* pm) {
  CControlUI* focus = pm->GetFocus();
  return focus != nullptr ? std::wstring(focus->GetName().GetData()) : L"(none)";
}

// Right after start the focus sits on the first tab stop, so a keyboard user knows where Tab
// leads; Tab and Shift+Tab then walk every action of the home page in both directions.
TEST_F(MainFrameTest, TabWalksEveryHomeActionFromTheCloseButton) {
  CPaintManagerUI* pm = m_frame->GetPaintManager();
  EXPECT_EQ(FocusName(pm), L"btn_Close");
  // The read-only folder box does not keep Tab for itself.
  const wchar_t* const forward[] = {L"btn_Install", L"opt_User", L"btn_User", L"edit_Installdir",
                                    L"btn_Alter", L"btn_Close"};
  for (const wchar_t* name : forward) {
    PressKey(VK_TAB);
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
    EXPECT_EQ(FocusName(pm), name) << "Tab";
  }
  for (const wchar_t* name : {L"btn_Alter", L"edit_Installdir", L"btn_User"}) {
    PressKey(VK_TAB, true);
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
    EXPECT_EQ(FocusName(pm), name) << "Shift+Tab";
  }
}

// Space on the licence option clears it like a click does; Space again accepts it.
TEST_F(MainFrameTest, SpaceTogglesTheLicenceOption) {
  auto* option = static_cast<Lattice::COptionUI*>(Control(L"opt_User"));
  for (int tab = 0; tab < 2; ++tab) PressKey(VK_TAB);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  ASSERT_EQ(FocusName(m_frame->GetPaintManager()), L"opt_User");
  PressKey(VK_SPACE);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_FALSE(option->IsSelected());
  EXPECT_FALSE(Control(L"btn_Install")->IsEnabled());
  PressKey(VK_SPACE);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  EXPECT_TRUE(option->IsSelected());
  EXPECT_TRUE(Control(L"btn_Install")->IsEnabled());
}

// The whole install without the mouse: Tab to "Install Now", Space, wait, Tab to "Run now", Enter.
TEST_F(MainFrameTest, KeyboardOnlyInstallRunsTheProduct) {
  PressKey(VK_TAB);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  ASSERT_EQ(FocusName(m_frame->GetPaintManager()), L"btn_Install");
  PressKey(VK_SPACE);
  ASSERT_TRUE(RunUntil([&] { return Visible(L"page_finished"); }));
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  PressKey(VK_TAB);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  ASSERT_EQ(FocusName(m_frame->GetPaintManager()), L"btn_Run");
  PressKey(VK_RETURN);
  ASSERT_TRUE(RunUntil([&] { return !::IsWindow(m_hWnd); }, 5000));
  bool launched = false;
  for (const auto& entry : Harness::Journal()) {
    launched = launched || (entry.size() >= 2 && entry[0] == L"ShellExecute" && entry[1] == L"runas");
  }
  EXPECT_TRUE(launched);
}

// The framework's focus ring marks the focused button once the keyboard was used, and only then:
// a mouse user sees the pages unchanged.
TEST_F(MainFrameTest, FocusRingAppearsWithTheFirstTab) {
  CControlUI* close = Control(L"btn_Close");
  CControlUI* install = Control(L"btn_Install");
  auto pixel = [&](CControlUI* c) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(Harness::WindowPixels(m_hWnd, &pixels, &width, &height));
    const RECT rc = c->GetPos();
    return pixels[static_cast<size_t>((rc.top + rc.bottom) / 2) * width + rc.left] & 0xFFFFFFu;
  };
  constexpr uint32_t kRing = 0x0B1F44;
  ASSERT_TRUE(close->IsFocused());
  EXPECT_NE(pixel(close), kRing);
  EXPECT_NE(pixel(install), kRing);
  PressKey(VK_TAB);
  ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
  ASSERT_TRUE(install->IsFocused());
  EXPECT_EQ(pixel(install), kRing);
  EXPECT_NE(pixel(close), kRing);
}

// Answers the confirmation window with keys, from inside its modal loop.
class KeyboardConfirmTest : public MainFrameTest {
 protected:
  void AnswerWithKeys(std::vector<UINT> keys) {
    s_keys = std::move(keys);
    s_answered = false;
    ::SetTimer(m_hWnd, kAnswerTimer, 20, &KeyboardConfirmTest::KeysTimer);
  }
  static void CALLBACK KeysTimer(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    HWND hMsg = ::FindWindowW(L"MsgWnd", NULL);
    if (hMsg == NULL || !::IsWindowVisible(hMsg)) return;
    // A person starts typing once the question is up, its focus on its first tab stop.
    auto* pMsg = dynamic_cast<CMsgWnd*>(
        reinterpret_cast<Lattice::CWindowWnd*>(::GetWindowLongPtrW(hMsg, GWLP_USERDATA)));
    if (pMsg == nullptr || pMsg->GetPaintManager()->GetFocus() == nullptr) return;
    ::KillTimer(hWnd, id);
    for (UINT key : s_keys) PressKey(key);
    s_answered = true;
  }
  // Space on the close button (where the focus starts) asks the question.
  void AskWithTheKeyboard() {
    ASSERT_TRUE(WaitForReport("INSTALL_START"));
    ASSERT_EQ(FocusName(m_frame->GetPaintManager()), L"btn_Close");
    PressKey(VK_SPACE);
    ASSERT_TRUE(RunUntil([&] { return s_answered && ::FindWindowW(L"MsgWnd", NULL) == NULL; }, 15000));
    ASSERT_TRUE(Harness::RunUntilIdle(10000, Translate));
  }
  static inline std::vector<UINT> s_keys;
};

TEST_F(KeyboardConfirmTest, EscapeAnswersNo) {
  AnswerWithKeys({VK_ESCAPE});
  ASSERT_NO_FATAL_FAILURE(AskWithTheKeyboard());
  MSG msg;
  EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_FALSE(Reported("INSTALL_USERABORT"));
  EXPECT_TRUE(::IsWindowVisible(m_hWnd));
}

// The question's tab stops: its close button, "YES", "NO".
TEST_F(KeyboardConfirmTest, TabToYesAndEnterQuits) {
  AnswerWithKeys({VK_TAB, VK_RETURN});
  ASSERT_NO_FATAL_FAILURE(AskWithTheKeyboard());
  MSG msg;
  EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_TRUE(Reported("INSTALL_USERABORT"));
}

TEST_F(KeyboardConfirmTest, TabTwiceToNoAndSpaceStays) {
  AnswerWithKeys({VK_TAB, VK_TAB, VK_SPACE});
  ASSERT_NO_FATAL_FAILURE(AskWithTheKeyboard());
  MSG msg;
  EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_FALSE(Reported("INSTALL_USERABORT"));
}

// --- scale ---

// The window starts at the scale of its monitor and keeps its logical size when the system moves
// it to a monitor of another scale (WM_DPICHANGED with the suggested rectangle).
class ScaledMainFrameTest : public MainFrameTest {
 protected:
  void SetUp() override {
    Harness::SetScreens({Screen(144)});
    MainFrameTest::SetUp();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    Harness::SetScreens({Screen(96)});
  }
  static port::backend::Screen Screen(UINT dpi) {
    return {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, dpi};
  }
  SIZE WindowSize() {
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
  }
  LONG InstallWidth() {
    const RECT rc = Control(L"btn_Install")->GetPos();
    return rc.right - rc.left;
  }
};

TEST_F(ScaledMainFrameTest, StartsAtTheMonitorScaleAndFollowsDpiChanges) {
  EXPECT_EQ(WindowSize().cx, 900);
  EXPECT_EQ(WindowSize().cy, 600);
  EXPECT_EQ(InstallWidth(), 240);
  const struct {
    UINT dpi;
    LONG width, height, button;
  } moves[] = {{192, 1200, 800, 320}, {120, 750, 500, 200}, {96, 600, 400, 160}};
  for (const auto& move : moves) {
    RECT suggested = {100, 50, 100 + move.width, 50 + move.height};
    ::SendMessageW(m_hWnd, WM_DPICHANGED, MAKEWPARAM(move.dpi, move.dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    ASSERT_TRUE(Harness::RunUntilIdle(5000, Translate));
    EXPECT_EQ(WindowSize().cx, move.width) << move.dpi;
    EXPECT_EQ(WindowSize().cy, move.height) << move.dpi;
    EXPECT_EQ(InstallWidth(), move.button) << move.dpi;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new SimEnvironment);
  return RUN_ALL_TESTS();
}
