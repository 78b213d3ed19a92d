// Builds real archives at run time with Info-ZIP `zip` and Python's zipfile in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zip_test {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// Skin-like content: markup, a language file in a subfolder and a compressible image stand-in.
inline std::string BigText(size_t n) {
  std::string s;
  while (s.size() < n) s += "<Label name=\"lb_" + std::to_string(s.size()) + "\" text=\"abc\" />\n";
  s.resize(n);
  return s;
}

inline std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

}  // namespace zip_test
