// One label drawn with DrawTextW against copying a whole 600 x 400 window with memcpy, and (on an
// X display) presenting a 600 x 400 window through the X11 backend.
#include <benchmark/benchmark.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "port/backend/x11/x11_backend.h"
#include "port/win32.h"
#include "tests/support/canvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

void BM_DrawTextLabel(benchmark::State& state) {
  Canvas window(kWidth, kHeight);  // as the paint manager's off-screen bitmap
  LOGFONTW lf{};
  lf.lfHeight = -14;
  std::wcscpy(lf.lfFaceName, L"微软雅黑");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(window.dc(), font);
  SetBkMode(window.dc(), TRANSPARENT);
  const wchar_t label[] = L"正在下载 Vexla for iOS 包";  // 20 characters
  static_assert(sizeof label / sizeof label[0] - 1 == 20);
  for (auto _ : state) {
    RECT rect{40, 300, 560, 340};
    benchmark::DoNotOptimize(DrawTextW(window.dc(), label, 20, &rect,
                                       DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS));
    GdiFlush();
  }
  SelectObject(window.dc(), old);
  DeleteObject(font);
}
BENCHMARK(BM_DrawTextLabel);

BENCHMARK(BM_Memcpy600x400);

class NullSink : public port::backend::EventSink {
 public:
  void OnEvent(const port::backend::Event&) override {}
};

// Whole-window present (MIT-SHM where the server has it), waited for by the backend.
void BM_X11Present600x400(benchmark::State& state) {
  // One connection for every run: an X server without -noreset resets when its last client
  // leaves and refuses connections meanwhile.
  static auto backend = port::backend::x11::X11Backend::Open(nullptr);
  if (backend == nullptr) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  HWND window = reinterpret_cast<HWND>(0x1);
  port::backend::SurfaceInfo info;
  info.rect = {0, 0, kWidth, kHeight};
  backend->CreateSurface(window, info);
  backend->ShowSurface(window, true, false);
  NullSink sink;
  backend->Pump(sink);
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF336699u);
  port::gdi::PixelView view{pixels.data(), kWidth, kHeight, kWidth * 4};
  for (auto _ : state) {
    backend->Present(window, {0, 0, kWidth, kHeight}, view, 255);
  }
  state.SetLabel(backend->uses_shm() ? "MIT-SHM" : "XPutImage");
  backend->DestroySurface(window);
}
BENCHMARK(BM_X11Present600x400);

}  // namespace

BENCHMARK_MAIN();
