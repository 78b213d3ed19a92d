// One thread id for the kernel and the window manager: the id a thread learns from
// GetCurrentThreadId (or from CreateThread) is the id its message queue, its windows and
// PostThreadMessageW know it by, whichever way the thread was started.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "port/win32.h"

namespace {

constexpr UINT kToSelf = WM_APP + 20;
constexpr UINT kFromOutside = WM_APP + 21;
constexpr UINT kDeadlineMs = 5000;

constexpr wchar_t kClass[] = L"ThreadIdTestClass";

HWND MakeWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);  // fails harmlessly once the class exists
  return CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr);
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM found) {
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// Waits in GetMessageW for `message`; a thread timer is the deadline, so a message that never
// arrives ends the wait with WM_TIMER instead of hanging the test.
UINT WaitFor(UINT message) {
  const UINT_PTR reaper = SetTimer(nullptr, 0, kDeadlineMs, nullptr);
  MSG msg{};
  UINT got = 0;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == message || (msg.message == WM_TIMER && msg.wParam == reaper)) {
      got = msg.message;
      break;
    }
    DispatchMessageW(&msg);
  }
  KillTimer(nullptr, reaper);
  return got;
}

struct Observed {
  DWORD id = 0;
  DWORD window_thread = 0;
  DWORD window_process = 0;
  HWND enumerated = nullptr;
  HWND window = nullptr;
  BOOL posted_to_self = FALSE;
  UINT self_message = 0;
  UINT outside_message = 0;
};

// What one thread sees of its own id. `ready` tells the outside its queue exists (so a message
// posted from outside has somewhere to go), then the thread waits for that message.
Observed Observe(const std::function<void(DWORD)>& ready) {
  Observed o;
  o.id = GetCurrentThreadId();
  o.window = MakeWindow();
  o.window_thread = GetWindowThreadProcessId(o.window, &o.window_process);
  EnumThreadWindows(o.id, CollectWindow, reinterpret_cast<LPARAM>(&o.enumerated));
  o.posted_to_self = PostThreadMessageW(GetCurrentThreadId(), kToSelf, 0, 0);
  o.self_message = WaitFor(kToSelf);
  ready(o.id);
  o.outside_message = WaitFor(kFromOutside);
  DestroyWindow(o.window);
  return o;
}

void ExpectOneId(const Observed& o, DWORD expected_id) {
  EXPECT_NE(o.id, 0u);
  EXPECT_EQ(o.id, expected_id);
  ASSERT_NE(o.window, nullptr);
  EXPECT_EQ(o.window_thread, o.id);
  EXPECT_EQ(o.window_process, GetCurrentProcessId());
  EXPECT_EQ(o.enumerated, o.window);
  EXPECT_TRUE(o.posted_to_self);
  EXPECT_EQ(o.self_message, kToSelf);
  EXPECT_EQ(o.outside_message, kFromOutside);
}

void PostFromAnotherThread(DWORD id) {
  std::thread([id] { EXPECT_TRUE(PostThreadMessageW(id, kFromOutside, 0, 0)); }).join();
}

TEST(ThreadId, TheTestThreadIsKnownByOneId) {
  Observed o = Observe(PostFromAnotherThread);
  ExpectOneId(o, GetCurrentThreadId());
}

TEST(ThreadId, AStandardThreadIsKnownByOneId) {
  std::promise<DWORD> id_promise;
  auto id_future = id_promise.get_future();
  std::promise<void> posted;
  Observed o;
  std::thread worker([&] {
    o = Observe([&](DWORD id) {
      id_promise.set_value(id);
      posted.get_future().wait();
    });
  });
  const DWORD id = id_future.get();
  EXPECT_TRUE(PostThreadMessageW(id, kFromOutside, 0, 0));
  posted.set_value();
  worker.join();
  ExpectOneId(o, id);
}

TEST(ThreadId, AThreadFromCreateThreadIsKnownByTheIdItWasCreatedWith) {
  struct Context {
    Observed observed;
    std::promise<void> queue_ready;
  } context;
  auto queue_ready = context.queue_ready.get_future();
  DWORD created_id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID raw) -> DWORD {
        auto* c = static_cast<Context*>(raw);
        c->observed = Observe([c](DWORD) { c->queue_ready.set_value(); });
        return 0;
      },
      &context, 0, &created_id);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(queue_ready.wait_for(std::chrono::milliseconds(kDeadlineMs * 3)),
            std::future_status::ready);
  EXPECT_TRUE(PostThreadMessageW(created_id, kFromOutside, 0, 0));
  EXPECT_EQ(WaitForSingleObject(thread, kDeadlineMs * 3), WAIT_OBJECT_0);
  CloseHandle(thread);
  ExpectOneId(context.observed, created_id);
}

TEST(ThreadId, EveryThreadHasItsOwnId) {
  std::promise<DWORD> other;
  std::thread([&] { other.set_value(GetCurrentThreadId()); }).join();
  EXPECT_NE(other.get_future().get(), GetCurrentThreadId());
}

}  // namespace
