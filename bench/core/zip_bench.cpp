// Reading skin entries from an archive in memory, as every window does for its markup, language
// file and images. The archive is made once with Info-ZIP `zip` from skin-sized content.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "ui/core/zip_archive.h"

namespace fs = std::filesystem;

namespace {

struct Archive {
  std::vector<uint8_t> bytes;
  size_t markupSize = 0;
};

// Markup of a main window (about 24 KiB), 40 small images stored as they are, one 120 KiB image.
const Archive& SkinArchive() {
  static const Archive archive = [] {
    Archive a;
    const testsupport::TempDir temp("bench-zip");
    const fs::path dir = temp.path();
    std::string markup = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"600,400\">\n";
    for (int i = 0; markup.size() < 24 * 1024; ++i) {
      markup += "  <Button name=\"btn_" + std::to_string(i) +
                "\" float=\"true\" pos=\"10,20,170,60\" normalimage=\"file='btn.png' "
                "source='0,0,160,40' corner='5,5,5,5'\" textcolor=\"#FF444444\"/>\n";
    }
    markup += "</Window>\n";
    a.markupSize = markup.size();
    std::ofstream(dir / "MainFrame.xml") << markup;
    uint32_t seed = 1;
    auto noise = [&seed](size_t n) {
      std::string s(n, '\0');
      for (auto& c : s) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
      return s;
    };
    for (int i = 0; i < 40; ++i) std::ofstream(dir / ("img" + std::to_string(i) + ".png")) << noise(2048);
    std::ofstream(dir / "bk.png") << noise(120 * 1024);
    const std::string cmd = "cd '" + dir.string() + "' && zip -q -9 -n .png skin.zip *";
    if (std::system(cmd.c_str()) != 0) return a;
    std::ifstream in(dir / "skin.zip", std::ios::binary);
    a.bytes.assign(std::istreambuf_iterator<char>(in), {});
    return a;
  }();
  return archive;
}

void BM_OpenArchive(benchmark::State& state) {
  const Archive& a = SkinArchive();
  for (auto _ : state) {
    auto zip = Lattice::CZipArchive::Open(a.bytes.data(), a.bytes.size(), nullptr);
    benchmark::DoNotOptimize(zip.get());
  }
}
BENCHMARK(BM_OpenArchive);

void ReadEntry(benchmark::State& state, const char* name) {
  const Archive& a = SkinArchive();
  auto zip = Lattice::CZipArchive::Open(a.bytes.data(), a.bytes.size(), nullptr);
  if (!zip) {
    state.SkipWithError("no archive");
    return;
  }
  size_t size = 0;
  for (auto _ : state) {
    const int i = zip->FindEntry(name, &size);
    std::unique_ptr<uint8_t[]> out(new uint8_t[size + 1]);
    if (i < 0 || !zip->ReadEntry(i, out.get(), size)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// The markup is deflated: find (case-insensitive scan) plus inflate.
void BM_ReadDeflatedMarkup(benchmark::State& state) { ReadEntry(state, "mainframe.xml"); }
BENCHMARK(BM_ReadDeflatedMarkup);

// Images are stored: find plus copy and CRC.
void BM_ReadStoredImage(benchmark::State& state) { ReadEntry(state, "bk.png"); }
BENCHMARK(BM_ReadStoredImage);

}  // namespace

BENCHMARK_MAIN();
