// Queues across threads: many posting threads, cross-thread sends served on the owner thread,
// and an idle wait that costs no CPU.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "recorder.h"
#include "tests/support/message_deadline.h"

namespace {

constexpr wchar_t kThreadClass[] = L"ThreadTestClass";
constexpr UINT kCount = WM_APP + 1;

struct Counts {
  std::vector<uint32_t> next;  // next expected sequence number per sender
  bool in_order = true;
  uint64_t total = 0;
};
Counts g_counts;

LRESULT CALLBACK CountProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kCount) {
    auto sender = static_cast<size_t>(w);
    auto seq = static_cast<uint32_t>(l);
    if (sender >= g_counts.next.size() || g_counts.next[sender] != seq) g_counts.in_order = false;
    if (sender < g_counts.next.size()) g_counts.next[sender] = seq + 1;
    ++g_counts.total;
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

HWND MakeWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CountProc;
  wc.lpszClassName = kThreadClass;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, kThreadClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

namespace {

TEST(WmThreads, EightPostersLoseNothingAndKeepTheirOrder) {
  constexpr int kThreads = 8;
  constexpr uint32_t kEach = 100000;
  HWND h = MakeWindow();
  ASSERT_NE(h, nullptr);
  g_counts = Counts{};
  g_counts.next.assign(kThreads, 0);
  std::atomic<int> failures{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (uint32_t i = 0; i < kEach; ++i) {
        if (!PostMessageW(h, kCount, static_cast<WPARAM>(t), static_cast<LPARAM>(i))) failures++;
      }
    });
  }
  testsupport::MessageDeadline deadline(60000);
  MSG msg;
  while (g_counts.total < uint64_t{kThreads} * kEach) {
    // GetMessage blocks; the posters keep it fed until the total is reached.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    DispatchMessageW(&msg);
  }
  for (auto& p : posters) p.join();
  EXPECT_FALSE(deadline.Expired());
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(g_counts.total, uint64_t{kThreads} * kEach);
  EXPECT_TRUE(g_counts.in_order);
  DestroyWindow(h);
}

TEST(WmThreads, SendFromAnotherThreadRunsOnTheOwnerAndServesSendsMeanwhile) {
  HWND h = MakeWindow();
  ASSERT_NE(h, nullptr);
  const auto owner = std::this_thread::get_id();
  static std::thread::id ran_on;
  static std::atomic<bool> nested_ok{false};
  // A helper window owned by the sending thread proves the sender serves sends while waiting.
  std::atomic<HWND> sender_window{nullptr};
  static const wchar_t kEcho[] = L"ThreadEchoClass";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = kEcho;
  wc.lpfnWndProc = [](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP + 5) {
      nested_ok = true;
      return 77;
    }
    if (m == WM_APP + 6) {
      ran_on = std::this_thread::get_id();
      // Call back into the sender while it waits for us.
      return SendMessageW(reinterpret_cast<HWND>(w), WM_APP + 5, 0, 0) + 1;
    }
    return DefWindowProcW(hw, m, w, l);
  };
  RegisterClassExW(&wc);
  HWND target = CreateWindowExW(0, kEcho, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread sender([&] {
    HWND mine = CreateWindowExW(0, kEcho, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    sender_window = mine;
    result = SendMessageW(target, WM_APP + 6, reinterpret_cast<WPARAM>(mine), 0);
    DestroyWindow(mine);
    done = true;
    PostMessageW(target, WM_NULL, 0, 0);  // wake the owner's loop
  });
  ASSERT_TRUE(port::testing::Harness::RunUntil([&] { return done.load(); }, 10000));
  sender.join();
  EXPECT_EQ(ran_on, owner);
  EXPECT_TRUE(nested_ok.load());
  EXPECT_EQ(result.load(), 78);
  // A receiver that never answers: the timeout variant gives up.
  DWORD_PTR r = 0;
  std::thread lazy([&] {
    EXPECT_EQ(SendMessageTimeoutW(target, WM_APP + 7, 0, 0, SMTO_NORMAL, 50, &r), 0);
  });
  lazy.join();
  port::testing::Harness::RunUntilIdle();  // the late message is still delivered, harmlessly
  DestroyWindow(target);
  DestroyWindow(h);
}

TEST(WmThreads, WaitingInGetMessageCostsNoCpu) {
  // Create the queue (and a window) first so set-up costs are not measured.
  HWND h = MakeWindow();
  ASSERT_NE(h, nullptr);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  DWORD tid = GetWindowThreadProcessId(h, nullptr);
  std::thread waker([tid] {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the idle period under test
    PostThreadMessageW(tid, WM_APP + 9, 0, 0);
  });
  // Far beyond the idle period, so it costs no wake-up unless the message is lost.
  const testsupport::MessageDeadline deadline(20000);
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
  getrusage(RUSAGE_THREAD, &after);
  waker.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 9));
  auto micros = [](const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; };
  long used = micros(after.ru_utime) - micros(before.ru_utime) + micros(after.ru_stime) -
              micros(before.ru_stime);
  RecordProperty("idle_cpu_us", static_cast<int>(used));
  EXPECT_LT(used, 10000) << "CPU time while idle: " << used << " us";
  DestroyWindow(h);
}

TEST(WmThreads, QuitEndsTheLoopWithItsCode) {
  PostMessageW(nullptr, WM_APP, 0, 0);
  PostQuitMessage(3);
  const testsupport::MessageDeadline deadline;  // its WM_TIMER ends a wait for a lost message
  MSG msg;
  EXPECT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);  // the posted message still comes first
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
