// One end-to-end session of the Windows installer under Wine: vendor-sim on loopback serving the
// Windows sample package, the machine state of the shared Wine prefix cleared, and vexla-setup.exe
// started in it on the X server that scripts/test-windows runs (with openbox, as the Linux flows).
// Everything the session starts ends with it; every wait has a deadline. Screenshots of each
// step stay under build/test-output/e2e-windows/<test>/.
//
// The environment names what the script prepared: DISPLAY, WINEPREFIX (made once per run, with
// the CJK font substitution) and VEXLA_WINDOWS_BUILD (the cross build's folder).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "page_probes.h"
#include "screen_shot.h"
#include "tests/support/vendor_sim_process.h"

namespace e2e {

struct WineOptions {
  std::string locale = "en_US.UTF-8";  // LANG and LC_ALL: Wine takes the system language from them
  std::string sampleBehaviour;         // VEXLA_SAMPLE_BEHAVIOUR of the package it runs
  std::vector<std::string> simArgs;    // extra vendor-sim switches (--set key=value)
};

class WineSession {
 public:
  // The main window is 600 x 400, centred on the 800 x 600 screen; its confirmation window
  // (400 x 195) is centred over it.
  static constexpr int kWindowX = 100;
  static constexpr int kWindowY = 100;
  static constexpr int kConfirmDx = 100;
  static constexpr int kConfirmDy = 103;

  WineSession() = default;
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;
  ~WineSession();

  // Clears the prefix's installer state and starts vendor-sim; empty when ready, else what failed.
  std::string Start(const std::string& testName, WineOptions options = {});

  // Starts vexla-setup.exe under Wine.
  pid_t Launch();
  // Exit code of the program once it ended within the deadline; -1 otherwise.
  int WaitExit(int timeoutMs = 30000, pid_t pid = 0);
  bool Running(pid_t pid = 0);

  // Screenshots until the page shows at the window's place, saving the last as <step>.png.
  bool WaitPage(Page page, const std::string& step, int timeoutMs = 20000);
  std::string Describe(Page page) const;
  bool Shot(const std::string& step);
  const ScreenShot& last() const { return m_shot; }
  int X(int windowX) const { return kWindowX + windowX; }
  int Y(int windowY) const { return kWindowY + windowY; }

  bool Xdo(const std::vector<std::string>& args);
  bool Click(int windowX, int windowY);

  testsupport::VendorSimProcess& Sim() { return *m_sim; }
  // A file of drive C: in the prefix.
  std::string DriveC(const std::string& relative) const;
  // `wine reg query` of the installer's registry value: its output, empty when it failed.
  std::string RegistryPath() const;
  // The operateType of each report received, in order.
  std::vector<std::string> ReportTypes() const;
  std::string Output() const;  // what Wine and the program wrote on standard output and error
  std::string InstallLog() const;  // the program's install log in the prefix's temporary folder
  std::string ArtefactDir() const { return m_artefacts; }
  // The Windows build's file of that relative path.
  static std::string WindowsBinary(const std::string& relative);

 private:
  bool Matches(Page page) const;

  WineOptions m_options;
  std::unique_ptr<testsupport::VendorSimProcess> m_sim;
  std::vector<pid_t> m_apps;
  std::vector<pid_t> m_ended;  // reaped already
  std::string m_dir, m_artefacts;
  ScreenShot m_shot;
};

}  // namespace e2e
