// The inputs a fuzz target keeps: its seeds and every input it once failed on, read as bytes so the
// unit tests can replay them the way the target runs them. Header only, for tests built with
// LATTICE_SOURCE_DIR.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Calls `replay(bytes)` for each kept input of `target` (tests/fuzz/seeds/<target> and
// tests/fuzz/regressions/<target>), with the file named in any failure it reports.
template <typename Replay>
void ForEachKeptInput(const char* target, Replay replay) {
  const std::filesystem::path root = std::filesystem::path(LATTICE_SOURCE_DIR) / "tests/fuzz";
  for (const char* kind : {"seeds", "regressions"}) {
    const auto dir = root / kind / target;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      replay(bytes);
    }
  }
}
