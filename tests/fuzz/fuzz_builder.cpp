// Feeds arbitrary bytes to the markup builder as a skin document, with a paint manager on a
// headless window: resources, window settings, attribute lists and the tree must come through
// without faults or leaks, whatever the markup says.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "port/win32.h"
#include "ui/controls/control.h"
#include "ui/core/dialog_builder.h"
#include "ui/host/paint_manager.h"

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
  Lattice::CPaintManagerUI manager;
  manager.Init(g_hwnd);
  Lattice::CDialogBuilder builder;
  if (!builder.GetMarkup()->load_buffer(data, size)) return 0;
  std::unique_ptr<Lattice::CControlUI> root(builder.Create(nullptr, &manager, nullptr, nullptr));
  if (root != nullptr) manager.InitControls(root.get());
  // Shared definitions would pile up across inputs.
  manager.RemoveAllStyle(true);
  manager.RemoveAllDefaultAttributeList(true);
  manager.RemoveAllFonts(true);
  return 0;
}
