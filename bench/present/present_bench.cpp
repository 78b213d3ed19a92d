// One frame of a 600 x 400 window as the paint manager produces it: AlphaBlend of the off-screen
// picture into the window's pixels, then a present of the whole window to the headless screen or to
// an X server. Each is measured against a plain 600 x 400 memcpy in the same run; quote ratios.
// The X11 case runs only with a display (e.g. under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "port/backend/headless/headless_backend.h"
#include "port/backend/x11/x11_backend.h"
#include "port/gdi/surface_access.h"
#include "port/win32.h"
#include "tests/support/canvas.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The canvas pixels as a backend takes them.
port::gdi::PixelView View(const Canvas& canvas) {
  port::gdi::PixelView view;
  port::gdi::GetDCPixels(canvas.dc(), &view);
  return view;
}

// Half-transparent premultiplied source, so the blend does real arithmetic.
constexpr uint32_t kSource = 0x80402010u;
constexpr uint32_t kTarget = 0xFF336699u;

void Blend(const Canvas& from, const Canvas& to) {
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(to.dc(), 0, 0, kWidth, kHeight, from.dc(), 0, 0, kWidth, kHeight, blend);
}

class NullSink : public port::backend::EventSink {
 public:
  void OnEvent(const port::backend::Event&) override {}
};

BENCHMARK(BM_Memcpy600x400);

// Blend plus present through one backend; `backend` stays open for the whole run.
void BlendAndPresent(benchmark::State& state, port::backend::Backend& backend) {
  Canvas picture(kWidth, kHeight), window(kWidth, kHeight);
  picture.Fill(kSource);
  window.Fill(kTarget);
  HWND surface = reinterpret_cast<HWND>(0x10);
  port::backend::SurfaceInfo info;
  info.rect = {0, 0, kWidth, kHeight};
  backend.CreateSurface(surface, info);
  backend.ShowSurface(surface, true, false);
  NullSink sink;
  backend.Pump(sink);
  for (auto _ : state) {
    Blend(picture, window);
    backend.Present(surface, {0, 0, kWidth, kHeight}, View(window), 255);
  }
  backend.DestroySurface(surface);
}

void BM_AlphaBlendOnly(benchmark::State& state) {
  Canvas picture(kWidth, kHeight), window(kWidth, kHeight);
  picture.Fill(kSource);
  window.Fill(kTarget);
  for (auto _ : state) {
    Blend(picture, window);
    benchmark::DoNotOptimize(View(window).pixels);
  }
}
BENCHMARK(BM_AlphaBlendOnly);

void BM_AlphaBlendPresentHeadless(benchmark::State& state) {
  port::backend::HeadlessBackend backend;
  BlendAndPresent(state, backend);
}
BENCHMARK(BM_AlphaBlendPresentHeadless);

void BM_AlphaBlendPresentX11(benchmark::State& state) {
  // One connection for the whole run: a server started without -noreset resets when its last
  // client leaves.
  static std::unique_ptr<port::backend::Backend> backend =
      std::getenv("DISPLAY") ? port::backend::x11::X11Backend::Open(nullptr) : nullptr;
  if (!backend) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  BlendAndPresent(state, *backend);
}
BENCHMARK(BM_AlphaBlendPresentX11);

}  // namespace

BENCHMARK_MAIN();
