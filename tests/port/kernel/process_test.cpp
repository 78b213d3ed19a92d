/*
 * Tests process creation and pipe handles. SplitCommandLine is checked first; child processes are
 * then started through CreateProcessW with their output on a pipe, and the tests check exit codes,
 * termination, a full output pipe, failures for files that are not programs, and that no
 * descriptors or zombies remain. Child owns one process's handles and pipes and closes whichever
 * are set when destroyed; Start creates the pipes and the process, and Drain closes the parent's
 * write end and reads until the pipe breaks. ProcessTest writes shell scripts without execute bits
 * and counts open descriptors.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "port/kernel/command_line.h"
#include "port/kernel/utf8.h"
#include "port/win32.h"
#include "tests/support/temp_prefix.h"

namespace {

// Long enough for any healthy child; a child that hangs fails the test instead of stalling it.
constexpr DWORD kDeadlineMs = 30000;

// The cases cover empty input, tabs and spaces as separators, and a full quoted command line whose
// /DIR value keeps its trailing backslash.
TEST(SplitCommandLine, ReadsLikeAnInnoSetupProgram) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {L"", {}},
      {L"  a\tb  ", {L"a", L"b"}},
      {L"\"C:\\mervox\\VEXLA_Online.exe\" /VERYSILENT /SP- /NORESTART "
       L"/DIR=\"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\\"",
       {L"C:\\mervox\\VEXLA_Online.exe", L"/VERYSILENT", L"/SP-", L"/NORESTART",
        L"/DIR=C:\\Program Files (x86)\\mervox\\Vexla for iOS\\"}},
      // Backslashes never escape; quotes anywhere group and vanish.
      {L"a\\\"b c\" d", {L"a\\b c", L"d"}},
      {L"\"\" x", {L"", L"x"}},
      {L"\"unterminated arg", {L"unterminated arg"}},
      {L"x\"\"y", {L"xy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(port::ToUtf8(c.line));
    EXPECT_EQ(port::SplitCommandLine(c.line), c.arguments);
  }
}

// One child with its output (and optionally its input) on pipes we own.
struct Child {
  // Filled in by CreateProcessW; hProcess stays null when Start fails.
  PROCESS_INFORMATION info{};
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  HANDLE in_read = nullptr;
  HANDLE in_write = nullptr;

  // Closes every handle still set; Drain nulls out_write after closing it so it is not closed
  // twice.
  ~Child() {
    for (HANDLE h : {info.hProcess, info.hThread, out_read, out_write, in_read, in_write}) {
      if (h) CloseHandle(h);
    }
  }

  // Starts `command` hidden, as the installer does: output and errors into a 10240-byte pipe.
  bool Start(std::wstring command, bool with_input = false, const wchar_t* directory = nullptr) {
    // The pipes are inheritable so the child can use them, and the output pipe asks for a
    // 10240-byte buffer.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&out_read, &out_write, &sa, 10240)) return false;
    // The input pipe is made only on request; without it hStdInput stays null.
    if (with_input && !CreatePipe(&in_read, &in_write, &sa, 0)) return false;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = 0;
    si.hStdOutput = out_write;
    // Standard error shares the output pipe, so Drain returns both streams as one text.
    si.hStdError = out_write;
    si.hStdInput = in_read;
    // CreateProcessW takes a writable command line, so the copy taken by value is what gets
    // passed, through command.data().
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, directory, &si, &info);
  }

  // Everything the child writes, once every writer has let go of the pipe.
  // A watchdog ends a child that hangs, which ends the read loop too.
  std::string Drain() {
    // While the parent still holds a write end the pipe never breaks and the read loop would not
    // end.
    CloseHandle(out_write);
    out_write = nullptr;
    // The watchdog waits up to kDeadlineMs and is joined after the loop, so a child that exits
    // sooner lets it return early.
    std::thread watchdog([process = info.hProcess] {
      if (WaitForSingleObject(process, kDeadlineMs) == WAIT_TIMEOUT) TerminateProcess(process, 1);
    });
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(out_read, buffer, sizeof buffer, &got, nullptr)) text.append(buffer, got);
    // The loop ends only when ReadFile fails, and that failure must be the broken pipe once all
    // writers are gone.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    watchdog.join();
    return text;
  }
};

class ProcessTest : public TempPrefixTest {
 protected:
  // Writes a shell script into C:\progs without any execute bit; returns its Windows path.
  std::wstring Script(const std::string& name, const std::string& body) {
    std::filesystem::create_directories(Prefix() + "/drive_c/progs");
    const std::string path = Prefix() + "/drive_c/progs/" + name;
    WriteText(path, "#!/bin/sh\n" + body);
    // Mode 0644 leaves every execute bit off, so the test shows the child is started anyway.
    chmod(path.c_str(), 0644);
    return L"C:\\progs\\" + port::FromUtf8(name);
  }

  static int OpenDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
  }
};

TEST_F(ProcessTest, ChildGetsArgumentsEnvironmentAndDirectory) {
  // The space in the script name checks that the quoted program path stays whole.
  const std::wstring program = Script("echo args.sh",
                                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                                      "printf '%s\\n' \"$VEXLA_PREFIX\" \"$PWD\" >&2\n");
  std::filesystem::create_directories(Prefix() + "/drive_c/work");
  Child child;
  ASSERT_TRUE(child.Start(L"\"" + program +
                              L"\" /VERYSILENT /SP- /NORESTART "
                              L"/DIR=\"C:\\Program Files (x86)\\mervox\\Vexla for iOS\\\"",
                          false, L"C:\\work"));
  // Each argument prints in brackets, then standard error gives VEXLA_PREFIX, which the child sees
  // set to the prefix, and the working directory, C:\work mapped to drive_c/work.
  EXPECT_EQ(child.Drain(),
            "[/VERYSILENT]\n[/SP-]\n[/NORESTART]\n"
            "[/DIR=C:\\Program Files (x86)\\mervox\\Vexla for iOS\\]\n" +
                Prefix() + "\n" + Prefix() + "/drive_c/work\n");
  EXPECT_EQ(WaitForSingleObject(child.info.hProcess, kDeadlineMs), WAIT_OBJECT_0);
  // It was started whatever its mode bits; now its owner may execute it.
  struct stat st;
  ASSERT_EQ(stat((Prefix() + "/drive_c/progs/echo args.sh").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST_F(ProcessTest, ExitCodesAreReported) {
  // 255 is the largest code a shell exit gives.
  for (int code : {0, 1, 3, 255}) {
    SCOPED_TRACE(code);
    Child child;
    ASSERT_TRUE(child.Start(Script("exit.sh", "exit " + std::to_string(code) + "\n")));
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, kDeadlineMs), WAIT_OBJECT_0);
    // The thread handle is signalled too once the process has ended.
    EXPECT_EQ(WaitForSingleObject(child.info.hThread, 0), WAIT_OBJECT_0);
    DWORD exit_code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &exit_code));
    EXPECT_EQ(exit_code, static_cast<DWORD>(code));
  }
}

TEST_F(ProcessTest, TimedOutChildIsTerminatedWithTheGivenCode) {
  Child child;
  ASSERT_TRUE(child.Start(Script("wait.sh", "read line\n"), true));
  // With its input held open the script waits in read, so the wait times out and the exit code
  // reads STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD exit_code = 0;
  EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &exit_code));
  EXPECT_EQ(exit_code, static_cast<DWORD>(STILL_ACTIVE));

  EXPECT_TRUE(TerminateProcess(child.info.hProcess, 42));
  EXPECT_EQ(WaitForSingleObject(child.info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &exit_code));
  EXPECT_EQ(exit_code, 42u);
  SetLastError(0);
  EXPECT_FALSE(TerminateProcess(child.info.hProcess, 0));  // already gone
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ProcessTest, TalkativeChildStallsUntilDrained) {
  const std::wstring program = Script("talk.sh", "head -c 100000 /dev/zero\nexit 7\n");
  {
    // Nobody reads: the pipe fills, the child stalls and is ended after the time-out.
    Child child;
    ASSERT_TRUE(child.Start(program));
    // A 10240-byte pipe cannot hold 100000 bytes, so the child blocks on a write and is still
    // running at 200 ms.
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(TerminateProcess(child.info.hProcess, 0));
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, kDeadlineMs), WAIT_OBJECT_0);
    DWORD available = 0;
    EXPECT_TRUE(PeekNamedPipe(child.out_read, nullptr, 0, nullptr, &available, nullptr));
    // At least the requested buffer size is filled, but never all of the output.
    EXPECT_GE(available, 10240u);
    EXPECT_LT(available, 100000u);
  }
  {
    Child child;
    ASSERT_TRUE(child.Start(program));
    // Reading while it writes lets all 100000 bytes through, and the script reaches exit 7.
    EXPECT_EQ(child.Drain().size(), 100000u);
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, kDeadlineMs), WAIT_OBJECT_0);
    DWORD exit_code = 0;
    EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &exit_code));
    EXPECT_EQ(exit_code, 7u);
  }
}

TEST_F(ProcessTest, FilesThatAreNotProgramsFailLikeWindows) {
  std::filesystem::create_directories(Prefix() + "/drive_c/mervox/folder.exe");
  WriteText(Prefix() + "/drive_c/mervox/VEXLA_Online.exe", "<html>404 Not Found</html>");
  WriteText(Prefix() + "/drive_c/mervox/empty.exe", "");
  struct Case {
    const wchar_t* command;
    DWORD error;
  };
  // A text file and an empty file both give ERROR_BAD_EXE_FORMAT, a directory gives
  // ERROR_ACCESS_DENIED, and a missing program or an empty command gives ERROR_FILE_NOT_FOUND.
  const Case cases[] = {
      {L"\"C:\\mervox\\VEXLA_Online.exe\" /VERYSILENT", ERROR_BAD_EXE_FORMAT},
      {L"C:\\mervox\\empty.exe", ERROR_BAD_EXE_FORMAT},
      {L"\"C:\\mervox\\missing.exe\" /VERYSILENT", ERROR_FILE_NOT_FOUND},
      {L"C:\\mervox\\folder.exe", ERROR_ACCESS_DENIED},
      {L"", ERROR_FILE_NOT_FOUND},
  };
  // Equal counts before and after show that failed starts leave no descriptors open once each
  // Child is destroyed.
  const int before = OpenDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(port::ToUtf8(c.command));
    Child child;
    SetLastError(0);
    EXPECT_FALSE(child.Start(c.command));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(child.info.hProcess, nullptr);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ProcessTest, NoDescriptorsOrZombiesAreLeftBehind) {
  const std::wstring quick = Script("quick.sh", "echo hi\n");
  const int before = OpenDescriptors();
  std::vector<pid_t> finished;
  for (int i = 0; i < 5; ++i) {
    Child child;
    ASSERT_TRUE(child.Start(quick));
    ASSERT_EQ(WaitForSingleObject(child.info.hProcess, kDeadlineMs), WAIT_OBJECT_0);
    // The pid is kept so kill(pid, 0) can later show that each child was reaped and not left as a
    // zombie.
    finished.push_back(static_cast<pid_t>(child.info.dwProcessId));
  }
  EXPECT_EQ(OpenDescriptors(), before);
  // Signal 0 only checks whether the pid exists; -1 means it is gone.
  for (pid_t pid : finished) EXPECT_EQ(kill(pid, 0), -1) << "zombie " << pid;

  // A child whose handles are closed while it runs is still reaped when it ends.
  pid_t pid = 0;
  {
    Child child;
    ASSERT_TRUE(child.Start(Script("blocked.sh", "read line\n"), true));
    pid = static_cast<pid_t>(child.info.dwProcessId);
  }  // handles closed; closing the input lets the child finish
  // Destroying the Child also closed the write end of the input pipe, so read returns and the
  // script ends; it is polled for up to 10 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(kill(pid, 0), -1) << "child " << pid << " was not reaped";
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(HandleMisuse, FailsWithWindowsErrors) {
  HANDLE r = nullptr, w = nullptr;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  for (HANDLE bogus :
       {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x12345), r}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(bogus, &code));
    EXPECT_FALSE(TerminateProcess(bogus, 0));
  }

  // Peeking does not consume.
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(w, "abc", 3, &n, nullptr));
  char peeked[8] = {};
  DWORD available = 0;
  // Two bytes are copied while all 3 stay available.
  EXPECT_TRUE(PeekNamedPipe(r, peeked, 2, &n, &available, nullptr));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(available, 3u);
  // peeked was zeroed, so the 2 copied bytes already end as a string.
  EXPECT_STREQ(peeked, "ab");

  EXPECT_TRUE(CloseHandle(w));
  SetLastError(0);
  // Closing the same handle a second time fails with ERROR_INVALID_HANDLE, and so does writing
  // through it.
  EXPECT_FALSE(CloseHandle(w));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(WriteFile(w, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  char buffer[8];
  // The 3 bytes peeked earlier are still there to be read.
  EXPECT_TRUE(ReadFile(r, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 3u);
  // Drained and no writer left: broken, for reads and peeks alike.
  EXPECT_FALSE(ReadFile(r, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_FALSE(PeekNamedPipe(r, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(r);

  // Writing without a reader fails instead of killing us with SIGPIPE.
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  CloseHandle(r);
  EXPECT_FALSE(WriteFile(w, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(w);
}

}  // namespace
