// A skin folder in a temporary directory, packed on demand into archives with Info-ZIP `zip`,
// and the process-wide skin settings pointed at it (restored to loose files afterwards).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/kernel/path_map.h"
#include "ui/host/paint_manager.h"

namespace skin_test {

class SkinFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lattice-skin-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    setenv("VEXLA_PREFIX", (root_ / "prefix").c_str(), 1);
    port::PathMap::Reset();
    std::filesystem::create_directories(root_ / "skin");
    Lattice::CPaintManagerUI::SetResourceZip(L"", false);
    Lattice::CPaintManagerUI::SetResourcePath(Windows(root_ / "skin").c_str());
  }
  void TearDown() override {
    Lattice::CPaintManagerUI::SetResourceZip(L"", false);
    Lattice::CPaintManagerUI::SetResourcePath(L"");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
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
  // Packs the skin folder into root/<name> with extra zip options; returns the bytes.
  std::vector<uint8_t> Pack(const std::string& name, const std::string& options = "") {
    const std::string cmd = "cd '" + (root_ / "skin").string() + "' && zip -q -r " + options +
                            " '" + (root_ / name).string() + "' .";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(root_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Serves the packed skin from memory, as the program does with its resource.
  void UseMemoryArchive(const std::string& options = "", const wchar_t* password = L"") {
    archive_ = Pack("skin.zip", options);
    ASSERT_FALSE(archive_.empty());
    Lattice::CPaintManagerUI::SetResourceZip(archive_.data(),
                                             static_cast<unsigned>(archive_.size()), password);
    ASSERT_NE(Lattice::CPaintManagerUI::GetResourceZipHandle(), nullptr);
  }

  std::filesystem::path root_;
  std::vector<uint8_t> archive_;
};

}  // namespace skin_test
