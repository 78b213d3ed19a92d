// Feeds arbitrary bytes as the user's registry hive: the reader must take any text, its written
// form must read back to itself, and the installer's value must be written and read back over it.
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
  std::string folder = (std::filesystem::temp_directory_path() / "lattice-fuzz-reg-XXXXXX").string();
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
  const fuzz_input::HiveRun run = fuzz_input::EditHive(g_prefix, data, size);
  if (!run.stable || !run.readBack) __builtin_trap();
  return 0;
}
