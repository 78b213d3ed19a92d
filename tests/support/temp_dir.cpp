#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

namespace {

std::filesystem::path MakeUnique(const std::string& tag) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = (ec ? std::filesystem::path("/tmp") : base) / ("lattice-" + tag + "-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

TempDir::TempDir(const std::string& tag) : path_(MakeUnique(tag)) {}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string MakeTempDir(const std::string& tag) {
  // NOTE: the folders are owned by a function-local static, so they go at normal exit, after
  // every test and bench that used them; a killed process leaves them to the system's cleaning.
  static std::mutex lock;
  static std::vector<std::unique_ptr<TempDir>> dirs;
  auto dir = std::make_unique<TempDir>(tag);
  if (!dir->ok()) return {};
  const std::lock_guard<std::mutex> hold(lock);
  dirs.push_back(std::move(dir));
  return dirs.back()->str();
}

}  // namespace testsupport
