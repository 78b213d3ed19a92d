// A skin folder in a temporary directory with the process-wide skin settings pointed at it (and
// put back to no skin afterwards), the machine prefix in the same directory. Header only: the
// caller links lattice_ui.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/temp_prefix.h"
#include "ui/host/paint_manager.h"

namespace testsupport {

class SkinFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    root_ = dir_.path();
    prefix_.emplace(root_);
    std::filesystem::create_directories(root_ / "skin");
    Lattice::CPaintManagerUI::SetResourceZip(L"", false);
    Lattice::CPaintManagerUI::SetResourcePath(Windows(root_ / "skin").c_str());
  }
  void TearDown() override {
    Lattice::CPaintManagerUI::SetResourceZip(L"", false);
    Lattice::CPaintManagerUI::SetResourcePath(L"");
    prefix_.reset();
  }

  static std::wstring Windows(const std::filesystem::path& p) {
    return port::PathMap::ToWindows(p.string());
  }
  // Writes a file below the skin folder (relative name with slashes).
  void Write(const std::string& name, const std::string& bytes) {
    const auto path = root_ / "skin" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  TempDir dir_{"skin"};
  std::filesystem::path root_;
  std::optional<ScopedPrefix> prefix_;
};

}  // namespace testsupport
