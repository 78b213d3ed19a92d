/*
 * Runs one end-to-end installer session and cleans up after it. Start must succeed before anything
 * else: it creates a temporary tree (prefix, runtime directory, journal) and an artefact
 * directory, then brings up the X server, openbox and vendor-sim. Launch then spawns vexla-setup
 * with an environment that points at all of these. Tests wait on the journal's first-frame line,
 * on screenshots whose probe colours match a page, or on process exit. m_apps keeps every launched
 * pid and m_ended those already reaped, so that WaitExit and the destructor wait on each pid only
 * once.
 */
#include "installer_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/support/child_process.h"

#include "port/backend/journal.h"

namespace e2e {
namespace {

using testsupport::SpawnLogged;
using testsupport::Within;

// Formats a colour for failure messages, e.g. {15,101,217} becomes "(15,101,217)".
std::string Str(const Rgb& c) {
  std::ostringstream s;
  s << "(" << c.r << "," << c.g << "," << c.b << ")";
  return s.str();
}

}  // namespace

// The installers and openbox are ended while the X server still runs; vendor-sim goes next and the
// server is stopped last.
InstallerSession::~InstallerSession() {
  for (pid_t pid : m_apps) {
    // Pids that WaitExit already reaped are skipped, so a pid the system may have reused is never
    // signalled.
    if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (m_wm > 0) {
    kill(m_wm, SIGTERM);
    testsupport::WaitOrKill(m_wm, 5000);
  }
  m_sim.reset();
  m_server.Stop();
}

std::string InstallerSession::Start(const std::string& testName, SessionOptions options) {
  m_options = std::move(options);
  m_dir = testsupport::MakeTempDir("e2e");
  // If this fails, nothing else has been started yet.
  if (m_dir.empty()) return "no temporary directory";
  m_prefix = m_dir + "/prefix";
  m_runtime = m_dir + "/runtime";
  m_journal = m_dir + "/journal.txt";
  // The artefact directory is emptied first so screenshots from an earlier run cannot be mistaken
  // for this one's; filesystem errors are ignored here.
  m_artefacts = std::string(LATTICE_BINARY_DIR) + "/test-output/e2e/" + testName;
  std::error_code ec;
  std::filesystem::remove_all(m_artefacts, ec);
  std::filesystem::create_directories(m_artefacts, ec);
  mkdir(m_prefix.c_str(), 0755);
  // The runtime directory is owner-only, as the XDG base directory rules require for
  // XDG_RUNTIME_DIR.
  mkdir(m_runtime.c_str(), 0700);
  if (!m_server.Start()) return "Xvfb could not be started";
  if (!StartWindowManager()) return "openbox did not come up";
  // The package option comes first and the caller's switches are appended after it, e.g. {"--set",
  // "package-rate=20000"}.
  std::vector<std::string> simArgs = {"--package", testsupport::BinaryPath("tools/sample-product/sample-product")};
  simArgs.insert(simArgs.end(), m_options.simArgs.begin(), m_options.simArgs.end());
  m_sim = std::make_unique<testsupport::VendorSimProcess>(simArgs);
  if (!m_sim->Ready()) return "vendor-sim did not start";
  return std::string();
}

bool InstallerSession::StartWindowManager() {
  m_wm = SpawnLogged({"openbox", "--sm-disable"}, {{"DISPLAY", m_server.display()}}, m_dir + "/openbox.log");
  // A negative pid means the spawn itself failed.
  if (m_wm < 0) return false;
  // openbox announces itself on the root window once it manages the screen.
  return Within(
      10000,
      [&] {
        const auto r = testsupport::Run({"/usr/bin/xprop", "-display", m_server.display(), "-root",
                                         "_NET_SUPPORTING_WM_CHECK"}, {}, 5000);
        // xprop prints "window id" only once the property exists on the root window.
        return r.out.find("window id") != std::string::npos;
      },
      50);
}

pid_t InstallerSession::Launch(const std::string& journal) {
  testsupport::EnvMap env = m_sim->InstallerEnv();
  env["DISPLAY"] = m_server.display();
  env["LATTICE_BACKEND"] = "x11";
  env["VEXLA_PREFIX"] = m_prefix;
  env["XDG_RUNTIME_DIR"] = m_runtime;
  // A non-empty `journal` lets a second installer write somewhere other than the session's journal
  // file.
  env["LATTICE_JOURNAL"] = journal.empty() ? m_journal : journal;
  env["LANG"] = m_options.locale;
  env["LC_ALL"] = m_options.locale;
  env["VEXLA_SAMPLE_BEHAVIOUR"] = m_options.sampleBehaviour;
  if (!m_options.pathFirst.empty()) {
    const char* path = std::getenv("PATH");
    env["PATH"] = m_options.pathFirst + ":" + (path ? path : "/usr/bin:/bin");
  }
  const pid_t pid = SpawnLogged({testsupport::BinaryPath("app/vexla-setup")}, env, m_dir + "/app.out");
  // Only successful spawns are recorded; the first one becomes the default pid for WaitExit and
  // Running.
  if (pid > 0) m_apps.push_back(pid);
  return pid;
}

bool InstallerSession::WaitFirstFrame(int timeoutMs) {
  return Within(
      timeoutMs,
      [&] {
        for (const auto& line : Journal()) {
          // Each journal line is a list of tokens; the first frame is a line starting with
          // FirstPresent MainFrame.
          if (line.size() >= 2 && line[0] == L"FirstPresent" && line[1] == L"MainFrame") return true;
        }
        return false;
      },
      50);
}

int InstallerSession::WaitExit(int timeoutMs, pid_t pid) {
  // A pid of 0 stands for the first installer launched.
  if (pid == 0 && !m_apps.empty()) pid = m_apps.front();
  // A pid that was already reaped is not waited on again; the result is -1.
  if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) return -1;
  const int status = testsupport::WaitOrKill(pid, timeoutMs);
  m_ended.push_back(pid);
  // A normal exit yields its code, e.g. exit(3) gives 3; a signal, a failed wait or a timeout
  // yields -1.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InstallerSession::Running(pid_t pid) {
  if (pid == 0 && !m_apps.empty()) pid = m_apps.front();
  if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) return false;
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

bool InstallerSession::Shot(const std::string& step) { return m_shot.Take(m_server.display(), Step(step)); }

bool InstallerSession::Matches(Page page) const {
  // Confirmation probes are relative to the confirmation window. For example, with the main window
  // at (100,100) its origin is (200,203).
  const int ox = page == Page::kConfirm ? m_wx + kConfirmDx : m_wx;
  const int oy = page == Page::kConfirm ? m_wy + kConfirmDy : m_wy;
  for (const Probe& p : ProbesOf(page)) {
    if (!Near(m_shot.At(ox + p.x, oy + p.y), p.colour)) return false;
  }
  return true;
}

std::string InstallerSession::Describe(Page page) const {
  const int ox = page == Page::kConfirm ? m_wx + kConfirmDx : m_wx;
  const int oy = page == Page::kConfirm ? m_wy + kConfirmDy : m_wy;
  std::ostringstream s;
  s << PageName(page) << " page probes in " << m_shot.path() << ":";
  for (const Probe& p : ProbesOf(page)) {
    s << " (" << p.x << "," << p.y << ") want " << Str(p.colour) << " got " << Str(m_shot.At(ox + p.x, oy + p.y));
  }
  if (!m_shot.error().empty()) s << "; the last screenshot failed: " << m_shot.error();
  s << (ShadowAround() ? "; shadow seen" : "; no shadow around the main window");
  return s.str();
}

// Each try takes a fresh screenshot to <step>.png, so the file left behind is the last try.
bool InstallerSession::WaitPage(Page page, const std::string& step, int timeoutMs) {
  // The main window's pages are only complete with the shadow around the window.
  return Within(timeoutMs, [&] { return Shot(step) && Matches(page) && ShadowAround(); }, 0);
}

bool InstallerSession::ShadowAround() const {
  // Against the black root window the shadow's soft band is a dark grey, darkest near the window.
  const Rgb left = m_shot.At(m_wx - 3, m_wy + 200), top = m_shot.At(m_wx + 300, m_wy - 3);
  const Rgb far = m_shot.At(m_wx - 40, m_wy + 200);
  // Only the red channel is tested: 3 pixels outside the left and top edges it must lie strictly
  // between 10 and 120, and 40 pixels to the left it must be pure black.
  return left.r > 10 && left.r < 120 && top.r > 10 && top.r < 120 && far.r == 0;
}

bool InstallerSession::Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A non-zero exit of xdotool, including one after the 15-second limit, counts as failure.
  return testsupport::Run(argv, {{"DISPLAY", m_server.display()}}, 15000).exitCode == 0;
}

bool InstallerSession::Click(int windowX, int windowY) {
  // Window points become screen points via the current window origin, e.g. (300,243) with the
  // window at (100,100) becomes (400,343).
  return Xdo({"mousemove", std::to_string(X(windowX)), std::to_string(Y(windowY)), "click", "1"});
}

std::vector<std::vector<std::wstring>> InstallerSession::Journal(const std::string& path) const {
  return port::backend::ReadJournal(path.empty() ? m_journal : path);
}

std::vector<std::string> InstallerSession::ReportTypes() const {
  std::vector<std::string> types;
  for (const std::string& line : m_sim->Reports()) {
    const std::string key = "\"operateType\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    const size_t end = line.find('"', at + key.size());
    // Takes the text between `"operateType":"` and the next quote, e.g. INSTALL_START; without a
    // closing quote it takes the rest of the line.
    types.push_back(line.substr(at + key.size(), end - at - key.size()));
  }
  return types;
}

// Launch sends the installer's output to app.out.
std::string InstallerSession::Output() const { return testsupport::ReadWholeFile(m_dir + "/app.out"); }

}  // namespace e2e
