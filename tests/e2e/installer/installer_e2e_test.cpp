// The real installer end to end: vexla-setup on a private Xvfb with openbox, against vendor-sim,
// driven with xdotool like a person would, and checked by its pages (probe colours of the
// screenshots), the files and registry in its prefix, its journal, the reports the vendor
// received and its exit code.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "installer_session.h"

namespace e2e {
namespace {

// Points of the main window (600 x 400) and of the confirmation window (400 x 195).
constexpr int kInstallX = 300, kInstallY = 243;  // "Install Now"; "Re-install" covers it too
constexpr int kRunX = 300, kRunY = 348;          // "Run now"
constexpr int kCloseX = 573, kCloseY = 27;       // the home page's close button
constexpr int kLicenceX = 28, kLicenceY = 292;   // the licence option
constexpr int kAlterX = 550, kAlterY = 360;      // "Alter"
constexpr int kYesX = 130, kYesY = 165;
constexpr int kNoX = 260, kNoY = 165;

const char kInstallDir[] = "drive_c/Program Files (x86)/mervox/Vexla for iOS/";
const char kPackage[] = "drive_c/mervox/VEXLA_Online.exe";
const char kSettings[] = "drive_c/mervox/Vexla for iOS/Configures.ini";

// Download speed that keeps the installing page up for about two seconds (the package is the
// sample product, a few MB), and one that keeps it up for the whole test.
const char kVisibleRate[] = "package-rate=1500000";
const char kStalledRate[] = "package-rate=20000";

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

using Strings = std::vector<std::string>;

SessionOptions WithSim(std::vector<std::string> args) {
  SessionOptions o;
  o.simArgs = std::move(args);
  return o;
}
SessionOptions WithPackage(std::string behaviour) {
  SessionOptions o;
  o.sampleBehaviour = std::move(behaviour);
  return o;
}
SessionOptions WithLocale(std::string locale) {
  SessionOptions o;
  o.locale = std::move(locale);
  return o;
}

class InstallerE2E : public ::testing::Test {
 protected:
  // Starts the session and the program, and waits for its home page.
  void Begin(SessionOptions options = {}) {
    const std::string failed = s.Start(TestName(), std::move(options));
    if (!failed.empty()) GTEST_SKIP() << failed << "; the installer is not tested end to end";
    ASSERT_GT(s.Launch(), 0);
    ASSERT_TRUE(s.WaitFirstFrame()) << s.Output();
    ASSERT_TRUE(s.WaitPage(Page::kHome, "01-home")) << s.Describe(Page::kHome);
  }
  void ExpectPage(Page page, const std::string& step, int timeoutMs = 15000) {
    EXPECT_TRUE(s.WaitPage(page, step, timeoutMs)) << s.Describe(page);
  }
  // The journal lines of one kind, fields after the kind.
  std::vector<std::vector<std::wstring>> JournalOf(const wchar_t* kind) {
    std::vector<std::vector<std::wstring>> out;
    for (auto& line : s.Journal()) {
      if (!line.empty() && line[0] == kind) out.emplace_back(line.begin() + 1, line.end());
    }
    return out;
  }

  bool Drag(int x, int y, int dx, int dy) {
    return s.Xdo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", "0.3", "mousemove",
                  std::to_string(x + dx / 2), std::to_string(y + dy / 2), "sleep", "0.2", "mousemove",
                  std::to_string(x + dx), std::to_string(y + dy), "sleep", "0.2", "mouseup", "1"});
  }

  InstallerSession s;
};

TEST_F(InstallerE2E, InstallsThenRunNowStartsTheProductAndExits) {
  Begin(WithSim({"--set", kVisibleRate}));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kInstalling, "02-installing");
  ExpectPage(Page::kFinished, "03-finished", 30000);

  // The package as served, the product, the settings file and the registry record.
  EXPECT_EQ(testsupport::FileSize(testsupport::BinaryPath("tools/sample-product/sample-product")),
            testsupport::FileSize(s.PrefixPath(kPackage)));
  EXPECT_TRUE(Exists(s.PrefixPath(std::string(kInstallDir) + "VexlaRun.exe")));
  const std::string settings = testsupport::ReadWholeFile(s.PrefixPath(kSettings));
  EXPECT_NE(std::string::npos, settings.find("Platform")) << settings;
  const std::string hklm = testsupport::ReadWholeFile(s.PrefixPath("HKLM.reg"));
  EXPECT_NE(std::string::npos, hklm.find("[HKEY_LOCAL_MACHINE\\Software\\mervox\\Vexla for iOS]")) << hklm;
  EXPECT_NE(std::string::npos, hklm.find("\"Path\"=\"C:\\\\Program Files (x86)\\\\mervox\\\\Vexla for iOS\\\\"))
      << hklm;
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL"}), s.ReportTypes());

  ASSERT_TRUE(s.Click(kRunX, kRunY));
  EXPECT_EQ(0, s.WaitExit());
  const auto runs = JournalOf(L"ShellExecute");
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(L"runas", runs[0][0]);
  EXPECT_EQ(L"\"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\\\VexlaRun.exe\"", runs[0][1]);
  EXPECT_EQ(L"5", runs[0][3]);
  EXPECT_EQ(L"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\", runs[0][4]);
  // The product started from the install folder says so on the output it inherited, maybe only
  // after the installer is gone.
  const auto ran = [&] { return s.Output().find("Vexla for iOS (sample product) is running") != std::string::npos; };
  for (int i = 0; i < 100 && !ran(); ++i) poll(nullptr, 0, 50);
  EXPECT_TRUE(ran()) << s.Output();
}

// Without the mouse: the focus starts on the close button, so Space asks the question and Escape
// answers "NO"; then Tab to "Install Now", Space, wait, Tab to "Run now", Enter.
TEST_F(InstallerE2E, KeyboardOnlyInstallRunsTheProduct) {
  Begin(WithSim({"--set", kVisibleRate}));
  const auto key = [&](const char* name) { return s.Xdo({"key", "--clearmodifiers", name}); };
  ASSERT_TRUE(s.Xdo({"mousemove", "0", "0"}));  // nothing of the window under the pointer
  ASSERT_TRUE(key("space"));
  ExpectPage(Page::kConfirm, "02-confirm");
  ASSERT_TRUE(key("Escape"));
  ExpectPage(Page::kHome, "03-after-escape");
  EXPECT_TRUE(s.Running());

  ASSERT_TRUE(key("Tab"));
  ASSERT_TRUE(key("space"));
  ExpectPage(Page::kInstalling, "04-installing");
  ExpectPage(Page::kFinished, "05-finished", 30000);
  ASSERT_TRUE(key("Tab"));
  ASSERT_TRUE(key("Return"));
  EXPECT_EQ(0, s.WaitExit());
  const auto runs = JournalOf(L"ShellExecute");
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(L"runas", runs[0][0]);
  const Strings reports = s.ReportTypes();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "INSTALL_USERABORT"), 0);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "INSTALL"), 1);
}

TEST_F(InstallerE2E, FailingPackageShowsFailedPageAndReinstallFinishes) {
  Begin(WithPackage("exit-first=3"));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kFailed, "02-failed", 30000);
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL_DOWNLOADSUC"}), s.ReportTypes());
  EXPECT_TRUE(s.Sim().Set("package-rate", "1500000"));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));  // "Re-install"
  ExpectPage(Page::kInstalling, "03-installing");
  ExpectPage(Page::kFinished, "04-finished", 30000);
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL_DOWNLOADSUC", "INSTALL"}), s.ReportTypes());
  EXPECT_TRUE(s.Running());
}

// Asking to quit before the end: "NO" keeps the window and the install, "YES" reports the user's
// abort and ends the program with 0.
struct CloseCase {
  const char* name;
  Page page;
  bool closeButton;  // the home page's own button; else the window manager's close (Alt+F4)
};

class CloseConfirm : public InstallerE2E, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseConfirm, NoKeepsTheWindowYesReportsAbortAndExits) {
  const CloseCase& c = GetParam();
  SessionOptions options;
  if (c.page == Page::kInstalling) options.simArgs = {"--set", kStalledRate};
  if (c.page == Page::kFailed) options.sampleBehaviour = "exit=3";
  Begin(options);
  if (c.page != Page::kHome) {
    ASSERT_TRUE(s.Click(kInstallX, kInstallY));
    ExpectPage(c.page, "02-page", 30000);
  }
  const auto close = [&] {
    return c.closeButton ? s.Click(kCloseX, kCloseY) : s.Xdo({"key", "--clearmodifiers", "alt+F4"});
  };
  ASSERT_TRUE(close());
  ExpectPage(Page::kConfirm, "03-confirm");
  ASSERT_TRUE(s.Click(InstallerSession::kConfirmDx + kNoX, InstallerSession::kConfirmDy + kNoY));
  ASSERT_TRUE(s.Xdo({"mousemove", "0", "0"}));  // no button of the next question under the pointer
  ExpectPage(c.page, "04-after-no");
  EXPECT_TRUE(s.Running());
  const Strings before = s.ReportTypes();
  EXPECT_EQ(std::count(before.begin(), before.end(), "INSTALL_USERABORT"), 0);

  ASSERT_TRUE(close());
  ExpectPage(Page::kConfirm, "05-confirm");
  ASSERT_TRUE(s.Click(InstallerSession::kConfirmDx + kYesX, InstallerSession::kConfirmDy + kYesY));
  EXPECT_EQ(0, s.WaitExit());
  // The start report is sent by a thread of its own and may land after the abort under load, so
  // the abort is counted rather than expected last.
  const Strings reports = s.ReportTypes();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "INSTALL_USERABORT"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, CloseConfirm,
                         ::testing::Values(CloseCase{"HomeButton", Page::kHome, true},
                                           CloseCase{"InstallingAltF4", Page::kInstalling, false},
                                           CloseCase{"FailedAltF4", Page::kFailed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerE2E, AlterInstallsIntoTheChosenFolderAndFinishedPageClosesWithoutAsking) {
  // The folder browser is zenity on X11; a stand-in answers as a person choosing E:\Tools would
  // and records how it was asked.
  const std::string bin = testsupport::MakeTempDir("e2e-bin");
  const std::string asked = bin + "/asked.txt";
  SessionOptions options;
  options.pathFirst = bin;
  Begin(options);
  const std::string chosen = s.PrefixPath("drive_e/Tools");
  {
    std::ofstream script(bin + "/zenity");
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << asked << "'\necho '" << chosen << "'\n";
  }
  chmod((bin + "/zenity").c_str(), 0755);
  ASSERT_TRUE(s.Click(kAlterX, kAlterY));
  const auto browsed = [&] { return JournalOf(L"FolderBrowser").size() == 1; };
  for (int i = 0; i < 100 && !browsed(); ++i) poll(nullptr, 0, 50);
  ASSERT_TRUE(browsed());
  EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(asked).find("--directory"));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kFinished, "02-finished", 30000);
  EXPECT_TRUE(Exists(s.PrefixPath("drive_e/Tools/Vexla for iOS/VexlaRun.exe")));
  const std::string hklm = testsupport::ReadWholeFile(s.PrefixPath("HKLM.reg"));
  EXPECT_NE(std::string::npos, hklm.find("\"Path\"=\"E:\\\\Tools\\\\Vexla for iOS\\\\")) << hklm;

  // The finished page quits on the window manager's close command, without the question.
  ASSERT_TRUE(s.Xdo({"key", "--clearmodifiers", "alt+F4"}));
  EXPECT_EQ(0, s.WaitExit());
  EXPECT_TRUE(s.Shot("03-closed"));
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL"}), s.ReportTypes());
}

TEST_F(InstallerE2E, ClearingTheLicenceOptionDisablesInstallAndAlter) {
  const std::string bin = testsupport::MakeTempDir("e2e-bin");
  SessionOptions options;
  options.pathFirst = bin;  // a zenity that would leave a trace if "Alter" asked it
  Begin(options);
  {
    std::ofstream script(bin + "/zenity");
    script << "#!/bin/sh\ntouch '" << bin << "/asked'\n";
  }
  chmod((bin + "/zenity").c_str(), 0755);
  ASSERT_TRUE(s.Click(kLicenceX, kLicenceY));
  ASSERT_TRUE(s.Shot("02-cleared"));
  EXPECT_FALSE(Near(s.last().At(s.X(22), s.Y(287)), {255, 255, 255})) << "licence box still ticked";
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ASSERT_TRUE(s.Click(kAlterX, kAlterY));
  // Ticking again shows the box ticked only after the clicks before it were handled.
  ASSERT_TRUE(s.Click(kLicenceX, kLicenceY));
  ExpectPage(Page::kHome, "03-ticked-again");
  EXPECT_TRUE(JournalOf(L"FolderBrowser").empty());
  EXPECT_FALSE(Exists(bin + "/asked"));
  EXPECT_FALSE(Exists(s.PrefixPath(kPackage)));
  // Enabled again: the install starts.
  ASSERT_TRUE(s.Sim().Set("package-rate", "20000"));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kInstalling, "04-installing");
}

TEST_F(InstallerE2E, DoubleClickDoesNotMaximiseAndOnlyTheCaptionDrags) {
  Begin();
  // A double click on the background of the caption area.
  ASSERT_TRUE(s.Xdo({"mousemove", std::to_string(s.X(150)), std::to_string(s.Y(120)), "click", "--repeat", "2",
                     "--delay", "80", "1"}));
  ExpectPage(Page::kHome, "02-double-clicked");
  EXPECT_EQ(0, s.last().At(5, 5).r) << "the window covers the screen's corner";

  // Pressed on "Install Now" and released beside it: neither a move nor a click. The pauses
  // let the window manager take over the pointer before it moves, as it would for a person.
  ASSERT_TRUE(Drag(s.X(kInstallX), s.Y(kInstallY), 60, 60));
  ExpectPage(Page::kHome, "03-button-drag");

  // Dragged by the caption area: window and shadow move together (the page check looks for the
  // shadow around the window's new place).
  ASSERT_TRUE(Drag(s.X(150), s.Y(120), 50, 30));
  s.MovedTo(InstallerSession::kWindowX + 50, InstallerSession::kWindowY + 30);
  ExpectPage(Page::kHome, "04-caption-drag");
  EXPECT_FALSE(Exists(s.PrefixPath(kPackage)));
}

// The texts follow the system language: Chinese stays Chinese, every other language shows
// English. The "Install Now" button is compared with a picture of it in each language.
struct LocaleCase {
  const char* name;
  const char* locale;
  const char* golden;
};

class Language : public InstallerE2E, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(Language, InstallButtonShowsTheLanguagesTextAndEveryPageShows) {
  SessionOptions options = WithLocale(GetParam().locale);
  options.sampleBehaviour = "exit-first=3";
  Begin(options);
  ScreenShot golden;
  const std::string goldenPath = std::string(LATTICE_SOURCE_DIR) + "/tests/e2e/installer/golden/" + GetParam().golden;
  ASSERT_TRUE(golden.Load(goldenPath)) << goldenPath;
  const int x = s.X(kInstallX - golden.width() / 2), y = s.Y(kInstallY - golden.height() / 2);
  int maxDiff = 0;
  double badShare = 1;
  ASSERT_TRUE(s.last().Compare(golden, x, y, &maxDiff, &badShare));
  const std::string actual = s.ArtefactDir() + "/actual-" + GetParam().golden;
  if (badShare > 0.01) s.last().SaveCrop(x, y, golden.width(), golden.height(), actual);
  EXPECT_LE(badShare, 0.01) << "max difference " << maxDiff << "; the screen's crop is " << actual;

  // Every page in this language, for the record (docs/screenshots/x11/ keeps them).
  ASSERT_TRUE(s.Xdo({"key", "--clearmodifiers", "alt+F4"}));
  ExpectPage(Page::kConfirm, "02-confirm");
  ASSERT_TRUE(s.Click(InstallerSession::kConfirmDx + kNoX, InstallerSession::kConfirmDy + kNoY));
  ASSERT_TRUE(s.Xdo({"mousemove", "0", "0"}));
  ExpectPage(Page::kHome, "03-home-again");
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ASSERT_TRUE(s.Xdo({"mousemove", "0", "0"}));
  ExpectPage(Page::kFailed, "04-failed", 30000);
  ASSERT_TRUE(s.Sim().Set("package-rate", "1500000"));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ASSERT_TRUE(s.Xdo({"mousemove", "0", "0"}));
  ExpectPage(Page::kInstalling, "05-installing");
  ExpectPage(Page::kFinished, "06-finished", 30000);
}

INSTANTIATE_TEST_SUITE_P(Locales, Language,
                         ::testing::Values(LocaleCase{"German", "de_DE.UTF-8", "install-button-en.png"},
                                           LocaleCase{"Chinese", "zh_CN.UTF-8", "install-button-zh.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerE2E, SecondStartExitsWithoutAWindow) {
  Begin();
  const std::string journal = s.TempDir() + "/second-journal.txt";
  const pid_t second = s.Launch(journal);
  ASSERT_GT(second, 0);
  EXPECT_EQ(0, s.WaitExit(15000, second));
  EXPECT_TRUE(s.Journal(journal).empty());
  EXPECT_TRUE(s.Running());
  ExpectPage(Page::kHome, "02-still-home");
}

TEST_F(InstallerE2E, AddressServiceDownUsesTheFallbackAddress) {
  Begin(WithSim({"--set", "address-mode=drop"}));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kFinished, "02-finished", 30000);
  const std::string log = s.Sim().RequestLog();
  EXPECT_NE(std::string::npos, log.find("GET /mervox/getDownUrl?softType=VEXLA")) << log;
  EXPECT_NE(std::string::npos, log.find("GET /down/down?path=VEXLA_Online.exe")) << log;
  EXPECT_EQ(testsupport::FileSize(testsupport::BinaryPath("tools/sample-product/sample-product")),
            testsupport::FileSize(s.PrefixPath(kPackage)));
}

}  // namespace
}  // namespace e2e
