// Feeds arbitrary bytes as the settings file: sections, keys and values must read without faults,
// and the installer's write must read back while leaving every other value as it was.
#include <cstdint>
#include <filesystem>

#include "tests/fuzz/profile_input.h"

namespace {

std::filesystem::path g_prefix;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  g_prefix = fuzz_input::MakeRunPrefix("lattice-fuzz-ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::ProfileRun run = fuzz_input::EditProfile(g_prefix, data, size);
  if (!run.readBack || !run.othersKept) __builtin_trap();
  return 0;
}
