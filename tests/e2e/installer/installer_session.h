// One end-to-end session of the real installer: a private Xvfb with openbox as its window
// manager, vendor-sim on loopback, a fresh prefix, runtime directory and journal, and the
// vexla-setup processes started in it. Everything the session starts ends with it; every wait
// has a deadline. Screenshots of each step stay under build/test-output/e2e/<test>/.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "page_probes.h"
#include "screen_shot.h"
#include "tests/support/vendor_sim_process.h"
#include "tests/support/xvfb_server.h"

namespace e2e {

struct SessionOptions {
  std::string locale = "en_US.UTF-8";    // LANG and LC_ALL of the installer
  std::string sampleBehaviour;           // VEXLA_SAMPLE_BEHAVIOUR of the package it runs
  std::vector<std::string> simArgs;      // extra vendor-sim switches (--set key=value)
  std::string pathFirst;                 // a folder put before PATH (stand-in programs)
};

class InstallerSession {
 public:
  // The main window is 600 x 400, centred on the 800 x 600 screen; its confirmation window
  // (400 x 195) is centred over it.
  static constexpr int kWindowX = 100;
  static constexpr int kWindowY = 100;
  static constexpr int kConfirmDx = 100;
  static constexpr int kConfirmDy = 103;

  InstallerSession() = default;
  InstallerSession(const InstallerSession&) = delete;
  InstallerSession& operator=(const InstallerSession&) = delete;
  ~InstallerSession();

  // X server, window manager and vendor-sim; an empty result means ready, else what failed.
  std::string Start(const std::string& testName, SessionOptions options = {});

  // Starts vexla-setup; with `journal` empty it writes to the session's journal.
  pid_t Launch(const std::string& journal = std::string());
  // Waits for the journal line of the main window's first frame.
  bool WaitFirstFrame(int timeoutMs = 20000);
  // Exit code of the first program started, once it ended within the deadline; -1 otherwise.
  int WaitExit(int timeoutMs = 15000, pid_t pid = 0);
  bool Running(pid_t pid = 0);

  // Screenshots until the page shows at the window's place with the shadow around the main
  // window, saving the last as <step>.png.
  bool WaitPage(Page page, const std::string& step, int timeoutMs = 15000);
  // What the page checks found in the last screenshot (for failure messages).
  std::string Describe(Page page) const;
  bool Shot(const std::string& step);
  const ScreenShot& last() const { return m_shot; }
  // A dark band of the shadow just outside the main window on its left and top.
  bool ShadowAround() const;
  // The screen position of a point of the main window.
  int X(int windowX) const { return m_wx + windowX; }
  int Y(int windowY) const { return m_wy + windowY; }
  void MovedTo(int x, int y) {
    m_wx = x;
    m_wy = y;
  }

  // xdotool with these arguments on the session's display.
  bool Xdo(const std::vector<std::string>& args);
  bool Click(int windowX, int windowY);

  testsupport::VendorSimProcess& Sim() { return *m_sim; }
  std::string PrefixPath(const std::string& relative) const { return m_prefix + "/" + relative; }
  std::vector<std::vector<std::wstring>> Journal(const std::string& path = std::string()) const;
  // The operateType of each report received, in order.
  std::vector<std::string> ReportTypes() const;
  std::string Output() const;  // the installer's standard output and error
  std::string ArtefactDir() const { return m_artefacts; }
  std::string TempDir() const { return m_dir; }

 private:
  bool StartWindowManager();
  std::string Step(const std::string& step) const { return m_artefacts + "/" + step + ".png"; }
  bool Matches(Page page) const;

  SessionOptions m_options;
  XvfbServer m_server;
  pid_t m_wm = -1;
  std::unique_ptr<testsupport::VendorSimProcess> m_sim;
  std::vector<pid_t> m_apps;
  std::vector<pid_t> m_ended;  // reaped already
  std::string m_dir, m_prefix, m_runtime, m_journal, m_artefacts;
  int m_wx = kWindowX;  // where the main window is now
  int m_wy = kWindowY;
  ScreenShot m_shot;
};

}  // namespace e2e
