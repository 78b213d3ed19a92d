// Painting the installer's home page: the main window's markup built from the skin archive the
// program carries, attached to a 600 x 400 headless window and laid out once. Measured: a full
// repaint and the repaint of one button changing its hover state, each run through WM_PAINT to the
// window's surface. Both are quoted as ratios against a plain 600 x 400 memcpy of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "tests/support/host_wnd.h"
#include "port/testing/harness.h"
#include "port/win32.h"
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/host/window.h"
#include "ui/markup/dialog_builder.h"

namespace {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// Runs what is queued for this thread; bounded, since painting may queue further work.
void Drain() {
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); ++i) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// Remembers the tags this build has no class for (their subtrees are left out of the page).
class Unbuilt : public Lattice::IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (!tags.empty()) tags += ",";
    for (const wchar_t* p = pstrClass; *p != L'\0'; ++p) tags += static_cast<char>(*p);  // ASCII
    return nullptr;
  }
  std::string tags;
};

// The home page in its window, built once for the whole run. `error` is set when it could not be.
class Home {
 public:
  static Home& Get() {
    static Home home;
    return home;
  }

  const std::string& error() const { return error_; }
  HWND hwnd() const { return wnd_.GetHWND(); }
  CPaintManagerUI& pm() { return wnd_.pm; }
  CControlUI* install() const { return install_; }

  // What WM_PAINT does for the area invalidated so far.
  void Paint() { ::UpdateWindow(hwnd()); }

 private:
  Home() {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    // Tags of classes this build lacks are reported in a message box; answer it at once.
    ::setenv("LATTICE_MESSAGEBOX_ANSWER", "OK", 1);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    HRSRC res = ::FindResourceW(NULL, MAKEINTRESOURCEW(130), L"ZIPRES");
    HGLOBAL data = res != NULL ? ::LoadResource(NULL, res) : NULL;
    const DWORD size = res != NULL ? ::SizeofResource(NULL, res) : 0;
    if (data == NULL || size == 0) {
      error_ = "skin archive resource ZIPRES 130 missing";
      return;
    }
    CPaintManagerUI::SetResourceZip(::LockResource(data), size);
    if (wnd_.Create(NULL, L"paint bench", WS_POPUP, 0, 0, 0, kWidth, kHeight) == NULL) {
      error_ = "window not created";
      return;
    }
    Lattice::CDialogBuilder builder;
    Unbuilt unbuilt;
    CControlUI* root = builder.Create(L"MainFrame.xml", nullptr, &unbuilt, &wnd_.pm, nullptr);
    benchmark::AddCustomContext("markup_tags_not_built",
                                unbuilt.tags.empty() ? "none" : unbuilt.tags);
    if (root == nullptr || !wnd_.pm.AttachDialog(root)) {
      error_ = "MainFrame.xml not built";
      return;
    }
    install_ = wnd_.pm.FindControl(L"btn_Install");
    if (install_ == nullptr) {
      error_ = "btn_Install not found";
      return;
    }
    wnd_.ShowWindow(true, false);
    // The first paint lays out; the next ones settle the deferred focus move.
    for (int i = 0; i < 3; ++i) {
      wnd_.pm.Invalidate();
      Paint();
      Drain();
    }
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(hwnd(), &client);
    if (client.right != kWidth || client.bottom != kHeight) error_ = "client area is not 600 x 400";
  }

  Lattice::test::HostWnd wnd_;
  CControlUI* install_ = nullptr;
  std::string error_;
};

bool Ready(benchmark::State& state) {
  const std::string& error = Home::Get().error();
  if (error.empty()) return true;
  state.SkipWithError(error.c_str());
  return false;
}

BENCHMARK(BM_Memcpy600x400);

void BM_FullPaintHome(benchmark::State& state) {
  if (!Ready(state)) return;
  Home& home = Home::Get();
  home.pm().Invalidate();
  RECT update = {0, 0, 0, 0};
  ::GetUpdateRect(home.hwnd(), &update, FALSE);
  const RECT client = {0, 0, kWidth, kHeight};
  if (!::EqualRect(&update, &client)) {
    state.SkipWithError("the whole client area is not invalid");
    return;
  }
  for (auto _ : state) {
    home.pm().Invalidate();
    home.Paint();
  }
}
BENCHMARK(BM_FullPaintHome);

std::vector<uint32_t> ButtonPixels(HWND hwnd, const RECT& pos) {
  std::vector<uint32_t> all, out;
  int width = 0, height = 0;
  if (!port::testing::Harness::WindowPixels(hwnd, &all, &width, &height)) return out;
  for (int y = std::max<int>(0, pos.top); y < std::min<int>(height, pos.bottom); ++y) {
    for (int x = std::max<int>(0, pos.left); x < std::min<int>(width, pos.right); ++x) {
      out.push_back(all[static_cast<size_t>(y) * width + x]);
    }
  }
  return out;
}

void BM_HoverRepaintButton(benchmark::State& state) {
  if (!Ready(state)) return;
  Home& home = Home::Get();
  CControlUI* button = home.install();
  Lattice::TEventUI event;
  event.pSender = button;
  const RECT pos = button->GetPos();
  event.ptMouse = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};

  // Only the button may be redrawn, and its pixels must change: check once before timing.
  const std::vector<uint32_t> normal = ButtonPixels(home.hwnd(), pos);
  event.Type = Lattice::UIEVENT_MOUSEENTER;
  button->Event(event);
  RECT update = {0, 0, 0, 0};
  ::GetUpdateRect(home.hwnd(), &update, FALSE);
  home.Paint();
  if (!::EqualRect(&update, &pos)) {
    state.SkipWithError("a hover change invalidates more than the button");
    return;
  }
  if (ButtonPixels(home.hwnd(), pos) == normal) {
    state.SkipWithError("the hot button looks like the normal one");
    return;
  }

  bool hot = true;
  for (auto _ : state) {
    hot = !hot;
    event.Type = hot ? Lattice::UIEVENT_MOUSEENTER : Lattice::UIEVENT_MOUSELEAVE;
    button->Event(event);
    home.Paint();
  }
  if (hot) {
    event.Type = Lattice::UIEVENT_MOUSELEAVE;
    button->Event(event);
    home.Paint();
  }
  state.SetLabel(std::to_string(pos.right - pos.left) + "x" + std::to_string(pos.bottom - pos.top) +
                 " px repainted");
}
BENCHMARK(BM_HoverRepaintButton);

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// Prints the usual table, then each benchmark's CPU time as a multiple of the memcpy baseline
// measured in the same run (medians when repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool color) : ConsoleReporter(color ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Sample& s = samples_[run.run_name.function_name];
      const double seconds =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (median) {
        s.median = seconds;
        s.has_median = true;
      } else {
        s.last = seconds;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto base = samples_.find("BM_Memcpy600x400");
    if (base == samples_.end()) return;
    const double baseline = base->second.value();
    std::printf("\nCPU time against BM_Memcpy600x400 (%.3g us, %s); load average now %.2f\n",
                baseline * 1e6, base->second.has_median ? "median" : "single run", LoadAverage());
    const struct {
      const char* name;
      double goal;
    } kGoals[] = {{"BM_FullPaintHome", 40}, {"BM_HoverRepaintButton", 5}};
    for (const auto& goal : kGoals) {
      const auto it = samples_.find(goal.name);
      if (it == samples_.end() || baseline <= 0) continue;
      const double ratio = it->second.value() / baseline;
      std::printf("  %-24s %8.2fx  (goal < %gx: %s)\n", goal.name, ratio, goal.goal,
                  ratio < goal.goal ? "met" : "missed");
    }
  }

 private:
  struct Sample {
    double last = 0;
    double median = 0;
    bool has_median = false;
    double value() const { return has_median ? median : last; }
  };
  std::map<std::string, Sample> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  // This reporter is made here, so it reads the colour switch itself: colour only when asked.
  bool color = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--benchmark_color" || arg == "--benchmark_color=true" ||
        arg == "--benchmark_color=yes" || arg == "--benchmark_color=1") {
      color = true;
    }
  }
  benchmark::Initialize(&argc, argv);
  // --snapshot=<file.png>: also save the painted home page, to see what is measured.
  std::string snapshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--snapshot=", 11) == 0) {
      snapshot = argv[i] + 11;
      std::copy(argv + i + 1, argv + argc + 1, argv + i);
      --argc;
      break;
    }
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Built before the run, so what it found goes into the context printed first.
  Home& home = Home::Get();
  if (!snapshot.empty()) {
    if (!home.error().empty() || !port::testing::Harness::SaveWindowPng(home.hwnd(), snapshot)) {
      std::fprintf(stderr, "no snapshot: %s\n", home.error().c_str());
      return 1;
    }
  }
  benchmark::AddCustomContext("load_average_at_start", std::to_string(LoadAverage()));
  RatioReporter reporter(color);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
