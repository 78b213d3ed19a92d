// Feeds arbitrary bytes to the language-file readers (a window's text package and the
// process-wide string table), through the skin folder as a real language file is found.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "port/kernel/path_map.h"
#include "port/win32.h"
#include "tests/fuzz/language_input.h"
#include "ui/host/paint_manager.h"

namespace {

std::filesystem::path g_skin;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string folder = (std::filesystem::temp_directory_path() / "lattice-fuzz-lang-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) abort();
  g_skin = folder;
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_skin, ignored);
  });
  Lattice::CPaintManagerUI::SetResourcePath(port::PathMap::ToWindows(g_skin.string()).c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::LoadLanguage(g_skin, data, size);
  return 0;
}
