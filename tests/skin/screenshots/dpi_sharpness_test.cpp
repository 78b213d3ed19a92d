// The install button as the home page shows it: at 200 % its edges are as hard as at 100 % and
// its shadow is twice as deep, because the window draws the skin's 200 % picture 1:1. A skin
// without the 200 % pictures is the control: the window then stretches the 100 % picture, whose
// unstretched borders keep the 100 % shadow depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "viewer_run.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;

// The longest run of consecutive rows down column x, from y0 to y1, in which each pixel differs
// from the one above by more than the face's gradient does (any colour channel). A hard edge is
// one such step; an edge blended over several rows is two or more in a row.
int LongestStepRun(const Image& img, int x, int y0, int y1) {
  int longest = 0, run = 0;
  for (int y = y0 + 1; y < y1; ++y) {
    int step = 0;
    for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(img.at(x, y, c) - img.at(x, y - 1, c)));
    run = step > 12 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The rows, down column x from y0 to y1, where a pixel differs from the one above by a step.
std::vector<int> StepRows(const Image& img, int x, int y0, int y1) {
  std::vector<int> rows;
  for (int y = y0 + 1; y < y1; ++y) {
    int step = 0;
    for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(img.at(x, y, c) - img.at(x, y - 1, c)));
    if (step > 12) rows.push_back(y);
  }
  return rows;
}

class DpiSharpness : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.ok()); }

  void RenderHome(int scale, const std::string& skin, Image* image) {
    const fs::path png = temp_.path() / ("home-" + std::to_string(scale) + ".png");
    std::vector<std::string> args = {"MainFrame.xml", "--lang", "en", "--page", "page_home",
                                     "--scale", std::to_string(scale), "--png", png.string()};
    if (!skin.empty()) args.insert(args.end(), {"--skin", skin});
    const RunResult run = RunViewer(args, temp_.path());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(LoadPng(png, image)) << png;
    ASSERT_EQ(image->width, 6 * scale);
  }

  // Down the middle of btn_Install (rows 224-264 at 100 %) from below its text through the face's
  // bottom edge, its shadow and into the page: face, shadow and page meet in hard steps.
  static int ButtonBottomSteps(const Image& home, int scale) {
    return LongestStepRun(home, home.width / 2, 256 * scale / 100, 268 * scale / 100);
  }
  // Rows from the face's bottom edge to the shadow's: 2 at 100 %.
  static int ShadowDepth(const Image& home, int scale) {
    const std::vector<int> rows = StepRows(home, home.width / 2, 256 * scale / 100, 268 * scale / 100);
    return rows.size() == 2 ? rows[1] - rows[0] : -1;
  }

  testsupport::TempDir temp_{"dpi-sharpness"};
};

TEST_F(DpiSharpness, InstallButtonEdgesAreAsHardAt200AsAt100) {
  Image at100, at200;
  ASSERT_NO_FATAL_FAILURE(RenderHome(100, "", &at100));
  ASSERT_NO_FATAL_FAILURE(RenderHome(200, "", &at200));
  EXPECT_EQ(ButtonBottomSteps(at100, 100), 1);
  EXPECT_EQ(ButtonBottomSteps(at200, 200), 1);
  EXPECT_EQ(ShadowDepth(at100, 100), 2);
  EXPECT_EQ(ShadowDepth(at200, 200), 4);
}

// A loose copy of the skin without its 200 % pictures makes the window fall back to the 100 % ones:
// the measurement sees the 100 % shadow, so it does tell which picture was drawn.
TEST_F(DpiSharpness, WithoutTheDoubleSizePicturesTheShadowKeepsItsSmallDepth) {
  const fs::path skin = temp_.path() / "skin";
  const std::string pack = std::string(SKIN_PACK_PATH) + " --skin " LATTICE_SOURCE_DIR "/skin --out " +
                           (temp_.path() / "skin.zip").string() + " --images " + skin.string();
  ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
  fs::copy(fs::path(LATTICE_SOURCE_DIR) / "skin", skin,
           fs::copy_options::recursive | fs::copy_options::skip_existing);
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(skin)) {
    if (entry.path().filename().string().find("@200.") != std::string::npos) {
      fs::remove(entry.path());
      ++removed;
    }
  }
  ASSERT_GT(removed, 0);
  Image stretched;
  ASSERT_NO_FATAL_FAILURE(RenderHome(200, skin.string(), &stretched));
  EXPECT_EQ(ShadowDepth(stretched, 200), 2);
}

}  // namespace
}  // namespace viewer_test
