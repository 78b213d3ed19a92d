#include "tests/support/temp_dir.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace testsupport {

namespace {

std::filesystem::path MakeUnique(const std::string& tag) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  // create_directory tells a new folder from an existing one, which makes the name ours alone
  // (as mkdtemp does, but on every platform).
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t suffix;
    {
      const std::lock_guard<std::mutex> hold(lock);
      suffix = random();
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(suffix));
    std::filesystem::path candidate = base / ("lattice-" + tag + "-" + text);
    if (std::filesystem::create_directory(candidate, ec)) return candidate;
    if (ec) return {};
  }
  return {};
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
