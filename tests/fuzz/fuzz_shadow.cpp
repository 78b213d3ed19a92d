// Feeds arbitrary settings, window sizes and window regions to the computed shadow: the picture is
// painted into a buffer of exactly its size (the sanitizers catch any step that leaves it) and
// must be premultiplied, no darker than asked and transparent under the parent.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/shadow_input.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("LATTICE_BACKEND", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_input::RunShadowCase(data, size).valid) std::abort();
  return 0;
}
