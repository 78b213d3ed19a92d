// The computed shadow of a window with rounded corners, compared with reviewed pictures kept next
// to this test. The picture is exact arithmetic, so the comparison has no tolerance. A failing
// comparison keeps the actual picture and a diff under test-output/shadow in the build tree;
// LATTICE_UPDATE_GOLDEN=1 rewrites the reviewed ones (look at them before committing).
#include <filesystem>
#include <string>

#include "tests/host/shadow/shadow_fixture.h"
#include "tests/support/image_compare.h"

namespace Lattice {
namespace {

using namespace shadow_test;
namespace fs = std::filesystem;

struct GoldenCase {
  const char* name;
  int size, sharpness, darkness;
  DWORD color;
  int x, y;
};

class ShadowGolden : public ShadowWindow, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ShadowGolden, RoundedWindowMatchesTheReviewedPicture) {
  const GoldenCase& c = GetParam();
  // A 200 x 150 window rounded as a frame window rounds it (corner 16).
  Open(
      [&](CShadowUI& s) {
        s.SetSize(c.size);
        s.SetSharpness(static_cast<unsigned>(c.sharpness));
        s.SetDarkness(static_cast<unsigned>(c.darkness));
        s.SetColor(c.color);
        s.SetPosition(c.x, c.y);
      },
      {100, 100, 300, 250}, true, ::CreateRoundRectRgn(0, 0, 201, 151, 16, 16));

  const fs::path golden =
      fs::path(LATTICE_SOURCE_DIR) / "tests/host/shadow" / (std::string(c.name) + ".png");
  const fs::path actual = testsupport::TestOutputDir("shadow") / (std::string(c.name) + ".now.png");
  fs::create_directories(actual.parent_path());
  ASSERT_TRUE(Harness::SaveWindowPng(ShadowWnd(), actual.string()));
  if (::getenv("LATTICE_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << golden;
  }
  testsupport::Image want;
  ASSERT_TRUE(testsupport::LoadPng(golden, &want)) << "missing " << golden;
  testsupport::Image got;
  ASSERT_TRUE(testsupport::LoadPng(actual, &got));
  fs::remove(actual);
  EXPECT_EQ("", testsupport::CompareWithGolden(got, want, {}, actual.parent_path(), c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowGolden,
    ::testing::Values(GoldenCase{"rounded_main_window", 5, 5, 122, 0xCCCCCC, 0, 0},
                      GoldenCase{"rounded_soft_offset", 6, 12, 200, 0x204080, 2, 3}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lattice
