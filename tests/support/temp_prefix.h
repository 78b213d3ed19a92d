// A throw-away machine prefix (VEXLA_PREFIX) for one test, in a temporary folder. Header only:
// the caller links port_kernel, whose path map it resets.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "port/kernel/path_map.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// Points VEXLA_PREFIX at <folder>/prefix while it lives; puts the former value back after.
class ScopedPrefix {
 public:
  explicit ScopedPrefix(const std::filesystem::path& folder) {
    if (const char* old = ::getenv("VEXLA_PREFIX")) old_ = old;
    ::setenv("VEXLA_PREFIX", (folder / "prefix").c_str(), 1);
    port::PathMap::Reset();
  }
  ~ScopedPrefix() {
    if (old_) {
      ::setenv("VEXLA_PREFIX", old_->c_str(), 1);
    } else {
      ::unsetenv("VEXLA_PREFIX");
    }
    port::PathMap::Reset();
  }
  ScopedPrefix(const ScopedPrefix&) = delete;
  ScopedPrefix& operator=(const ScopedPrefix&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testsupport

class TempPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    root_ = dir_.str();
    prefix_.emplace(dir_.path());
  }
  void TearDown() override { prefix_.reset(); }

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

  testsupport::TempDir dir_{"prefix"};
  std::string root_;
  std::optional<testsupport::ScopedPrefix> prefix_;
};
