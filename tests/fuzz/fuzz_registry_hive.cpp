// Feeds arbitrary bytes as the user's registry hive: the reader must take any text, its written
// form must read back to itself, and the installer's value must be written and read back over it.
#include <cstdint>
#include <filesystem>

#include "tests/fuzz/profile_input.h"

namespace {

std::filesystem::path g_prefix;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  g_prefix = fuzz_input::MakeRunPrefix("lattice-fuzz-reg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::HiveRun run = fuzz_input::EditHive(g_prefix, data, size);
  if (!run.stable || !run.readBack) __builtin_trap();
  return 0;
}
