// A throw-away prefix directory for one test: VEXLA_PREFIX points at it while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "port/kernel/path_map.h"

class TempPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexla-kernel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VEXLA_PREFIX", (root_ + "/prefix").c_str(), 1);
    port::PathMap::Reset();
  }

  void TearDown() override {
    unsetenv("VEXLA_PREFIX");
    port::PathMap::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Prefix() const { return root_ + "/prefix"; }
  // A scratch directory outside the prefix (reached as Z:\...).
  std::string Scratch() const { return root_; }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  std::string root_;
};
