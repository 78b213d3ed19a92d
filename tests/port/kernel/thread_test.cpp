/*
 * Checks that threads started through CreateThread and through _beginthreadex report the same id
 * inside and outside, stay waitable while blocked, and give back their exit code once they finish.
 * A Gate holds the thread until the test has checked the running state. A second test shows that
 * closing the handle does not stop the thread, and that a null start routine is rejected.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "port/win32.h"

namespace {

struct Gate {
  std::promise<void> started;
  std::promise<void> release;
  // Depends on declaration order: release must be constructed before this shared future is taken
  // from it.
  std::shared_future<void> released{release.get_future().share()};
  DWORD id_inside = 0;
};

DWORD WINAPI GatedThread(LPVOID raw) {
  auto* gate = static_cast<Gate*>(raw);
  // Written before started is set, so the test reads it only after started is ready and the two
  // threads never race on it.
  gate->id_inside = GetCurrentThreadId();
  gate->started.set_value();
  gate->released.wait();
  return 77;
}

// Adds one to the routine's 77, so an exit code of 78 shows that the runtime wrapper passed its
// own routine's result through.
unsigned CrtThread(void* raw) { return GatedThread(raw) + 1; }

TEST(Threads, WaitTimesOutThenReportsTheExitCode) {
  struct Starter {
    const char* name;
    HANDLE (*start)(Gate*, DWORD*);
    DWORD exit_code;
  };
  const Starter starters[] = {
      {"CreateThread",
       [](Gate* gate, DWORD* id) { return CreateThread(nullptr, 0, GatedThread, gate, 0, id); },
       77},
      {"_beginthreadex",
       [](Gate* gate, DWORD* id) {
         unsigned crt_id = 0;
         HANDLE h =
             reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, CrtThread, gate, 0, &crt_id));
         *id = crt_id;
         return h;
       },
       78},
  };
  for (const Starter& s : starters) {
    SCOPED_TRACE(s.name);
    Gate gate;
    DWORD id = 0;
    HANDLE thread = s.start(&gate, &id);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(gate.started.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    EXPECT_EQ(id, gate.id_inside);
    EXPECT_NE(id, GetCurrentThreadId());
    // The thread is still blocked on the gate, so a 50 ms wait must time out and the exit code
    // must read STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(thread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    gate.release.set_value();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, s.exit_code);
    EXPECT_TRUE(CloseHandle(thread));
  }
}

TEST(Threads, HandleClosedAtOnceThreadStillRuns) {
  std::promise<DWORD> ran;
  auto routine = [](LPVOID raw) -> DWORD {
    static_cast<std::promise<DWORD>*>(raw)->set_value(GetCurrentThreadId());
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, 0, routine, &ran, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Closing right away releases only the handle; the thread must still run and set the promise.
  EXPECT_TRUE(CloseHandle(thread));
  auto result = ran.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(result.get(), 0u);

  // Clearing the error first means the check below sees the code set by CreateThread itself.
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
