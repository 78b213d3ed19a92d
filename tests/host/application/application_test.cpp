#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "port/testing/harness.h"
#include "ui/core/skin_settings.h"
#include "ui/host/application.h"
#include "ui/host/paint_manager.h"
#include "ui/host/window.h"

extern char** environ;

namespace Lattice {
namespace {

// Each test starts from the framework's initial skin settings.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::Term();
    CSkinSettings::Reset();
  }
  void TearDown() override { app.ExitInstance(); }

  static HINSTANCE Module() { return ::GetModuleHandleW(NULL); }

  CUIApplication app;
};

TEST_F(ApplicationTest, IsTheGlobalApplication) { EXPECT_EQ(UIGetApp(), &app); }

TEST_F(ApplicationTest, ZipResourceIsOpenedInPlaceUsingTheLow16BitsOfItsId) {
  app.SetResType_ZipResource(L"skin", L"", 0x10000 + 130, L"ZIPRES");
  ASSERT_TRUE(app.InitInstance(Module()));

  // The application directory is the program's folder with its backslash.
  wchar_t module[MAX_PATH] = {};
  ::GetModuleFileNameW(NULL, module, MAX_PATH);
  std::wstring folder(module);
  folder.erase(folder.rfind(L'\\') + 1);
  EXPECT_EQ(std::wstring(app.GetAppPath()), folder);

  EXPECT_EQ(CPaintManagerUI::GetResourceType(), 4);
  EXPECT_EQ(std::wstring(CPaintManagerUI::GetResourcePath()), folder + L"skin\\");
  EXPECT_EQ(std::wstring(CPaintManagerUI::GetResourceZip()), L"membuffer");
  EXPECT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
}

TEST_F(ApplicationTest, MissingZipResourceLeavesLooseFiles) {
  app.SetResType_ZipResource(L"skin", L"", 131, L"ZIPRES");
  ASSERT_TRUE(app.InitInstance(Module()));
  EXPECT_EQ(CPaintManagerUI::GetResourceType(), 4);
  EXPECT_TRUE(CPaintManagerUI::GetResourceZip().IsEmpty());
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
}

TEST_F(ApplicationTest, SingleInstanceNeedsANameAndTheFlag) {
  EXPECT_FALSE(app.SetSingleApplication(true, L""));
  EXPECT_FALSE(app.SetSingleApplication(true, NULL));
  ASSERT_TRUE(app.InitInstance(Module()));
  EXPECT_EQ(app.GetSingleInstanceMessage(), 0u);  // no check was made
  app.ExitInstance();

  CUIApplication off;
  EXPECT_TRUE(off.SetSingleApplication(false, L"lattice test flag off"));
  ASSERT_TRUE(off.InitInstance(Module()));
  EXPECT_EQ(off.GetSingleInstanceMessage(), 0u);
  // No mutex was made: the name is free.
  HANDLE probe = ::CreateMutexW(NULL, FALSE, L"lattice test flag off");
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  ::CloseHandle(probe);
  off.ExitInstance();
}

// The second instance, run as its own process by the test below.
TEST(SingleInstanceChild, SecondInstanceGivesUp) {
  const char* name = getenv("LATTICE_TEST_SINGLE_INSTANCE");
  if (name == nullptr) GTEST_SKIP() << "runs only as the second process of SecondProcessExitsAtOnce";
  std::wstring wide(name, name + strlen(name));
  CUIApplication second;
  ASSERT_TRUE(second.SetSingleApplication(true, wide.c_str()));
  // As the entry point: a false InitInstance ends the program with exit code 0, no window.
  if (second.InitInstance(::GetModuleHandleW(NULL))) _exit(3);
  _exit(0);
}

// The window of the first instance, listening for the single-instance message.
class ListeningWnd : public CWindowWnd {
 public:
  LPCTSTR GetWindowClassName() const override { return L"LatticeTestFirstInstance"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == listen_for && listen_for != 0) heard++;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  UINT listen_for = 0;
  int heard = 0;
};

int RunSecondInstance(const std::string& name, pid_t* pid_out) {
  std::string filter = "--gtest_filter=SingleInstanceChild.SecondInstanceGivesUp";
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter.data(), nullptr};
  std::string env_entry = "LATTICE_TEST_SINGLE_INSTANCE=" + name;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(env_entry.data());
  env.push_back(nullptr);
  return posix_spawn(pid_out, "/proc/self/exe", nullptr, nullptr, argv, env.data());
}

TEST_F(ApplicationTest, SecondProcessExitsAtOnceAndTheFirstHearsIt) {
  const std::string name = "lattice test single " + std::to_string(getpid());
  const std::wstring wide(name.begin(), name.end());
  ASSERT_TRUE(app.SetSingleApplication(true, wide.c_str()));
  ASSERT_TRUE(app.InitInstance(Module()));
  ASSERT_NE(app.GetSingleInstanceMessage(), 0u);

  CPaintManagerUI::SetInstance(Module());
  ListeningWnd first;
  first.listen_for = app.GetSingleInstanceMessage();
  ASSERT_NE(first.Create(NULL, L"first", WS_POPUP, 0, 0, 0, 100, 100), nullptr);

  pid_t pid = 0;
  ASSERT_EQ(RunSecondInstance(name, &pid), 0);
  // The broadcast is sent: the second process waits until the first has handled it.
  EXPECT_TRUE(port::testing::Harness::RunUntil([&] { return first.heard > 0; }, 10000));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(first.heard, 1);
  ::DestroyWindow(first.GetHWND());

  // Once the first instance has let go, a new one starts normally.
  app.ExitInstance();
  ASSERT_EQ(RunSecondInstance(name, &pid), 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(ApplicationTest, RunReturnsAfterTheQuitMessage) {
  ASSERT_TRUE(app.InitInstance(Module()));
  ::PostQuitMessage(0);
  app.Run();  // returns: the loop ended on WM_QUIT
  MSG msg = {};
  EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace Lattice
