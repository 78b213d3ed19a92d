// The baseline the drawing benchmarks are quoted against: copying one 600 x 400 32-bit picture.
// Each program registers it with BENCHMARK(BM_Memcpy600x400) so the ratio comes from one run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void BM_Memcpy600x400(benchmark::State& state) {
  constexpr size_t kPixels = 600 * 400;
  std::vector<uint32_t> from(kPixels, 0xFF336699u), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * 4));
}
