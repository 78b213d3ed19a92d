// One markup input as the builder fuzzer feeds it: the bytes loaded as a skin document and built
// with a fresh paint manager on a window. The unit tests replay kept inputs through the same path.
#pragma once

#include <cstddef>
#include <memory>

#include "port/win32.h"
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"

namespace fuzz_input {

struct BuildResult {
  bool loaded = false;       // the bytes parsed as a document
  bool built = false;        // the builder returned a tree
  bool initialised = false;  // the manager took the tree
};

inline BuildResult BuildMarkup(HWND hwnd, const void* data, size_t size) {
  BuildResult result;
  Lattice::CPaintManagerUI manager;
  manager.Init(hwnd);
  Lattice::CDialogBuilder builder;
  if (!builder.GetMarkup()->load_buffer(data, size)) return result;
  result.loaded = true;
  std::unique_ptr<Lattice::CControlUI> root(builder.Create(nullptr, &manager, nullptr, nullptr));
  result.built = root != nullptr;
  if (result.built) result.initialised = manager.InitControls(root.get());
  // Shared definitions would pile up across inputs.
  manager.RemoveAllStyle(true);
  manager.RemoveAllDefaultAttributeList(true);
  manager.RemoveAllFonts(true);
  return result;
}

}  // namespace fuzz_input
