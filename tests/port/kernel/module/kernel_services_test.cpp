/*
 * Tests named mutexes, critical sections, the system language and the current directory. InChild
 * forks, runs a lambda in the child and returns its exit code, and CreateAndReport uses that code
 * to report whether a mutex name already existed from the child's side. A pipe-synchronised forked
 * owner checks that a killed process gives up its name. Critical sections are checked from a
 * second std::thread, and GetSystemDefaultLangID is driven through ScopedEnv, which sets or unsets
 * one variable and restores it when destroyed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "port/win32.h"

namespace {

// Adding the pid keeps names apart when several test processes run at once.
std::wstring UniqueName(const wchar_t* tag) {
  return std::wstring(L"lattice test ") + tag + L" " + std::to_wstring(getpid());
}

// Runs `child` in a forked process and returns its exit code.
template <class F>
int InChild(F child) {
  const pid_t pid = fork();
  // The child leaves with _exit, so it runs no atexit handlers or test-framework teardown on its
  // copy of the parent's state.
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports -1, which matches neither kExisted nor kNew.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit codes for CreateAndReport; it returns 3 when creation fails.
constexpr int kExisted = 1;
constexpr int kNew = 2;

int CreateAndReport(const std::wstring& name) {
  HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
  if (h == nullptr) return 3;
  // GetLastError is read straight after CreateMutexW, which succeeds but sets ERROR_ALREADY_EXISTS
  // when the name is already in use.
  return GetLastError() == ERROR_ALREADY_EXISTS ? kExisted : kNew;
}

TEST(NamedMutex, SecondCreateSeesTheFirstInThisAndOtherProcesses) {
  const std::wstring name = UniqueName(L"mutex");
  HANDLE first = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  // A fresh name must leave ERROR_SUCCESS, so the flag checked next can only come from the second
  // call.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  HANDLE second = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The forked child makes its own CreateMutexW call and must still get ERROR_ALREADY_EXISTS.
  EXPECT_EQ(InChild([&] { return CreateAndReport(name); }), kExisted);

  // The name lives while any handle does.
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_EQ(InChild([&] { return CreateAndReport(name); }), kExisted);
  EXPECT_TRUE(CloseHandle(second));
  // Once the last handle is closed the name is free again, and the child creates it anew.
  EXPECT_EQ(InChild([&] { return CreateAndReport(name); }), kNew);
}

TEST(NamedMutex, KilledOwnerReleasesTheName) {
  const std::wstring name = UniqueName(L"crash");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child creates the mutex and then sends a byte over the pipe, so the parent checks only
  // once the name exists.
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    CreateMutexW(nullptr, FALSE, name.c_str());
    const char ok = 'k';
    // If the byte cannot be sent the child exits, its write end closes and the parent's read gets
    // no byte.
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();  // until killed
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  // Blocks until the child has created its mutex.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);

  HANDLE while_alive = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(while_alive);

  // SIGKILL gives the child no chance to close its handle, so freeing the name must not depend on
  // CloseHandle; waitpid makes sure the child has ended before the check.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  HANDLE after = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(after);
}

TEST(NamedMutex, UnnamedMutexesAreIndependent) {
  // A null name and an empty name both create unnamed mutexes, and the second does not match the
  // first, so no ERROR_ALREADY_EXISTS appears.
  HANDLE a = CreateMutexW(nullptr, FALSE, nullptr);
  HANDLE b = CreateMutexW(nullptr, FALSE, L"");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 5000));
  EnterCriticalSection(&cs);
  // A second entry by the owning thread succeeds instead of deadlocking and must be matched by a
  // second Leave.
  EnterCriticalSection(&cs);  // same thread again
  BOOL other_got_it = TRUE;
  // TryEnter from another thread fails while this thread still holds the section twice.
  std::thread([&] { other_got_it = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other_got_it);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  // After both leaves the section is free; the thread leaves again on success so the section is
  // not deleted while held.
  std::thread([&] {
    other_got_it = TryEnterCriticalSection(&cs);
    if (other_got_it) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other_got_it);
  DeleteCriticalSection(&cs);
}

// Sets or unsets one environment variable for a scope, then restores its earlier value, or its
// absence, on destruction.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
  }

 private:
  // Points at the caller's string, which must outlive the object; string literals do.
  const char* name_;
  // A copy is kept because the pointer from getenv may no longer be valid after the setenv that
  // follows; had_ tells an empty earlier value apart from none.
  std::string old_;
  bool had_ = false;
};

TEST(Locale, SystemLanguageFollowsTheLocaleVariables) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    LANGID expected;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", 0x0804},
      {nullptr, nullptr, "de_DE@euro", 0x0407},
      {nullptr, nullptr, "en_US.UTF-8", 0x0409},
      {nullptr, nullptr, "zh_TW.UTF-8", 0x0404},
      {nullptr, nullptr, "fr", 0x040C},
      {nullptr, nullptr, "C", 0x0409},
      {nullptr, nullptr, "xx_YY", 0x0409},
      {nullptr, nullptr, nullptr, 0x0409},
      {nullptr, "zh_CN.UTF-8", "de_DE.UTF-8", 0x0804},  // LC_MESSAGES before LANG
      {"de_DE.UTF-8", "zh_CN.UTF-8", "en_US", 0x0407},  // LC_ALL before both
      {"", nullptr, "zh_CN", 0x0804},                   // empty counts as unset
  };
  // The three ScopedEnv objects are rebuilt on each pass and restore the variables at its end, so
  // no case leaks into the next. The cases show the order LC_ALL, LC_MESSAGES, LANG, with codeset
  // and @modifier ignored and an empty value skipped, and unknown, C or absent locales all give
  // 0x0409.
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.lc_all), messages("LC_MESSAGES", c.lc_messages),
        lang("LANG", c.lang);
    EXPECT_EQ(GetSystemDefaultLangID(), c.expected)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(CurrentDirectory, RoundTripsAsWindowsPaths) {
  wchar_t original[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, original), 0u);

  // Z: maps to the Linux root, so this is /tmp; the length 6 leaves out the terminator.
  ASSERT_TRUE(SetCurrentDirectoryW(L"Z:\\tmp"));
  wchar_t now[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, now), 6u);
  EXPECT_STREQ(now, L"Z:\\tmp");
  wchar_t small[3] = {L'x', L'x', L'x'};
  EXPECT_EQ(GetCurrentDirectoryW(3, small), 7u);  // needed size with the terminator
  // A buffer that is too small is left untouched.
  EXPECT_EQ(small[0], L'x');

  SetLastError(0);
  EXPECT_FALSE(SetCurrentDirectoryW(L"Z:\\no\\such\\directory"));
  // A missing directory reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Restoring the starting directory keeps later tests unaffected.
  EXPECT_TRUE(SetCurrentDirectoryW(original));
}

}  // namespace
