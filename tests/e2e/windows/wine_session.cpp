/*
 * Drives the Windows installer under Wine for end-to-end tests. Start checks the script's
 * environment, clears any earlier install from the shared prefix (folders and registry key),
 * starts vendor-sim with the Windows sample package and points its address reply at loopback by
 * name. Launch then runs vexla-setup.exe with vendor-sim's environment adapted for Wine. Each
 * launched pid goes into m_apps and each one WaitExit reaps goes into m_ended; the destructor
 * kills and reaps the rest before ending vendor-sim. WaitPage repeats screenshots until a page's
 * colour probes match, and Click and Xdo send xdotool input in screen coordinates.
 */
#include "wine_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/child_process.h"

namespace e2e {
namespace {

using testsupport::SpawnLogged;
using testsupport::Within;

// An unset variable reads as empty, which is how Start detects a missing setup.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Wine and the tools it needs see the script's display and prefix and print no debug channels.
testsupport::EnvMap WineEnv() {
  return {{"DISPLAY", Env("DISPLAY")}, {"WINEPREFIX", Env("WINEPREFIX")}, {"WINEDEBUG", "-all"}};
}

// A Linux path as Wine's drive Z: names it.
std::string WindowsPath(const std::string& unixPath) {
  // For example "/tmp/d/ca.pem" becomes "Z:\tmp\d\ca.pem".
  std::string out = "Z:" + unixPath;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// "127.0.0.1:port" as "localhost:port", still the loopback address. libcurl's Schannel back end
// matches the server's certificate by DNS name only (Wine's CertGetNameString gives no IP
// entries), and vendor-sim's certificate names "localhost" as well as 127.0.0.1.
std::string ByName(const std::string& host) {
  const std::string ip = "127.0.0.1:";
  return host.rfind(ip, 0) == 0 ? "localhost:" + host.substr(ip.size()) : host;
}

std::string Str(const Rgb& c) {
  std::ostringstream s;
  s << "(" << c.r << "," << c.g << "," << c.b << ")";
  return s.str();
}

}  // namespace

std::string WineSession::WindowsBinary(const std::string& relative) { return Env("VEXLA_WINDOWS_BUILD") + "/" + relative; }

WineSession::~WineSession() {
  for (pid_t pid : m_apps) {
    // A pid already reaped by WaitExit is skipped, so it is not signalled or waited for a second
    // time.
    if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // vendor-sim is ended only after every unreaped installer has been killed and reaped.
  m_sim.reset();
}

std::string WineSession::Start(const std::string& testName, WineOptions options) {
  m_options = std::move(options);
  // These checks come before any change to the prefix or the output folders.
  if (Env("DISPLAY").empty() || Env("WINEPREFIX").empty() || Env("VEXLA_WINDOWS_BUILD").empty()) {
    return "DISPLAY, WINEPREFIX and VEXLA_WINDOWS_BUILD are not set (run scripts/test-windows)";
  }
  m_dir = testsupport::MakeTempDir("e2e-wine");
  if (m_dir.empty()) return "no temporary directory";
  m_artefacts = std::string(LATTICE_BINARY_DIR) + "/test-output/e2e-windows/" + testName;
  std::error_code ec;
  // Removing and recreating gives each test an empty artefact folder; errors land in ec and are
  // not checked.
  std::filesystem::remove_all(m_artefacts, ec);
  std::filesystem::create_directories(m_artefacts, ec);

  // The prefix is the run's one machine: what an earlier test installed goes first.
  for (const char* folder : {"mervox", "Program Files/mervox", "Program Files (x86)/mervox"}) {
    std::filesystem::remove_all(DriveC(folder), ec);
  }
  // /f deletes without a prompt. The result is not checked, because the key may be absent.
  testsupport::Run({"/usr/bin/wine", "reg", "delete", "HKLM\\Software\\mervox", "/f"}, WineEnv(), 60000);

  std::vector<std::string> simArgs = {"--package", WindowsBinary("tools/sample-product/sample-product.exe")};
  // The option's switches follow --package, so they add to the package rather than replace it.
  simArgs.insert(simArgs.end(), m_options.simArgs.begin(), m_options.simArgs.end());
  m_sim = std::make_unique<testsupport::VendorSimProcess>(simArgs);
  if (!m_sim->Ready()) return "vendor-sim did not start";
  // The address reply names the package by the same name (see Launch).
  const std::string host = ByName(m_sim->Var("VEXLA_DOWNLOAD_HOST"));
  // The URLs use the same by-name host that Launch puts in the installer's environment, so the
  // certificate check matches on both requests.
  if (!m_sim->Set("address-reply", "{\"state\":0,\"data\":{\"onlineUrl\":\"https://" + host +
                                       "/down/down?path=VEXLA_Online.exe\",\"offlineUrl\":\"https://" + host +
                                       "/down/down?path=VEXLA_Offline.exe\"}}")) {
    return "vendor-sim did not take the address reply";
  }
  return std::string();
}

pid_t WineSession::Launch() {
  testsupport::EnvMap env = m_sim->InstallerEnv();
  for (const auto& [k, v] : WineEnv()) env[k] = v;
  for (const char* https : {"VEXLA_ADDRESS_HOST", "VEXLA_DOWNLOAD_HOST", "VEXLA_WEB_HOST"}) env[https] = ByName(env[https]);
  // The program reads the file with the C library, which takes Windows paths.
  env["VEXLA_CA_FILE"] = WindowsPath(env["VEXLA_CA_FILE"]);
  env["LANG"] = m_options.locale;
  env["LC_ALL"] = m_options.locale;
  env["VEXLA_SAMPLE_BEHAVIOUR"] = m_options.sampleBehaviour;
  const pid_t pid = SpawnLogged({"/usr/bin/wine", WindowsBinary("app/vexla-setup.exe")}, env, m_dir + "/app.out");
  if (pid > 0) m_apps.push_back(pid);
  return pid;
}

int WineSession::WaitExit(int timeoutMs, pid_t pid) {
  // pid 0 picks the first app that Launch started.
  if (pid == 0 && !m_apps.empty()) pid = m_apps.front();
  // A pid that was already reaped gives -1 instead of being waited for again.
  if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) return -1;
  const int status = testsupport::WaitOrKill(pid, timeoutMs);
  // It is recorded whatever the outcome, so later calls and the destructor leave this pid alone.
  m_ended.push_back(pid);
  // Exit by signal, a failed wait and a timeout all give -1.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WineSession::Running(pid_t pid) {
  if (pid == 0 && !m_apps.empty()) pid = m_apps.front();
  if (std::find(m_ended.begin(), m_ended.end(), pid) != m_ended.end()) return false;
  // With WNOHANG, waitpid returns 0 while the child still runs.
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

bool WineSession::Shot(const std::string& step) {
  return m_shot.Take(Env("DISPLAY"), m_artefacts + "/" + step + ".png");
}

bool WineSession::Matches(Page page) const {
  // Confirm probes are relative to the confirmation window, at screen (200,203); all other pages
  // are relative to the main window at (100,100).
  const int ox = page == Page::kConfirm ? X(kConfirmDx) : X(0);
  const int oy = page == Page::kConfirm ? Y(kConfirmDy) : Y(0);
  for (const Probe& p : ProbesOf(page)) {
    if (!Near(m_shot.At(ox + p.x, oy + p.y), p.colour)) return false;
  }
  return true;
}

std::string WineSession::Describe(Page page) const {
  const int ox = page == Page::kConfirm ? X(kConfirmDx) : X(0);
  const int oy = page == Page::kConfirm ? Y(kConfirmDy) : Y(0);
  std::ostringstream s;
  s << PageName(page) << " page probes in " << m_shot.path() << ":";
  for (const Probe& p : ProbesOf(page)) {
    s << " (" << p.x << "," << p.y << ") want " << Str(p.colour) << " got " << Str(m_shot.At(ox + p.x, oy + p.y));
  }
  // A failed last screenshot is reported so that stale pixels are not read as the current screen.
  if (!m_shot.error().empty()) s << "; the last screenshot failed: " << m_shot.error();
  return s.str();
}

bool WineSession::WaitPage(Page page, const std::string& step, int timeoutMs) {
  // Each attempt overwrites <step>.png, so the file that stays is the last attempt.
  return Within(timeoutMs, [&] { return Shot(step) && Matches(page); });
}

bool WineSession::Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::Run(argv, {{"DISPLAY", Env("DISPLAY")}}, 15000).exitCode == 0;
}

bool WineSession::Click(int windowX, int windowY) {
  // Window coordinates become screen coordinates: window (10,20) is clicked at screen (110,120).
  return Xdo({"mousemove", std::to_string(X(windowX)), std::to_string(Y(windowY)), "click", "1"});
}

std::string WineSession::DriveC(const std::string& relative) const {
  return Env("WINEPREFIX") + "/drive_c/" + relative;
}

std::string WineSession::RegistryPath() const {
  const auto r = testsupport::Run({"/usr/bin/wine", "reg", "query", "HKLM\\Software\\mervox\\Vexla for iOS", "/v", "Path"},
                                  WineEnv(), 60000);
  // This is the whole reg query output, not just the value.
  return r.exitCode == 0 ? r.out : std::string();
}

std::vector<std::string> WineSession::ReportTypes() const {
  std::vector<std::string> types;
  for (const std::string& line : m_sim->Reports()) {
    const std::string key = "\"operateType\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    // Without a closing quote, end is npos, and substr then takes the rest of the line.
    const size_t end = line.find('"', at + key.size());
    types.push_back(line.substr(at + key.size(), end - at - key.size()));
  }
  return types;
}

std::string WineSession::Output() const { return testsupport::ReadWholeFile(m_dir + "/app.out"); }

std::string WineSession::InstallLog() const {
  // %TEMP% of the prefix's user (Wine names it C:\users\<Linux account>\Temp).
  std::error_code ec;
  // With ec, a missing users folder ends the loop at once, and the result is empty.
  for (const auto& user : std::filesystem::directory_iterator(DriveC("users"), ec)) {
    for (const char* temp : {"Temp", "AppData/Local/Temp"}) {
      const auto log = user.path() / temp / "Vexla for iOS Setup.log";
      // The first log found wins, going through users in directory order and trying Temp before
      // AppData/Local/Temp.
      if (std::filesystem::exists(log, ec)) return testsupport::ReadWholeFile(log.string());
    }
  }
  return std::string();
}

}  // namespace e2e
