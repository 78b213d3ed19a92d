// The viewer on a private Xvfb through the X11 backend: the window it shows looks like the
// reviewed headless screenshot of the same view, and Escape ends the program with exit code 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "viewer_run.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The viewer showing its window on `display`; its stdout read through a pipe.
class ViewerProcess {
 public:
  bool Start(const std::string& display, std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    args.insert(args.begin(), {SKIN_VIEWER_PATH, "--backend", "x11"});
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      dup2(fds[1], 1);
      setenv("DISPLAY", display.c_str(), 1);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(SKIN_VIEWER_PATH, argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
    return pid_ > 0;
  }
  ~ViewerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads output until it holds `text` (true), the program closes it, or 20 s pass.
  bool WaitFor(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
      if (!ReadSome()) return false;
    }
    return true;
  }

  // The exit code once the program ends by itself within 20 s, else -1.
  int Wait() {
    while (ReadSome()) {
    }
    if (!closed_) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& output() const { return output_; }

 private:
  bool ReadSome() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    pollfd p{out_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[256];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    output_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool closed_ = false;
  std::string output_;
  Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(20);
};

TEST(X11Viewer, WindowMatchesHeadlessScreenshotAndEscapeQuits) {
  XvfbServer server;
  if (!server.Start()) GTEST_SKIP() << "Xvfb could not be started; the X11 viewer is not tested";
  View install;
  for (const View& view : LoadViews()) {
    if (view.name == "install-zh") install = view;
  }
  ASSERT_FALSE(install.args.empty()) << "no install-zh view in " << SKIN_VIEWS_FILE;

  ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(server.display(), install.args));
  ASSERT_TRUE(viewer.WaitFor("skin-viewer: showing MainFrame.xml")) << viewer.output();

  const fs::path shot = fs::temp_directory_path() /
                        ("skin-viewer-x11-" + std::to_string(getpid()) + ".png");
  const std::string grab = "DISPLAY=" + server.display() +
                           " timeout 20 sh -c 'import -window \"$(xdotool search --name "
                           "MainFrame.xml | head -n 1)\" " + shot.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(grab.c_str()), 0);
  Image got;
  Image want;
  const bool loaded = LoadPng(shot, &got);
  fs::remove(shot);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(LoadPng(GoldenPath(install.name), &want));
  EXPECT_EQ(CompareWithTolerance(got, want, "x11-" + install.name), "");

  const std::string escape = "DISPLAY=" + server.display() + " timeout 20 xdotool key Escape";
  ASSERT_EQ(std::system(escape.c_str()), 0);
  EXPECT_EQ(viewer.Wait(), 0) << viewer.output();
}

}  // namespace
}  // namespace viewer_test
