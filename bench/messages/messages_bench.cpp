// Posting and dispatching window messages: on one thread, and from a second thread to the
// window's thread. Items per second are messages per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "port/win32.h"

namespace {

// The number of messages per timed iteration; with a batch of 1000 this gives 1000 rounds of 1000.
constexpr int kMessages = 1000000;
// Incremented only by the window procedure, which runs on the thread that dispatches; each
// iteration resets it.
uint64_t g_handled = 0;

LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) {
    ++g_handled;
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

// The window is created once, on the first caller's thread, and messages for it are retrieved only
// by that thread's GetMessageW.
HWND Window() {
  static HWND h = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = L"BenchMessages";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, L"BenchMessages", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }();
  return h;
}

void BM_PostAndDispatchOneThread(benchmark::State& state) {
  HWND h = Window();
  const int batch = static_cast<int>(state.range(0));
  MSG msg;
  for (auto _ : state) {
    g_handled = 0;
    // With a batch of 1 this is 1,000,000 rounds, each a single post followed by a single
    // dispatch.
    const int rounds = kMessages / batch;
    for (int round = 0; round < rounds; ++round) {
      for (int i = 0; i < batch; ++i) PostMessageW(h, WM_APP, static_cast<WPARAM>(i), 0);
      for (int i = 0; i < batch; ++i) {
        GetMessageW(&msg, nullptr, 0, 0);
        DispatchMessageW(&msg);
      }
    }
    // Every retrieved message is expected to be a WM_APP; a smaller count skips the benchmark with
    // an error.
    if (g_handled != static_cast<uint64_t>(rounds) * batch) state.SkipWithError("messages lost");
  }
  state.SetItemsProcessed(state.iterations() * (kMessages / batch) * batch);
}
BENCHMARK(BM_PostAndDispatchOneThread)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PostFromSecondThread(benchmark::State& state) {
  HWND h = Window();
  MSG msg;
  for (auto _ : state) {
    g_handled = 0;
    // The producer posts while this thread drains; the loop ends once the count is reached, and
    // then the producer is joined.
    std::thread producer([h] {
      for (int i = 0; i < kMessages; ++i) PostMessageW(h, WM_APP, static_cast<WPARAM>(i), 0);
    });
    while (g_handled < static_cast<uint64_t>(kMessages)) {
      GetMessageW(&msg, nullptr, 0, 0);
      DispatchMessageW(&msg);
    }
    producer.join();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
// Real time is used because two threads work and the main thread's CPU time would leave out the
// producer's.
BENCHMARK(BM_PostFromSecondThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendAcrossThreads(benchmark::State& state) {
  HWND h = Window();
  // SendMessageW blocks the sender until this thread's procedure returns, so each send is a full
  // round trip; this explains the smaller count.
  constexpr int kSends = 20000;
  MSG msg;
  for (auto _ : state) {
    g_handled = 0;
    std::atomic<bool> done{false};
    std::thread sender([&] {
      for (int i = 0; i < kSends; ++i) SendMessageW(h, WM_APP, 0, 0);
      done = true;
      // Sent messages are handled inside GetMessageW without making it return, so after the last
      // send this posted WM_NULL wakes the loop to see done.
      PostMessageW(h, WM_NULL, 0, 0);
    });
    while (!done.load()) {
      GetMessageW(&msg, nullptr, 0, 0);
      DispatchMessageW(&msg);
    }
    sender.join();
  }
  // Each item is one SendMessageW call.
  state.SetItemsProcessed(state.iterations() * kSends);
}
BENCHMARK(BM_SendAcrossThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
