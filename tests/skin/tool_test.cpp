// skin-pack as the build runs it: a skin with a file missing fails the step and leaves no archive
// behind, so a broken skin can never be linked into the installer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

int RunTool(const std::string& command) {
  const int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SkinPackTool, PacksTheSkinAndRefusesAnIncompleteOne) {
  const testsupport::TempDir temp("skin-pack");
  ASSERT_TRUE(temp.ok());
  const fs::path& work = temp.path();
  fs::copy(fs::path(LATTICE_SOURCE_DIR) / "skin", work / "skin", fs::copy_options::recursive);

  const std::string tool = SKIN_PACK_PATH;
  const fs::path good = work / "good.zip";
  EXPECT_EQ(RunTool(tool + " --skin " + (work / "skin").string() + " --out " + good.string()), 0);
  EXPECT_TRUE(fs::exists(good));

  fs::remove(work / "skin" / "Lang" / "English" / "MsgWnd.lng");
  const fs::path bad = work / "bad.zip";
  EXPECT_NE(RunTool(tool + " --skin " + (work / "skin").string() + " --out " + bad.string()), 0);
  EXPECT_FALSE(fs::exists(bad));
  EXPECT_FALSE(fs::exists(bad.string() + ".tmp"));

  EXPECT_NE(RunTool(tool + " --skin"), 0) << "usage error";
}

}  // namespace
