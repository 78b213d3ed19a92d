// Feeds arbitrary bytes to the markup builder as a skin document, with a paint manager on a
// headless window: resources, window settings, attribute lists and the tree must come through
// without faults or leaks, whatever the markup says.
#include <cstdint>
#include <cstdlib>

#include "port/win32.h"
#include "tests/fuzz/builder_input.h"

namespace {

HWND g_hwnd = NULL;

}  // namespace

// Font look-ups fill fontconfig's and Pango's process-wide caches, which live until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("LATTICE_BACKEND", "headless", 1);
  setenv("LATTICE_MESSAGEBOX_ANSWER", "OK", 1);  // unknown tags must not wait for a click
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.lpszClassName = L"BuilderFuzz";
  ::RegisterClassW(&wc);
  g_hwnd = ::CreateWindowExW(0, L"BuilderFuzz", L"", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL,
                             NULL);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::BuildMarkup(g_hwnd, data, size);
  return 0;
}
