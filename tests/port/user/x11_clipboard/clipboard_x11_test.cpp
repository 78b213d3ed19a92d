// The clipboard through the whole platform layer on a private Xvfb, with xclip as the other
// program: text we copy is pasted by xclip, text xclip copies is pasted by us. The process uses
// the X11 backend (chosen before the first window), so it has a folder of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "port/testing/harness.h"
#include "port/win32.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace {

constexpr wchar_t kText[] = L"Vexla 安装目录 C:\\Program Files\\Vexla 👍🏽";
constexpr char kTextUtf8[] = "Vexla 安装目录 C:\\Program Files\\Vexla 👍🏽";

// A running child with its standard input or output on a pipe.
struct Child {
  pid_t pid = -1;
  int fd = -1;  // our end of the pipe
};

bool Start(const std::vector<const char*>& argv, bool we_write, Child* child) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, we_write ? fds[0] : fds[1], we_write ? 0 : 1);
  // Its complaint when the server goes at the end is no news.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  const int rc = posix_spawnp(&child->pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(we_write ? fds[0] : fds[1]);
  child->fd = we_write ? fds[1] : fds[0];
  return rc == 0;
}

class ClipboardX11 : public ::testing::Test {
 protected:
  // The server stops at exit, after the X connection is closed (Xlib ends a process whose server
  // vanishes under it): the backend, retired below, is kept until then and goes first because it
  // was retired after the server was made. xclip, still serving its copy, ends with the server.
  static XvfbServer& Server() {
    static XvfbServer server;
    return server;
  }
  static void SetUpTestSuite() {
    if (!Server().Start()) return;
    setenv("DISPLAY", Server().display().c_str(), 1);
    setenv("LATTICE_BACKEND", "x11", 1);
  }
  static void TearDownTestSuite() { port::testing::Harness::Backend(); }
  void SetUp() override {
    if (Server().display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
    ASSERT_EQ(std::string(port::backend::Current().Name()), "x11");
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ClipboardX11Test";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, L"ClipboardX11Test", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    if (hwnd_) DestroyWindow(hwnd_);
  }

  HWND hwnd_ = nullptr;
};

TEST_F(ClipboardX11, TextWeCopyIsPastedByAnotherProgram) {
  const size_t bytes = sizeof kText;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(h), kText, bytes);
  GlobalUnlock(h);
  ASSERT_TRUE(OpenClipboard(hwnd_));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
  ASSERT_TRUE(CloseClipboard());

  // xclip asks while our message loop runs; a reader thread collects its output and wakes the
  // loop when xclip is done.
  Child xclip;
  ASSERT_TRUE(Start({"xclip", "-o", "-selection", "clipboard"}, false, &xclip));
  std::string pasted;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[256];
    ssize_t n;
    while ((n = read(xclip.fd, buffer, sizeof buffer)) > 0) pasted.append(buffer, static_cast<size_t>(n));
    close(xclip.fd);
    int status = 0;
    waitpid(xclip.pid, &status, 0);
    done = true;
    PostMessageW(hwnd_, WM_NULL, 0, 0);
  });
  const bool finished = port::testing::Harness::RunUntil([&] { return done.load(); }, 15000);
  if (!finished) kill(xclip.pid, SIGTERM);
  reader.join();
  ASSERT_TRUE(finished) << "xclip got no answer";
  EXPECT_EQ(pasted, kTextUtf8);
}

TEST_F(ClipboardX11, TextAnotherProgramCopiesIsPastedByUs) {
  // Our own copy first: xclip's must replace it.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(wchar_t));
  std::memcpy(GlobalLock(h), L"x", 2 * sizeof(wchar_t));
  GlobalUnlock(h);
  ASSERT_TRUE(OpenClipboard(hwnd_));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
  ASSERT_TRUE(CloseClipboard());

  // xclip reads the text, takes the clipboard and stays in the background to serve it.
  Child xclip;
  ASSERT_TRUE(Start({"xclip", "-i", "-selection", "clipboard"}, true, &xclip));
  ASSERT_EQ(write(xclip.fd, kTextUtf8, std::strlen(kTextUtf8)),
            static_cast<ssize_t>(std::strlen(kTextUtf8)));
  close(xclip.fd);
  int status = 0;
  ASSERT_EQ(waitpid(xclip.pid, &status, 0), xclip.pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // xclip's background half takes the clipboard a moment after its foreground half ends: the test
  // looks again on a short timer until our copy is gone.
  auto paste = [&] {
    std::wstring text;
    if (!OpenClipboard(hwnd_)) return text;
    if (HANDLE pasted = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(pasted))) {
        text = chars;
        GlobalUnlock(pasted);
      }
    }
    CloseClipboard();
    return text;
  };
  std::wstring text;
  SetTimer(hwnd_, 1, 20, nullptr);
  port::testing::Harness::RunUntil([&] { return (text = paste()) != L"x"; }, 10000);
  KillTimer(hwnd_, 1);
  EXPECT_EQ(text, kText);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

}  // namespace
