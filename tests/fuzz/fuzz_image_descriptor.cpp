// Feeds arbitrary bytes to the image descriptor grammar (a descriptor and its override text) and
// draws the result from a known image: parsing, DPI scaling, nine-grid and alignment must stay
// within the surface, whatever the numbers say.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "port/win32.h"
#include "tests/fuzz/render_input.h"

namespace {

std::unique_ptr<Lattice::CPaintManagerUI> g_manager;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("LATTICE_BACKEND", "headless", 1);
  g_manager = std::make_unique<Lattice::CPaintManagerUI>();
  if (!fuzz_input::AddFuzzImage(*g_manager)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::DrawDescriptor(*g_manager, data, size);
  return 0;
}
