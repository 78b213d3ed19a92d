// The shared test helpers that other tests' verdicts rest on: temporary folders go away, and a
// failing picture comparison leaves the actual picture and a diff that marks the right pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/image_compare.h"
#include "tests/support/message_deadline.h"
#include "tests/support/temp_dir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Every byte is set to grey, then every fourth byte (alpha) to 255, so the picture is opaque.
Image Solid(int width, int height, unsigned char grey) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width) * height * 4, grey);
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

// Changes only the red channel; green, blue and alpha keep their values.
void Set(Image& image, int x, int y, unsigned char r) {
  image.rgba[(static_cast<size_t>(y) * image.width + x) * 4] = r;
}

// Checks colour only; the diff writes alpha 255 for every pixel anyway.
bool Red(const Image& image, int x, int y) {
  return image.at(x, y, 0) == 255 && image.at(x, y, 1) == 0 && image.at(x, y, 2) == 0;
}

TEST(TempDir, IsMadeEmptyAndGoesWithItsContents) {
  fs::path where;
  {
    const TempDir dir("support");
    ASSERT_TRUE(dir.ok());
    where = dir.path();
    EXPECT_TRUE(fs::is_directory(where));
    EXPECT_TRUE(fs::is_empty(where));
    fs::create_directories(dir / "a" / "b");
    std::ofstream(dir / "a" / "b" / "file") << "x";
    // A second folder with the same prefix, made while the first exists, has to get its own path.
    const TempDir other("support");
    EXPECT_NE(other.path(), where);
  }
  // The path outlives the TempDir, so this checks that its destructor removed the folder together
  // with its nested file.
  EXPECT_FALSE(fs::exists(where));
}

TEST(ImageCompare, AMatchWritesNothing) {
  const TempDir keep("support");
  Image got = Solid(4, 3, 100);
  // A difference of exactly 4 is not beyond a tolerance of 4, because the comparison uses <=.
  Set(got, 1, 1, 104);  // within a tolerance of 4
  EXPECT_EQ(CompareWithGolden(got, Solid(4, 3, 100), {4, 0.0}, keep.path(), "same"), "");
  EXPECT_TRUE(fs::is_empty(keep.path()));
  // Beyond the channel tolerance, but within the share of pixels allowed to be.
  Set(got, 2, 2, 200);
  // One pixel of 12 is beyond; 0.1 * 12 truncates to 1 allowed, so it still matches.
  EXPECT_EQ(CompareWithGolden(got, Solid(4, 3, 100), {4, 0.1}, keep.path(), "same"), "");
  EXPECT_TRUE(fs::is_empty(keep.path()));
}

TEST(ImageCompare, AMismatchKeepsTheActualPictureAndMarksTheDifference) {
  const TempDir keep("support");
  Image got = Solid(4, 3, 100);
  Set(got, 2, 1, 180);
  // 180 - 100 = 80 is far beyond 4, and a share of 0 allows no pixel.
  const std::string verdict = CompareWithGolden(got, Solid(4, 3, 100), {4, 0.0}, keep.path(), "shot");
  EXPECT_NE(verdict.find("1 pixels differ"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("(2,1)"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find((keep / "shot.diff.png").string()), std::string::npos) << verdict;

  Image kept;
  ASSERT_TRUE(LoadPng(keep / "shot.png", &kept));
  EXPECT_EQ(kept.width, 4);
  // Byte-for-byte equality holds because the PNG round trip is lossless.
  EXPECT_EQ(kept.rgba, got.rgba);
  Image diff;
  ASSERT_TRUE(LoadPng(keep / "shot.diff.png", &diff));
  ASSERT_EQ(diff.width, 4);
  ASSERT_EQ(diff.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Red(diff, x, y), x == 2 && y == 1) << x << "," << y;
  }
}

// got is one column wider than want, so only x = 2 lies outside want.
TEST(ImageCompare, ASizeMismatchShowsWhatOnlyOnePictureCovers) {
  const TempDir keep("support");
  const std::string verdict =
      CompareWithGolden(Solid(3, 2, 50), Solid(2, 2, 50), {0, 0.0}, keep.path(), "wide");
  EXPECT_NE(verdict.find("size 3x2, want 2x2"), std::string::npos) << verdict;
  Image diff;
  ASSERT_TRUE(LoadPng(keep / "wide.diff.png", &diff));
  ASSERT_EQ(diff.width, 3);
  const auto magenta = [&](int x, int y) {
    return diff.at(x, y, 0) == 255 && diff.at(x, y, 1) == 0 && diff.at(x, y, 2) == 255;
  };
  EXPECT_TRUE(magenta(2, 0));
  EXPECT_TRUE(magenta(2, 1));
  // (1,1) lies in both pictures and is equal in each, so it is faded grey: neither magenta nor
  // red.
  EXPECT_FALSE(magenta(1, 1));
  EXPECT_FALSE(Red(diff, 1, 1));
}

TEST(MessageDeadline, EndsALoopWaitingForAMessageThatNeverComes) {
  MSG msg{};
  {
    const MessageDeadline deadline(50);
    ASSERT_TRUE(deadline.Armed());
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    EXPECT_TRUE(deadline.Expired());
  }
  // msg outlives the deadline's scope and still holds the message that ended the loop.
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(MessageDeadline::kQuitCode));
}

TEST(MessageDeadline, StaysQuietWhenTheLoopEndsFirst) {
  const MessageDeadline deadline(60000);
  ::PostQuitMessage(1);
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(deadline.Expired());
}

}  // namespace
}  // namespace testsupport
