// The computed shadow of a window with rounded corners, compared with reviewed pictures kept next
// to this test. The picture is exact arithmetic, so the comparison has no tolerance. A failing
// comparison keeps the actual picture under the build tree; LATTICE_UPDATE_GOLDEN=1 rewrites the
// reviewed ones (look at them before committing).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include "tests/host/shadow/shadow_fixture.h"

namespace Lattice {
namespace {

using namespace shadow_test;
namespace fs = std::filesystem;

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;
};

bool LoadPng(const fs::path& path, Rgba* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (file.empty()) return false;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &out->width,
                                          &out->height, &channels, 4);
  if (pixels == nullptr) return false;
  out->bytes.assign(pixels, pixels + static_cast<size_t>(out->width) * out->height * 4);
  stbi_image_free(pixels);
  return true;
}

// "" when equal, else where they first differ.
std::string Difference(const Rgba& got, const Rgba& want) {
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  int count = 0;
  std::string first;
  for (size_t i = 0; i < got.bytes.size(); i += 4) {
    if (std::equal(&got.bytes[i], &got.bytes[i] + 4, &want.bytes[i])) continue;
    if (count++ == 0) {
      const size_t p = i / 4;
      first = " first at " + std::to_string(p % got.width) + "," + std::to_string(p / got.width);
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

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
  const fs::path actual =
      fs::path(LATTICE_BINARY_DIR) / "test-output/shadow" / (std::string(c.name) + ".png");
  fs::create_directories(actual.parent_path());
  ASSERT_TRUE(Harness::SaveWindowPng(ShadowWnd(), actual.string()));
  if (::getenv("LATTICE_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "rewrote " << golden;
  }
  Rgba want;
  ASSERT_TRUE(LoadPng(golden, &want)) << "missing " << golden;
  Rgba got;
  ASSERT_TRUE(LoadPng(actual, &got));
  const std::string difference = Difference(got, want);
  EXPECT_EQ("", difference) << "actual picture kept at " << actual;
  if (difference.empty()) fs::remove(actual);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowGolden,
    ::testing::Values(GoldenCase{"rounded_main_window", 5, 5, 122, 0xCCCCCC, 0, 0},
                      GoldenCase{"rounded_soft_offset", 6, 12, 200, 0x204080, 2, 3}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lattice
