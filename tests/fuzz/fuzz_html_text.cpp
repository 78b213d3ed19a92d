// Feeds arbitrary bytes to the HTML-like text markup, measured and drawn into a small surface with
// every combination of format flags: tags, fonts, colours, links and inline images must keep to
// the surface and to the caller's link arrays, and every walk must end.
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
  const fuzz_input::HtmlRun run = fuzz_input::DrawHtml(*g_manager, data, size);
  if (run.links < 0 || run.links > 4) __builtin_trap();
  return 0;
}
