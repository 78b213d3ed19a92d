// Feeds arbitrary bytes as the settings file: sections, keys and values must read without faults,
// and the installer's write must read back while leaving every other value as it was.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "port/kernel/path_map.h"
#include "tests/fuzz/profile_input.h"

namespace {

std::filesystem::path g_prefix;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string folder = (std::filesystem::temp_directory_path() / "lattice-fuzz-ini-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) abort();
  g_prefix = folder;
  setenv("VEXLA_PREFIX", folder.c_str(), 1);
  port::PathMap::Reset();
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_prefix, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::ProfileRun run = fuzz_input::EditProfile(g_prefix, data, size);
  if (!run.readBack || !run.othersKept) __builtin_trap();
  return 0;
}
