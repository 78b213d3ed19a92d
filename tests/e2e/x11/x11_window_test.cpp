// A real window on Xvfb through the window manager and the X11 backend: it paints shapes and
// text, takes a click and keys from xdotool, is dragged by its caption, and its screenshot matches
// the headless backend's picture of the same window.
#include <gtest/gtest.h>

#include <cairo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "tests/support/image_compare.h"
#include "tests/support/xvfb_server.h"
#include "tools/x11-demo/demo_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo program on the X server, its report lines read through a pipe.
class DemoProcess {
 public:
  bool Start(const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      dup2(fds[1], 1);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("LATTICE_BACKEND", "x11", 1);
      execl(X11_DEMO, X11_DEMO, "100", "80", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
    return pid_ > 0;
  }
  ~DemoProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads report lines until `line` arrives (true) or 10 s pass.
  bool WaitFor(const std::string& line) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string got = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        seen_.push_back(got);
        if (got == line) return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[256];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Exit status once the program ended by itself within 10 s, else -1.
  int Wait() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    char drain[256];
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      // The program closing its end of the pipe is the wake-up; then it is reaped.
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) > 0 && read(out_, drain, sizeof drain) <= 0) {
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  const std::vector<std::string>& seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::vector<std::string> seen_;
};

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start()) {
      GTEST_SKIP() << "Xvfb could not be started; the X11 window is not tested";
    }
  }

  bool Run(const std::string& command) {
    std::string line = "DISPLAY=" + server_.display() + " timeout 20 " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }

  // The root window as BGRA pixels, through ImageMagick's screenshot.
  bool Screenshot(std::vector<uint32_t>* pixels, int* width) {
    auto path = std::filesystem::temp_directory_path() /
                ("e2e_x11_" + std::to_string(getpid()) + ".png");
    if (!Run("import -window root " + path.string())) return false;
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    std::filesystem::remove(path);
    bool ok = cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS;
    if (ok) {
      *width = cairo_image_surface_get_width(shot);
      const int height = cairo_image_surface_get_height(shot);
      const int stride = cairo_image_surface_get_stride(shot);
      const auto* data = cairo_image_surface_get_data(shot);
      pixels->resize(static_cast<size_t>(*width) * height);
      for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::copy(row, row + *width, pixels->begin() + static_cast<ptrdiff_t>(y) * *width);
      }
    }
    cairo_surface_destroy(shot);
    return ok;
  }

  // "" when the screenshot at (left, top) shows the headless picture within `tolerance` per
  // channel; otherwise what differs, with both pictures kept under test-output/e2e as `name`.
  std::string Difference(const std::vector<uint32_t>& expected, int left, int top, int tolerance,
                         const std::string& name) {
    std::vector<uint32_t> shot;
    int width = 0;
    if (!Screenshot(&shot, &width)) return "no screenshot";
    if (static_cast<int>(shot.size()) < (top + demo::kHeight) * width || width < left + demo::kWidth) {
      return "screenshot too small";
    }
    const testsupport::Image want = Opaque(expected.data(), demo::kWidth);
    const testsupport::Image got = Opaque(&shot[static_cast<size_t>(top) * width + left], width);
    return testsupport::CompareWithGolden(got, want, {tolerance, 0.0},
                                          testsupport::TestOutputDir("e2e"), name);
  }

  // The demo window's area of 0xAARRGGBB pixels (rows `stride` apart) as RGBA; only the colour
  // counts, the screen has no alpha.
  static testsupport::Image Opaque(const uint32_t* first, int stride) {
    testsupport::Image image;
    image.width = demo::kWidth;
    image.height = demo::kHeight;
    image.rgba.reserve(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const uint32_t p = first[static_cast<size_t>(y) * stride + x];
        image.rgba.insert(image.rgba.end(), {static_cast<unsigned char>(p >> 16),
                                             static_cast<unsigned char>(p >> 8),
                                             static_cast<unsigned char>(p), 255});
      }
    }
    return image;
  }

  XvfbServer server_;
};

// The same window drawn by the headless backend in this process.
std::vector<uint32_t> HeadlessPicture() {
  using port::testing::Harness;
  HWND hwnd = demo::CreateDemoWindow(100, 80, nullptr);
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  if (hwnd == nullptr || !Harness::RunUntilIdle() ||
      !Harness::WindowPixels(hwnd, &pixels, &width, &height) || width != demo::kWidth ||
      height != demo::kHeight) {
    return {};
  }
  DestroyWindow(hwnd);
  Harness::RunUntilIdle();
  return pixels;
}

TEST_F(X11WindowTest, PaintsTakesInputMovesAndMatchesTheHeadlessPicture) {
  const std::vector<uint32_t> expected = HeadlessPicture();
  ASSERT_EQ(expected.size(), static_cast<size_t>(demo::kWidth * demo::kHeight));

  DemoProcess demo;
  ASSERT_TRUE(demo.Start(server_.display()));
  ASSERT_TRUE(demo.WaitFor("painted"));

  // The click is handled after the paint was presented, so the screenshot that follows shows it.
  ASSERT_TRUE(Run("xdotool mousemove 200 200 click 1"));
  ASSERT_TRUE(demo.WaitFor("click 100 120"));
  EXPECT_EQ(Difference(expected, 100, 80, 2, "clicked"), "");

  ASSERT_TRUE(Run("xdotool key a shift+b Return"));
  EXPECT_TRUE(demo.WaitFor("char 97"));
  EXPECT_TRUE(demo.WaitFor("char 66"));
  EXPECT_TRUE(demo.WaitFor("key 13"));

  // Dragged by the caption: 100 right, 100 down.
  ASSERT_TRUE(Run("xdotool mousemove 150 90 mousedown 1 mousemove 200 140 mousemove 250 190 "
                  "mouseup 1"));
  ASSERT_TRUE(demo.WaitFor("move 200 180"));
  ASSERT_TRUE(Run("xdotool mousemove 300 300 click 1"));  // a round trip after the move
  ASSERT_TRUE(demo.WaitFor("click 100 120"));
  EXPECT_EQ(Difference(expected, 200, 180, 2, "moved"), "");

  ASSERT_TRUE(Run("xdotool key Escape"));
  EXPECT_TRUE(demo.WaitFor("close"));
  EXPECT_EQ(demo.Wait(), 0);
}

}  // namespace
