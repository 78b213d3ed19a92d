// One language file as the language fuzzer feeds it: the bytes written as Lang\Fuzz\Test.lng in
// the skin folder the process-wide settings point at, then read the way a window reads its texts
// (a package for the markup file "Test.xml", reloaded once) and as the string table. The unit
// tests replay kept inputs through the same function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "port/win32.h"
#include "ui/core/lang_manager.h"

namespace fuzz_input {

struct LanguageRun {
  bool package = false;  // the package for Test.xml exists
  bool table = false;    // the file read as a string table had a "Language" element
};

// skinDir is the folder the skin settings name.
inline LanguageRun LoadLanguage(const std::filesystem::path& skinDir, const uint8_t* data,
                                size_t size) {
  LanguageRun run;
  const std::filesystem::path folder = skinDir / "Lang" / "Fuzz";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "Test.lng", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Lattice::CLangManagerUI::SetLanguage(L"Lang\\Fuzz", L"fz");
  Lattice::CLangManagerUI manager;
  Lattice::CLangPackageUI* package = manager.AddPackage(L"Test.xml");
  manager.ReloadLanguage();
  package = manager.GetPackage(L"Test.xml");
  run.package = package != nullptr;
  // Ids a skin would use, and the extremes the id conversion clamps to.
  for (int id : {0, 1, -1, 2147483647, -2147483647 - 1}) {
    if (package != nullptr) {
      package->GetText(id);
      package->GetToolTip(id);
      package->GetTipValue(id);
    }
    Lattice::CLangManagerUI::GetString(id);
    Lattice::CLangManagerUI::GetStringExtra(id);
  }
  run.table = Lattice::CLangManagerUI::LoadStringTableResource(L"Lang\\Fuzz\\Test.lng") != FALSE;
  Lattice::CLangManagerUI::ReleaseStringTable();
  return run;
}

}  // namespace fuzz_input
