// Feeds arbitrary bytes to a control as an attribute list (with a style of the same text): the
// list grammar, every attribute value form and the style recursion must come through without
// faults, and the control must still lay out and paint.
#include <cstdint>
#include <cstdlib>

#include "port/win32.h"
#include "tests/fuzz/attribute_list_input.h"

namespace {

HWND g_hwnd = NULL;

}  // namespace

// Font look-ups fill fontconfig's and Pango's process-wide caches, which live until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("LATTICE_BACKEND", "headless", 1);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.lpszClassName = L"AttributeListFuzz";
  ::RegisterClassW(&wc);
  g_hwnd = ::CreateWindowExW(0, L"AttributeListFuzz", L"", WS_POPUP, 0, 0, 100, 100, NULL, NULL,
                             NULL, NULL);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::ApplyAttributeList(g_hwnd, data, size);
  return 0;
}
