// Start to first frame of vexla-setup against a local vendor-sim, and its peak RSS by then,
// measured in the same run as a GTK3 program that shows a comparable page and quits after its
// first frame. Both run on one private Xvfb with openbox, one after the other in each iteration,
// so they see the same machine load. vexla-setup's first frame is the journal's FirstPresent line
// of its main window, read from a FIFO the moment it is written; the program is then killed and
// its peak RSS taken from wait4. The peer's first frame ends the peer itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "tests/support/vendor_sim_process.h"
#include "tests/support/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Measured {
  double seconds = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

// The display, window manager and services every iteration shares.
class Stage {
 public:
  Stage() {
    if (!m_x.Start()) return;
    m_dir = testsupport::MakeTempDir("bench-startup");
    int out = -1, err = -1;
    m_wm = testsupport::Spawn({"/usr/bin/openbox", "--sm-disable"}, {{"DISPLAY", m_x.display()}}, out, err);
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    m_sim = std::make_unique<testsupport::VendorSimProcess>(
        std::vector<std::string>{"--package", testsupport::BinaryPath("tools/sample-product/sample-product")});
    // The peer's background is the installer's own home page picture.
    m_background = m_dir + "/page_home.png";
    const auto unzip = testsupport::Run(
        {"/usr/bin/unzip", "-o", "-q", testsupport::BinaryPath("skin/vexla-skin.zip"), "page_home.png", "-d", m_dir},
        {}, 10000);
    m_ready = m_sim->Ready() && m_wm > 0 && unzip.exitCode == 0;
  }
  ~Stage() {
    m_sim.reset();
    if (m_wm > 0) {
      kill(m_wm, SIGTERM);
      testsupport::WaitOrKill(m_wm, 5000);
    }
  }
  bool Ready() const { return m_ready; }

  Measured Installer(int iteration) {
    Measured m;
    const std::string fifo = m_dir + "/journal-" + std::to_string(iteration);
    const std::string runtime = m_dir + "/runtime-" + std::to_string(iteration);
    if (mkfifo(fifo.c_str(), 0600) != 0 || mkdir(runtime.c_str(), 0700) != 0) return m;
    // Opened before the program starts, so its journal writes never wait for a reader.
    const int journal = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int keep = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // no end-of-file between writers
    if (journal < 0 || keep < 0) return m;
    testsupport::EnvMap env = m_sim->InstallerEnv();
    env["DISPLAY"] = m_x.display();
    env["LATTICE_BACKEND"] = "x11";
    env["LATTICE_JOURNAL"] = fifo;
    env["VEXLA_PREFIX"] = m_dir + "/prefix";
    env["XDG_RUNTIME_DIR"] = runtime;
    int out = -1, err = -1;
    const auto start = Clock::now();
    const pid_t pid = testsupport::Spawn({testsupport::BinaryPath("app/vexla-setup")}, env, out, err);
    std::string text;
    const auto deadline = start + std::chrono::seconds(30);
    while (pid > 0 && text.find("FirstPresent\tMainFrame") == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{journal, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buf[512];
      const ssize_t n = read(journal, buf, sizeof buf);
      if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.ok = text.find("FirstPresent\tMainFrame") != std::string::npos;
    if (pid > 0) {
      kill(pid, SIGKILL);
      int status = 0;
      rusage usage{};
      wait4(pid, &status, 0, &usage);
      m.maxRssKiB = usage.ru_maxrss;
    }
    for (int fd : {out, err, journal, keep}) {
      if (fd >= 0) close(fd);
    }
    return m;
  }

  Measured Peer() {
    Measured m;
    int out = -1, err = -1;
    const auto start = Clock::now();
    const pid_t pid = testsupport::Spawn({GTK_PEER, m_background},
                                         {{"DISPLAY", m_x.display()}, {"GDK_BACKEND", "x11"}, {"NO_AT_BRIDGE", "1"}},
                                         out, err);
    if (pid < 0) return m;
    // Its output is a few warnings at most; the pipes are read only once it ended.
    int status = 0;
    rusage usage{};
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = pidfd >= 0 && poll(&p, 1, 30000) > 0;
    if (!ended) kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.maxRssKiB = usage.ru_maxrss;
    m.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (int fd : {pidfd, out, err}) {
      if (fd >= 0) close(fd);
    }
    return m;
  }

 private:
  XvfbServer m_x;
  pid_t m_wm = -1;
  std::unique_ptr<testsupport::VendorSimProcess> m_sim;
  std::string m_dir, m_background;
  bool m_ready = false;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstFrameAgainstGtk(benchmark::State& state) {
  Stage stage;
  if (!stage.Ready()) {
    state.SkipWithError("Xvfb, openbox, vendor-sim or the skin archive is missing");
    return;
  }
  std::vector<double> app, peer;
  long appRss = 0, peerRss = 0;
  int iteration = 0;
  for (auto _ : state) {
    const Measured a = stage.Installer(iteration++);
    const Measured g = stage.Peer();
    if (!a.ok || !g.ok) {
      state.SkipWithError(!a.ok ? "vexla-setup showed no first frame" : "the GTK peer failed");
      break;
    }
    app.push_back(a.seconds);
    peer.push_back(g.seconds);
    appRss = std::max(appRss, a.maxRssKiB);
    peerRss = std::max(peerRss, g.maxRssKiB);
    state.SetIterationTime(a.seconds);
  }
  state.counters["app_ms"] = Median(app) * 1000;
  state.counters["peer_ms"] = Median(peer) * 1000;
  if (Median(peer) > 0) state.counters["start_ratio"] = Median(app) / Median(peer);
  state.counters["app_rss_MiB"] = static_cast<double>(appRss) / 1024.0;
  state.counters["peer_rss_MiB"] = static_cast<double>(peerRss) / 1024.0;
  if (peerRss > 0) state.counters["rss_ratio"] = static_cast<double>(appRss) / static_cast<double>(peerRss);
}

BENCHMARK(BM_StartToFirstFrameAgainstGtk)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
