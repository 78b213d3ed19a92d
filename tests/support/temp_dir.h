// Temporary folders for tests and benches. Every one is made with a random name under the system's
// temporary directory, so parallel test processes never share one.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A folder removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // False when the folder could not be made; path() is empty then.
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A folder that lives until the program ends normally, for what outlives one test or fixture
// (a vendor-sim's working folder, a bench's files). Empty when it could not be made.
std::string MakeTempDir(const std::string& tag);

}  // namespace testsupport
