// Feeds arbitrary bytes to the IP-lookup reply reader: whatever the reply holds, the IP text must
// keep the usage report a valid JSON object whose "ip" is a string.
#include <cstdint>

#include "tests/fuzz/app_reply_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_input::IpRun run = fuzz_input::ExtractIp(data, size);
  if (!run.bodyIsJson) __builtin_trap();
  return 0;
}
