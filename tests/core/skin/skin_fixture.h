// The shared skin folder, packed on demand into archives with Info-ZIP `zip`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/skin_folder.h"
#include "ui/host/paint_manager.h"

namespace skin_test {

class SkinFixture : public testsupport::SkinFolderTest {
 protected:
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

  std::vector<uint8_t> archive_;
};

}  // namespace skin_test
