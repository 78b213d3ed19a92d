// The package folder on a file system that is read-only or runs full: a small tmpfs mounted over
// the folder (needs root; skipped otherwise). Every such attempt ends as a failed download and
// never runs the package, neither a partial one nor an older whole one left in the folder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/install_job.h"
#include "job_fixture.h"
#include "sim_environment.h"

namespace {

using testsupport::FileSize;

constexpr long long kPage = 4096;

// A tmpfs mounted over a folder while it lives; unmounted on every path out of the test.
class ScopedTmpfs {
 public:
  ScopedTmpfs(const std::string& folder, long long bytes) : m_folder(folder) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      m_mounted = true;
    } else {
      m_error = errno;
    }
  }
  ~ScopedTmpfs() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Mounted() const { return m_mounted; }
  std::string Error() const { return std::strerror(m_error); }
  bool MakeReadOnly() {
    return ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  std::string m_folder;
  bool m_mounted = false;
  int m_error = 0;
};

// Writes until the file system refuses; true when it did refuse.
bool FillUp(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string block(kPage, 'x');
  bool full = false;
  for (int i = 0; i < 100000 && !full; ++i) full = std::fwrite(block.data(), 1, block.size(), file) != block.size();
  full = std::fclose(file) != 0 || full;
  return full;
}

class PackageDisk : public SimTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs over the package folder needs root";
    SimTest::SetUp();
  }
};

TEST_F(PackageDisk, FullOrReadOnlyFolderFailsTheDownloadAndRunsNothing) {
  const std::string product = testsupport::BinaryPath("tools/sample-product/sample-product");
  const long long productSize = FileSize(product);
  ASSERT_GT(productSize, 4 * kPage);
  enum class Disk { kReadOnlyOverOldPackage, kFullBefore, kFullMidway, kFullAtTheLastBlock };
  struct Case {
    const char* name;
    Disk disk;
    long long bytes;  // the tmpfs size
  };
  const std::vector<Case> cases = {
      // An older whole package is there but cannot be replaced: it must not run.
      {"read-only", Disk::kReadOnlyOverOldPackage, productSize + 16 * kPage},
      {"full before the transfer", Disk::kFullBefore, 16 * kPage},
      {"full halfway", Disk::kFullMidway, productSize / 2 / kPage * kPage},
      // Every whole block fits and only the last partial one does not: it leaves the stream's
      // buffer when the file is closed, so only the close sees the error. One page more is for
      // the settings file, which the job writes into the same folder first.
      {"full at the last block", Disk::kFullAtTheLastBlock, (productSize / kPage + 1) * kPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.disk == Disk::kFullAtTheLastBlock && productSize % kPage == 0) continue;  // no partial block
    m_prefix = SimEnvironment::FreshPrefix();
    ASSERT_TRUE(Sim().Reset());
    Sim().ClearReports();
    const std::string folder = Linux("drive_c/mervox");
    const std::string package = folder + "/VEXLA_Online.exe";
    std::filesystem::create_directories(folder);
    ScopedTmpfs tmpfs(folder, c.bytes);
    if (!tmpfs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << tmpfs.Error();
    if (c.disk == Disk::kReadOnlyOverOldPackage) {
      ASSERT_TRUE(std::filesystem::copy_file(product, package));
      ASSERT_TRUE(tmpfs.MakeReadOnly());
    } else if (c.disk == Disk::kFullBefore) {
      ASSERT_TRUE(FillUp(folder + "/filler"));
    }

    QueueView view(L"D:\\Apps");
    InstallJob job(&view);
    job.StartInstallThread();
    EXPECT_EQ(view.WaitForPage(), std::optional<bool>(false));
    EXPECT_TRUE(job.WaitForThreads(30000));
    EXPECT_EQ(job.GetOperationCode(), INSTALL_DOWNLOADFAIL);
    // The installer never ran: it would have made the product folder.
    EXPECT_FALSE(std::filesystem::exists(Linux("drive_d/Apps/Vexla for iOS")));
    EXPECT_FALSE(RegistryPath().has_value());
    const auto reports = Sim().Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"INSTALL_DOWNLOADFAIL\""), std::string::npos) << reports[0];
    if (c.disk == Disk::kReadOnlyOverOldPackage) {
      EXPECT_EQ(FileSize(package), productSize);
    } else if (c.disk != Disk::kFullBefore) {
      EXPECT_LT(FileSize(package), productSize);
    }
  }
}

}  // namespace
