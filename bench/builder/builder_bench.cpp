// Building the main window's tree from the packed skin archive in memory, as the program does at
// start-up (markup parse, fonts, style, every control created and attributed). Classes this build
// does not define yet are stood in for by plain controls so no failure notice is timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "port/win32.h"
#include "ui/controls/container.h"
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"

namespace {

class StandIn : public Lattice::IDialogBuilderCallback {
 public:
  Lattice::CControlUI* CreateControl(LPCTSTR) override { return new Lattice::CControlUI; }
};

std::vector<char>& Archive() {
  static std::vector<char> bytes = [] {
    std::ifstream in(std::string(LATTICE_BINARY_DIR) + "/skin/vexla-skin.zip", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

HWND Window() {
  static HWND hwnd = [] {
    setenv("LATTICE_BACKEND", "headless", 1);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"BuilderBench";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, L"BuilderBench", L"", WS_POPUP, 0, 0, 600, 400, NULL, NULL, NULL,
                             NULL);
  }();
  return hwnd;
}

void BM_BuildMainFrame(benchmark::State& state) {
  if (Archive().empty()) {
    state.SkipWithError("skin archive missing: build the skin_archive target first");
    return;
  }
  Lattice::CPaintManagerUI::SetResourceZip(Archive().data(),
                                           static_cast<unsigned>(Archive().size()));
  StandIn standIn;
  Lattice::CPaintManagerUI manager;
  manager.Init(Window());
  for (auto _ : state) {
    Lattice::CDialogBuilder builder;
    std::unique_ptr<Lattice::CControlUI> root(
        builder.Create(L"MainFrame.xml", nullptr, &standIn, &manager, nullptr));
    if (root == nullptr) {
      state.SkipWithError("MainFrame.xml did not build");
      break;
    }
    benchmark::DoNotOptimize(root.get());
  }
  Lattice::CPaintManagerUI::SetResourceZip(L"", false);
}
BENCHMARK(BM_BuildMainFrame)->Unit(benchmark::kMicrosecond);

// The same markup without its Font elements: the tree alone, apart from font creation.
void BM_BuildMainFrameTreeOnly(benchmark::State& state) {
  std::ifstream in(std::string(LATTICE_SOURCE_DIR) + "/skin/MainFrame.xml", std::ios::binary);
  std::string markup, line;
  while (std::getline(in, line)) {
    if (line.find("<Font ") == std::string::npos) markup += line + "\n";
  }
  StandIn standIn;
  Lattice::CPaintManagerUI manager;
  manager.Init(Window());
  for (auto _ : state) {
    Lattice::CDialogBuilder builder;
    builder.GetMarkup()->load_buffer(markup.data(), markup.size());
    std::unique_ptr<Lattice::CControlUI> root(builder.Create(&standIn, &manager, nullptr, nullptr));
    if (root == nullptr) {
      state.SkipWithError("MainFrame.xml did not build");
      break;
    }
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(BM_BuildMainFrameTreeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
