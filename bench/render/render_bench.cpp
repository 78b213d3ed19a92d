// Costs of the paint path: a cached nine-grid descriptor (plain copy and blended), the
// unstretched fast path, a translucent fill, and one line of HTML-like text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "port/win32.h"
#include "tests/support/canvas.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;

// Builds a w x h RGBA picture and returns it encoded as PNG bytes. The red byte is the low byte of
// the byte offset i, the green byte is the next byte up, blue is fixed at 0x40 and alpha is the
// caller's. For example, offset 260 gives red 4 and green 1, so the picture is not one flat
// colour.
std::string Png(int w, int h, uint8_t alpha) {
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < raw.size(); i += 4) {
    raw[i] = static_cast<uint8_t>(i);
    raw[i + 1] = static_cast<uint8_t>(i >> 8);
    raw[i + 2] = 0x40;
    raw[i + 3] = alpha;
  }
  std::string out;
  // The encoder may call the captureless lambda several times, each time with a chunk, and each
  // chunk is appended to out; the row stride is w * 4 because the rows are tightly packed RGBA.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, 4, raw.data(), w * 4);
  return out;
}

// A 600 x 400 window surface and a manager with two images registered from memory.
class Scene {
 public:
  // opaque.png and alpha.png are 160 x 40 so the nine-grid cases must stretch them; page.png
  // matches the 600 x 400 surface, so it can be drawn unstretched.
  Scene() {
    Register(L"opaque.png", Png(160, 40, 255));
    Register(L"alpha.png", Png(160, 40, 128));
    Register(L"page.png", Png(600, 400, 255));
  }
  // Runs before the members are destroyed, so the manager drops its images while it still exists.
  ~Scene() { pm_.RemoveAllImages(); }
  HDC dc() const { return surface_.dc(); }
  CPaintManagerUI& pm() { return pm_; }

 private:
  // The decoded bitmap handle goes to the manager. It is cleared in info before info is freed, so
  // freeing the load result does not include the handle the manager now holds.
  void Register(const wchar_t* name, std::string bytes) {
    Lattice::TImageInfo* info = CRenderEngine::LoadImageFromMemory(
        reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()));
    pm_.AddImage(name, info->hBitmap, info->nX, info->nY, info->bAlpha);
    info->hBitmap = nullptr;
    CRenderEngine::FreeImage(info);
  }
  Canvas surface_{600, 400};
  CPaintManagerUI pm_;
};

void BM_NineGridOpaque(benchmark::State& state) {
  Scene scene;
  // The item is 200 x 40 with 5-pixel corners around a 160-pixel-wide image, so the middle band is
  // stretched horizontally on every draw.
  const RECT item = {20, 20, 220, 60};
  const RECT paint = {0, 0, 600, 400};
  for (auto _ : state) {
    benchmark::DoNotOptimize(CRenderEngine::DrawImageString(
        scene.dc(), &scene.pm(), item, paint, L"file='opaque.png' corner='5,5,5,5'"));
  }
}
BENCHMARK(BM_NineGridOpaque);

// Same geometry as the opaque case, but the image has alpha 128, so the draw blends instead of
// copying.
void BM_NineGridBlended(benchmark::State& state) {
  Scene scene;
  const RECT item = {20, 20, 220, 60};
  const RECT paint = {0, 0, 600, 400};
  for (auto _ : state) {
    benchmark::DoNotOptimize(CRenderEngine::DrawImageString(
        scene.dc(), &scene.pm(), item, paint, L"file='alpha.png' corner='5,5,5,5'"));
  }
}
BENCHMARK(BM_NineGridBlended);

// A full-window background repainted for a small invalid rectangle.
void BM_FastPathSmallInvalidRect(benchmark::State& state) {
  Scene scene;
  const RECT item = {0, 0, 600, 400};
  // Only a 60 x 20 area is invalid inside a background the same size as its image, so the draw
  // needs no stretching and touches a small part of the picture.
  const RECT paint = {100, 100, 160, 120};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CRenderEngine::DrawImageString(scene.dc(), &scene.pm(), item, paint, L"page.png"));
  }
}
BENCHMARK(BM_FastPathSmallInvalidRect);

void BM_TranslucentFill(benchmark::State& state) {
  Scene scene;
  const RECT rc = {0, 0, 600, 400};
  // The colour's top byte is 0x80, so the fill is half transparent and blends over the whole 600 x
  // 400 surface.
  for (auto _ : state) CRenderEngine::DrawColor(scene.dc(), rc, 0x80336699);
}
BENCHMARK(BM_TranslucentFill);

void BM_HtmlLine(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // rc and links are set again on each pass, so every iteration starts from the same rectangle
    // and a zero link count.
    RECT rc = {10, 10, 590, 40};
    int links = 0;
    CRenderEngine::DrawHtmlText(scene.dc(), &scene.pm(), rc,
                                L"I have read and agree <a http://x>the licence</a> <b>now</b>",
                                0xFF333333, nullptr, nullptr, links, -1,
                                DT_SINGLELINE | DT_VCENTER);
  }
}
BENCHMARK(BM_HtmlLine);

}  // namespace

BENCHMARK_MAIN();
