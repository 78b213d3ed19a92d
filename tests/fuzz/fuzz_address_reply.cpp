// Feeds arbitrary bytes to the download-address reply parser: JSON of any shape, depth and type
// must either give two terminated addresses inside their fixed buffers or leave both untouched.
#include <cstdint>

#include "tests/fuzz/app_reply_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::AddressRun run = fuzz_input::ParseAddress(data, size);
  if (!run.bounded || !run.untouched) __builtin_trap();
  return 0;
}
