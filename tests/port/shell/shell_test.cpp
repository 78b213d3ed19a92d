/*
 * Tests how ShellExecuteW and the folder browser behave under each backend. Every call is recorded
 * in the journal file named by LATTICE_JOURNAL, and Journal reads it back as rows of wide-string
 * fields. With the headless backend, calls are only journalled. FakeDesktop switches to the x11
 * backend and puts a shell script named after a desktop helper first in PATH. That script reports
 * what it was given through a Fifo, which ReadLine drains, or through a plain file. Tests that
 * change the environment put it back before they end, so later tests see the headless defaults.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "port/backend/journal.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"
#include "port/win32.h"
#include "tests/support/temp_dir.h"

namespace {

// A scratch directory with a journal, removed afterwards; the headless backend is in force.
class ShellTest : public ::testing::Test {
 protected:
  // The journal goes into the scratch directory, and the headless backend means shell calls are
  // only recorded.
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.str();
    journal_ = dir_ + "/journal";
    setenv("LATTICE_JOURNAL", journal_.c_str(), 1);
    setenv("LATTICE_BACKEND", "headless", 1);
  }
  void TearDown() override {
    unsetenv("LATTICE_JOURNAL");
    // The folder-browser answer is cleared so a later test gets a cancel, not this test's answer.
    unsetenv("LATTICE_FOLDER_BROWSER_ANSWER");
  }
  std::vector<std::vector<std::wstring>> Journal() const {
    return port::backend::ReadJournal(journal_);
  }
  std::wstring WindowsPath(const std::string& name) const {
    return port::PathMap::ToWindows(dir_ + "/" + name);
  }

  testsupport::TempDir temp_{"shell"};
  std::string dir_;
  std::string journal_;
};

// ShellExecuteW returns its result code as an HINSTANCE, and values above 32 mean success.
INT_PTR Code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

// A FIFO that child processes report through. The test keeps a write end open itself, so a
// reader waits for the next writer instead of seeing the end of the previous one.
class Fifo {
 public:
  explicit Fifo(const std::string& path) {
    // If mkfifo fails, both descriptors stay -1 and fd() reports -1, which the tests assert
    // against.
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // The read end is opened first: a non-blocking write-only open of a FIFO fails while no reader
    // has it open.
    read_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    write_ = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  }
  ~Fifo() {
    if (read_ >= 0) close(read_);
    if (write_ >= 0) close(write_);
  }
  // The read end is offered only when the test's own write end also exists.
  int fd() const { return write_ >= 0 ? read_ : -1; }

 private:
  int read_ = -1;
  int write_ = -1;
};

// One line written into the FIFO by another process; empty after 10 s without data.
std::string ReadLine(int fd) {
  std::string received;
  // Each of up to 100 rounds waits up to 10 s. Reading stops once any newline has arrived, and
  // bytes after that newline stay in the result.
  for (int rounds = 0; rounds < 100 && received.find('\n') == std::string::npos; ++rounds) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char buffer[256];
    // The descriptor is non-blocking, so a read with nothing to give returns no data and the loop
    // polls again.
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

// Puts a fake desktop helper (a shell script) first in PATH and selects the X11 side.
class FakeDesktop {
 public:
  FakeDesktop(const std::string& dir, const std::string& name, const std::string& script) {
    // An existing bin directory is reused when a test sets up a second helper.
    mkdir((dir + "/bin").c_str(), 0700);
    const std::string path = dir + "/bin/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << script;
    chmod(path.c_str(), 0700);
    old_path_ = getenv("PATH");
    setenv("PATH", (dir + "/bin:" + old_path_).c_str(), 1);
    // The x11 backend makes shell calls run the desktop helpers found in PATH.
    setenv("LATTICE_BACKEND", "x11", 1);
  }
  ~FakeDesktop() {
    // The destructor puts PATH back and returns to the headless backend.
    setenv("PATH", old_path_.c_str(), 1);
    setenv("LATTICE_BACKEND", "headless", 1);
  }

 private:
  std::string old_path_;
};

TEST_F(ShellTest, OpenAndErrorsAreJournaledWithTheirResults) {
  std::ofstream(dir_ + "/readme.txt") << "hello";
  struct Case {
    LPCWSTR verb;
    std::wstring file;
    bool success;
    INT_PTR error;
  } cases[] = {
      {L"open", L"https://example.com/cn/license-agreement.html", true, 0},
      {nullptr, WindowsPath("readme.txt"), true, 0},
      {L"open", WindowsPath("missing.txt"), false, SE_ERR_FNF},
      {L"print", WindowsPath("readme.txt"), false, SE_ERR_NOASSOC},
      {L"runas", WindowsPath("missing.exe"), false, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    const INT_PTR result = Code(ShellExecuteW(nullptr, c.verb, c.file.c_str(), nullptr, nullptr,
                                              SW_SHOWNORMAL));
    if (c.success) {
      EXPECT_GT(result, 32) << c.file;
    } else {
      EXPECT_EQ(result, c.error) << c.file;
    }
  }
  const auto journal = Journal();
  // Failed calls are journalled too, so there is one row per case.
  ASSERT_EQ(journal.size(), std::size(cases));
  // Row fields in order: call name, verb, file, parameters, show command as a number
  // (SW_SHOWNORMAL is 1), and directory.
  EXPECT_EQ(journal[0], (std::vector<std::wstring>{L"ShellExecute", L"open",
                                                   L"https://example.com/cn/license-agreement.html",
                                                   L"", L"1", L""}));
  EXPECT_EQ(journal[1][1], L"open");  // a null verb is "open"
  EXPECT_EQ(journal[4][1], L"runas");
}

TEST_F(ShellTest, RunasStartsTheProgramItselfInItsWorkingDirectory) {
  const std::string fifo = dir_ + "/fifo";
  Fifo channel(fifo);
  const int fd = channel.fd();
  ASSERT_GE(fd, 0);
  mkdir((dir_ + "/Vexla for iOS").c_str(), 0700);
  // Not executable on purpose: programs start whatever their mode bits, as on Windows. The
  // product is started as the installer names it: a doubled backslash before the file name, and
  // the whole path, which has spaces, in double quotes.
  std::ofstream(dir_ + "/Vexla for iOS/VexlaRun.exe")
      << "#!/bin/sh\necho \"$1 $2 in $(pwd)\" > '" << fifo << "'\n";
  chmod((dir_ + "/Vexla for iOS/VexlaRun.exe").c_str(), 0644);

  // The folder ends in a backslash and the program name adds another, giving the doubled
  // backslash.
  const std::wstring folder = WindowsPath("Vexla for iOS") + L"\\";
  const std::wstring program = folder + L"\\VexlaRun.exe";
  for (const std::wstring& name : {program, L"\"" + program + L"\""}) {
    SCOPED_TRACE(port::ToUtf8(name));
    // Removing the journal makes each round's journal hold only its own call.
    std::remove(journal_.c_str());
    EXPECT_GT(Code(ShellExecuteW(nullptr, L"runas", name.c_str(), L"first second", folder.c_str(), SW_SHOW)), 32);
    // The script echoes its two arguments and its working directory, so the line proves the folder
    // argument became the Linux current directory.
    EXPECT_EQ(ReadLine(fd), "first second in " + dir_ + "/Vexla for iOS\n");
    ASSERT_EQ(Journal().size(), 1u);
    // The "5" is SW_SHOW, and the name is journalled as given, quotes included.
    EXPECT_EQ(Journal()[0], (std::vector<std::wstring>{L"ShellExecute", L"runas", name, L"first second", L"5", folder}));
  }
}

TEST_F(ShellTest, AddressesWithoutSchemeOpenAsHttps) {
  const std::string fifo = dir_ + "/fifo";
  Fifo channel(fifo);
  const int fd = channel.fd();
  ASSERT_GE(fd, 0);
  // A relative name that looks like an address but is a file here opens the file.
  mkdir((dir_ + "/docs.v2").c_str(), 0700);
  std::ofstream(dir_ + "/docs.v2/readme.txt") << "hello";
  // The current directory is saved because the relative name in the last case is resolved against
  // it.
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  struct Case {
    std::wstring file;
    std::string opened;  // what xdg-open is given
  } cases[] = {
      {L"dl.example.com/down/x.exe", "https://dl.example.com/down/x.exe"},
      {L"vendor.example.com:8443/cn/license.html", "https://vendor.example.com:8443/cn/license.html"},
      {L"http://dl.example.com/down/x.exe", "http://dl.example.com/down/x.exe"},
      {L"docs.v2/readme.txt", dir_ + "/docs.v2/readme.txt"},
  };
  {
    // The inner scope ends the fake helper before the headless call below.
    FakeDesktop desktop(dir_, "xdg-open", "echo \"$1\" > '" + fifo + "'\n");
    for (const Case& c : cases) {
      EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", c.file.c_str(), nullptr, nullptr, SW_SHOW)),
                32);
      EXPECT_EQ(ReadLine(fd), c.opened + "\n");
    }
  }
  ASSERT_EQ(chdir(old_dir), 0);
  // Headless, an address is only journalled: the ".exe" at its end starts nothing.
  EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", L"dl.example.com/down/x.exe", nullptr, nullptr,
                               SW_SHOW)),
            32);
  const auto journal = Journal();
  // The four calls through xdg-open were journalled as well as the headless one.
  ASSERT_EQ(journal.size(), std::size(cases) + 1);
  EXPECT_EQ(journal.back()[2], L"dl.example.com/down/x.exe");
}

TEST_F(ShellTest, FolderBrowserMapsTheChosenFolderToItsDrive) {
  setenv("VEXLA_PREFIX", (dir_ + "/prefix").c_str(), 1);
  // Reset makes PathMap pick up VEXLA_PREFIX. Under it, drive_c maps to C:, and other Linux paths
  // such as /tmp come back under Z:.
  port::PathMap::Reset();
  mkdir((dir_ + "/prefix").c_str(), 0700);
  mkdir((dir_ + "/prefix/drive_c").c_str(), 0700);
  mkdir((dir_ + "/prefix/drive_c/Games").c_str(), 0700);
  struct Case {
    std::string answer;
    std::wstring path;
  } cases[] = {
      {dir_ + "/prefix/drive_c/Games", L"C:\\Games"},
      {dir_ + "/prefix/drive_c", L"C:\\"},
      {"/tmp", L"Z:\\tmp"},
  };
  for (const Case& c : cases) {
    setenv("LATTICE_FOLDER_BROWSER_ANSWER", c.answer.c_str(), 1);
    BROWSEINFOW bi = {};
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    ASSERT_NE(pidl, nullptr) << c.answer;
    wchar_t path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_EQ(std::wstring(path), c.path) << c.answer;
    CoTaskMemFree(pidl);
  }
  unsetenv("VEXLA_PREFIX");
  // The second Reset drops the test prefix again for later tests.
  port::PathMap::Reset();
}

TEST_F(ShellTest, FolderBrowserAnswersFromTheEnvironmentWhenHeadless) {
  setenv("LATTICE_FOLDER_BROWSER_ANSWER", "C:\\Program Files\\Vexla", 1);
  wchar_t name[MAX_PATH] = {};
  BROWSEINFOW bi = {};
  bi.lpszTitle = L"Choose the install folder";
  bi.pszDisplayName = name;
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  wchar_t path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
  EXPECT_STREQ(path, L"C:\\Program Files\\Vexla");
  // pszDisplayName receives the last component of the chosen path.
  EXPECT_STREQ(name, L"Vexla");
  CoTaskMemFree(pidl);

  // A Linux path answer comes back as the program sees it.
  setenv("LATTICE_FOLDER_BROWSER_ANSWER", "/tmp", 1);
  pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
  EXPECT_STREQ(path, L"Z:\\tmp");
  CoTaskMemFree(pidl);

  unsetenv("LATTICE_FOLDER_BROWSER_ANSWER");
  // With no answer in the environment the browser returns null, as a cancelled dialog would.
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);  // cancelled

  const auto journal = Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], (std::vector<std::wstring>{L"FolderBrowser", L"Choose the install folder",
                                                   L"C:\\Program Files\\Vexla"}));
  // The cancelled call is journalled with an empty chosen path.
  EXPECT_EQ(journal[2][2], L"");
}

TEST_F(ShellTest, OnADisplayDocumentsGoToXdgOpenAsLinuxPaths) {
  const std::string fifo = dir_ + "/fifo";
  Fifo channel(fifo);
  const int fd = channel.fd();
  ASSERT_GE(fd, 0);
  FakeDesktop desktop(dir_, "xdg-open", "echo \"$1\" > '" + fifo + "'\n");
  std::ofstream(dir_ + "/readme.txt") << "hello";
  const std::wstring file = WindowsPath("readme.txt");
  EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOW)), 32);
  // The document's Windows path reaches xdg-open as its Linux path.
  EXPECT_EQ(ReadLine(fd), dir_ + "/readme.txt\n");
  EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, L"https://example.com/a?b=c", nullptr, nullptr,
                               SW_SHOW)),
            32);
  // An address with a scheme passes unchanged, and a null verb also reaches xdg-open.
  EXPECT_EQ(ReadLine(fd), "https://example.com/a?b=c\n");
}

TEST_F(ShellTest, OnADisplayTheFolderBrowserAsksZenity) {
  const std::string args = dir_ + "/zenity-args";
  {
    // The fake zenity writes its arguments to a file and prints /tmp as the chosen folder.
    FakeDesktop desktop(dir_, "zenity", "echo \"$@\" > '" + args + "'\necho /tmp\n");
    BROWSEINFOW bi = {};
    bi.lpszTitle = L"Pick";
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    ASSERT_NE(pidl, nullptr);
    wchar_t path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_STREQ(path, L"Z:\\tmp");
    CoTaskMemFree(pidl);
    std::string line;
    std::getline(std::ifstream(args), line);
    // The title comes from lpszTitle.
    EXPECT_EQ(line, "--file-selection --directory --title=Pick");
  }
  {
    // A helper exiting with status 1 counts as a cancel, so the browser returns null.
    FakeDesktop cancelled(dir_, "zenity", "exit 1\n");
    BROWSEINFOW bi = {};
    EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  }
}

TEST(ShellItems, ForeignItemListsAreRefused) {
  struct {
    // This item list was not made by SHBrowseForFolderW. The call refuses it and empties the
    // output buffer, which held "x".
    USHORT cb = 2;
    BYTE data[40] = {};
  } foreign;
  wchar_t path[MAX_PATH] = {L'x'};
  EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(&foreign), path));
  EXPECT_EQ(path[0], L'\0');
}

}  // namespace
