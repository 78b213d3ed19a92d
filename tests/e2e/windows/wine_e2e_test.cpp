// The Windows installer end to end under Wine: vexla-setup.exe driven with xdotool against
// vendor-sim, checked by its pages (probe colours of screenshots), the files in the prefix's
// drive C:, the registry read back with `wine reg query`, the reports the vendor received and its
// exit code; and its pages compared with the Linux program's (docs/screenshots/x11/).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "wine_session.h"

namespace e2e {
namespace {

// Points of the main window (600 x 400) and of the confirmation window (400 x 195).
constexpr int kInstallX = 300, kInstallY = 243;  // "Install Now"; "Re-install" covers it too
constexpr int kRunX = 300, kRunY = 348;          // "Run now"
constexpr int kCloseX = 573, kCloseY = 27;       // the home page's close button
constexpr int kYesX = 130, kYesY = 165;
constexpr int kNoX = 260, kNoY = 165;

const char kInstallDir[] = "Program Files (x86)/mervox/Vexla for iOS/";
const char kPackage[] = "mervox/VEXLA_Online.exe";
const char kSettings[] = "mervox/Vexla for iOS/Configures.ini";

// Wine starts a program in seconds and the address query comes before the first frame.
constexpr int kFirstPageMs = 60000;
constexpr int kInstallMs = 60000;

using Strings = std::vector<std::string>;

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

// A download rate that keeps the installing page up for about `seconds`.
std::string RateFor(int seconds) {
  const long long size = testsupport::FileSize(WineSession::WindowsBinary("tools/sample-product/sample-product.exe"));
  return "package-rate=" + std::to_string(std::max(1LL, size / seconds));
}

class WineE2E : public ::testing::Test {
 protected:
  void Begin(WineOptions options = {}) {
    const std::string failed = s.Start(TestName(), std::move(options));
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_GT(s.Launch(), 0);
    ASSERT_TRUE(s.WaitPage(Page::kHome, "01-home", kFirstPageMs)) << s.Describe(Page::kHome) << "\n" << s.Output();
  }
  void ExpectPage(Page page, const std::string& step, int timeoutMs = 20000) {
    EXPECT_TRUE(s.WaitPage(page, step, timeoutMs)) << s.Describe(page) << "\ninstall log:\n"
                                                    << s.InstallLog() << "\noutput:\n" << s.Output();
  }
  bool AwayFromButtons() { return s.Xdo({"mousemove", "0", "0"}); }

  WineSession s;
};

TEST_F(WineE2E, InstallsThenRunNowExits) {
  WineOptions options;
  options.simArgs = {"--set", RateFor(3)};
  Begin(options);
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kInstalling, "02-installing");
  ExpectPage(Page::kFinished, "03-finished", kInstallMs);

  // The package as served, the product it installed, the settings file and the registry value.
  EXPECT_EQ(testsupport::FileSize(WineSession::WindowsBinary("tools/sample-product/sample-product.exe")),
            testsupport::FileSize(s.DriveC(kPackage)));
  EXPECT_TRUE(Exists(s.DriveC(std::string(kInstallDir) + "VexlaRun.exe")));
  const std::string settings = testsupport::ReadWholeFile(s.DriveC(kSettings));
  EXPECT_NE(std::string::npos, settings.find("Platform")) << settings;
  const std::string reg = s.RegistryPath();
  EXPECT_NE(std::string::npos, reg.find("REG_SZ")) << reg;
  EXPECT_NE(std::string::npos, reg.find("C:\\Program Files (x86)\\mervox\\Vexla for iOS\\")) << reg;
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL"}), s.ReportTypes()) << s.InstallLog();

  ASSERT_TRUE(s.Click(kRunX, kRunY));
  EXPECT_EQ(0, s.WaitExit());
}

TEST_F(WineE2E, FailingPackageShowsFailedPageAndReinstallFinishes) {
  WineOptions options;
  options.sampleBehaviour = "exit-first=3";
  Begin(options);
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ExpectPage(Page::kFailed, "02-failed", kInstallMs);
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL_DOWNLOADSUC"}), s.ReportTypes());
  EXPECT_TRUE(s.RegistryPath().empty()) << "a failed install records no path";
  ASSERT_TRUE(s.Sim().Set("package-rate", RateFor(3).substr(sizeof "package-rate=" - 1)));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));  // "Re-install"
  ExpectPage(Page::kInstalling, "03-installing");
  ExpectPage(Page::kFinished, "04-finished", kInstallMs);
  EXPECT_EQ((Strings{"INSTALL_START", "INSTALL_DOWNLOADSUC", "INSTALL"}), s.ReportTypes());
  EXPECT_NE(std::string::npos, s.RegistryPath().find("Vexla for iOS")) << s.RegistryPath();
  EXPECT_TRUE(s.Running());
}

// Asking to quit before the end: "NO" keeps the window, "YES" reports the user's abort and ends
// the program with 0.
struct CloseCase {
  const char* name;
  Page page;
  bool closeButton;  // the home page's own button; else the window manager's close (Alt+F4)
};

class WineClose : public WineE2E, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WineClose, NoKeepsTheWindowYesReportsAbortAndExits) {
  const CloseCase& c = GetParam();
  WineOptions options;
  if (c.page == Page::kInstalling) options.simArgs = {"--set", "package-rate=20000"};
  Begin(options);
  if (c.page != Page::kHome) {
    ASSERT_TRUE(s.Click(kInstallX, kInstallY));
    ExpectPage(c.page, "02-page");
  }
  const auto close = [&] {
    return c.closeButton ? s.Click(kCloseX, kCloseY) : s.Xdo({"key", "--clearmodifiers", "alt+F4"});
  };
  ASSERT_TRUE(close());
  ExpectPage(Page::kConfirm, "03-confirm");
  ASSERT_TRUE(s.Click(WineSession::kConfirmDx + kNoX, WineSession::kConfirmDy + kNoY));
  ASSERT_TRUE(AwayFromButtons());
  ExpectPage(c.page, "04-after-no");
  EXPECT_TRUE(s.Running());
  const Strings before = s.ReportTypes();
  EXPECT_EQ(std::count(before.begin(), before.end(), "INSTALL_USERABORT"), 0);

  ASSERT_TRUE(close());
  ExpectPage(Page::kConfirm, "05-confirm");
  ASSERT_TRUE(s.Click(WineSession::kConfirmDx + kYesX, WineSession::kConfirmDy + kYesY));
  EXPECT_EQ(0, s.WaitExit());
  const Strings reports = s.ReportTypes();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "INSTALL_USERABORT"), 1) << s.InstallLog();
}

INSTANTIATE_TEST_SUITE_P(Pages, WineClose,
                         ::testing::Values(CloseCase{"HomeButton", Page::kHome, true},
                                           CloseCase{"InstallingAltF4", Page::kInstalling, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The four pages and the confirmation window under Wine against the Linux program's pictures of
// them. Only the window itself is compared (the shadow is not: see below). Tolerance: at most
// 4 % of the window's pixels may differ by more than 48 in a channel. Wine draws text with its
// own FreeType rasteriser and hinting where the Linux layer uses Pango, so glyph edges move by a
// pixel; the percentage and the bar's fill differ by when the picture was taken. A wrong layout,
// image or colour of a region changes far more than that. VEXLA_UPDATE_SCREENSHOTS=1 also
// writes the pictures into docs/screenshots/windows/ (window and a 10-pixel margin, as x11/).
struct PagesCase {
  const char* name;
  const char* locale;
  const char* suffix;  // of the picture names: en or zh
};

class WinePages : public WineE2E, public ::testing::WithParamInterface<PagesCase> {
 protected:
  static constexpr double kTolerance = 0.04;

  void Compare(const std::string& picture, bool confirm) {
    const int x = s.X(confirm ? WineSession::kConfirmDx : 0), y = s.Y(confirm ? WineSession::kConfirmDy : 0);
    const int w = confirm ? 400 : 600, h = confirm ? 195 : 400;
    const std::string name = picture + "-" + GetParam().suffix + ".png";
    if (const char* update = std::getenv("VEXLA_UPDATE_SCREENSHOTS"); update && std::string(update) == "1") {
      const std::string dir = std::string(LATTICE_SOURCE_DIR) + "/docs/screenshots/windows";
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(s.last().SaveCrop(x - 10, y - 10, w + 20, h + 20, dir + "/" + name));
    }
    // The Linux picture holds the window inside a 10-pixel margin.
    ScreenShot linuxShot, golden;
    ASSERT_TRUE(linuxShot.Load(std::string(LATTICE_SOURCE_DIR) + "/docs/screenshots/x11/" + name)) << name;
    const std::string inner = s.ArtefactDir() + "/linux-" + name;
    ASSERT_TRUE(linuxShot.SaveCrop(10, 10, w, h, inner));
    ASSERT_TRUE(golden.Load(inner));
    int maxDiff = 0;
    double badShare = 1;
    ASSERT_TRUE(s.last().Compare(golden, x, y, &maxDiff, &badShare));
    const std::string actual = s.ArtefactDir() + "/wine-" + name;
    s.last().SaveCrop(x, y, w, h, actual);
    EXPECT_LE(badShare, kTolerance) << name << ": max difference " << maxDiff << "; Wine's " << actual
                                    << " against Linux's " << inner;
  }
};

TEST_P(WinePages, LookLikeTheLinuxProgramsPages) {
  WineOptions options;
  options.locale = GetParam().locale;
  options.sampleBehaviour = "exit-first=3";
  Begin(options);
  ASSERT_TRUE(AwayFromButtons());
  ExpectPage(Page::kHome, "02-home");
  Compare("home", false);

  ASSERT_TRUE(s.Xdo({"key", "--clearmodifiers", "alt+F4"}));
  ExpectPage(Page::kConfirm, "03-confirm");
  Compare("confirm", true);
  ASSERT_TRUE(s.Click(WineSession::kConfirmDx + kNoX, WineSession::kConfirmDy + kNoY));
  ASSERT_TRUE(AwayFromButtons());
  ExpectPage(Page::kHome, "04-home-again");

  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ASSERT_TRUE(AwayFromButtons());
  ExpectPage(Page::kFailed, "05-failed", kInstallMs);
  Compare("fail", false);

  ASSERT_TRUE(s.Sim().Set("package-rate", RateFor(8).substr(sizeof "package-rate=" - 1)));
  ASSERT_TRUE(s.Click(kInstallX, kInstallY));
  ASSERT_TRUE(AwayFromButtons());
  ExpectPage(Page::kInstalling, "06-installing");
  Compare("install", false);
  ExpectPage(Page::kFinished, "07-finished", kInstallMs);
  Compare("finished", false);
}

INSTANTIATE_TEST_SUITE_P(Locales, WinePages,
                         ::testing::Values(PagesCase{"English", "en_US.UTF-8", "en"},
                                           PagesCase{"Chinese", "zh_CN.UTF-8", "zh"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
