// Drives the rich-text services with arbitrary message sequences (characters, keys, mouse,
// selections, edit messages, undo, clipboard, setting changes, drawing, text queries): nothing
// may fault, leak or leave the selection outside the text.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/richedit_input.h"

// Font look-ups fill fontconfig's and Pango's process-wide caches, which live until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("LATTICE_BACKEND", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz_input::DriveRichEdit(data, size)) std::abort();
  return 0;
}
