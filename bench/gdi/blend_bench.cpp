// Full-window compositing cost: a 600 x 400 AlphaBlend into a DIB section against a plain memcpy of
// the same pixels (the floor any blit can reach).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "port/win32.h"
#include "tests/support/canvas.h"

namespace {

// 600 x 400 pixels of 4 bytes each make 960,000 bytes; every benchmark here reports that count per
// iteration.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> src(kWidth * kHeight, 0x80402010), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    // Together with DoNotOptimize above, this keeps the copy from being dropped as a write that
    // nothing reads.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_Memcpy);

void BM_BitBlt(benchmark::State& state) {
  Canvas src(kWidth, kHeight), dst(kWidth, kHeight);
  src.Fill(0xFF336699);
  // An opaque fill copied unchanged: the GDI blit to compare with the plain memcpy.
  for (auto _ : state) BitBlt(dst.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, SRCCOPY);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_BitBlt);

// Args: source alpha (255 opaque, 128 translucent), constant alpha, rows in opposite order.
void BM_AlphaBlend(benchmark::State& state) {
  const uint32_t alpha = static_cast<uint32_t>(state.range(0));
  Canvas src(kWidth, kHeight, state.range(2) != 0), dst(kWidth, kHeight);
  // Each component is derived from alpha so that none exceeds it. 128 gives 0x80402010 and 255
  // gives 0xFF7F3F1F, which is the premultiplied form AC_SRC_ALPHA expects.
  src.Fill(alpha << 24 | (alpha / 2) << 16 | (alpha / 4) << 8 | (alpha / 8));
  dst.Fill(0xFF808080);
  // The fields are BlendOp, flags, SourceConstantAlpha and AlphaFormat; any constant alpha below
  // 255, such as 200, scales every source pixel once more.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(state.range(1)), AC_SRC_ALPHA};
  for (auto _ : state) {
    AlphaBlend(dst.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, kWidth, kHeight, blend);
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_AlphaBlend)
    ->ArgNames({"src_alpha", "const_alpha", "flipped"})
    ->Args({128, 255, 0})
    ->Args({128, 255, 1})
    ->Args({128, 200, 0})
    ->Args({255, 255, 0});

void BM_AlphaBlendStretched(benchmark::State& state) {
  Canvas src(kWidth, kHeight), dst(kWidth, kHeight, true);
  src.Fill(0x80402010);
  SetStretchBltMode(dst.dc(), static_cast<int>(state.range(0)));
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (auto _ : state) {
    // Only the top-left 300 x 200 of the source is stretched 2x onto the whole destination,
    // filtered by the mode set on the destination DC.
    AlphaBlend(dst.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, kWidth / 2, kHeight / 2, blend);
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_AlphaBlendStretched)->ArgName("mode")->Arg(COLORONCOLOR)->Arg(HALFTONE);

}  // namespace

BENCHMARK_MAIN();
