// Pictures compared with reviewed ones (golden PNGs). A failing comparison keeps the actual
// picture and writes a diff image beside it, so the difference can be looked at, not only counted.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// 8-bit RGBA, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  unsigned char at(int x, int y, int c) const {
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
};

bool LoadPng(const std::filesystem::path& path, Image* image);
bool SavePng(const std::filesystem::path& path, const Image& image);

// Pixels of `a` whose channels differ from `b` by more than `tolerance`, within the rectangle
// [x0, x1) x [y0, y1) (x1, y1 of -1: the edge of the smaller image); the first is described in
// *first.
int CountBeyond(const Image& a, const Image& b, int tolerance, std::string* first, int x0 = 0,
                int y0 = 0, int x1 = -1, int y1 = -1);

// How far a picture may stray: per channel, and the share of pixels allowed beyond that.
struct Tolerance {
  int channel = 0;
  double share = 0.0;
};

// The size of the larger picture: pixels beyond the tolerance are red, the others a faded grey of
// `want`, and what only one picture covers is magenta.
Image DiffImage(const Image& got, const Image& want, int channelTolerance);

// "" when `got` matches `want` within `tolerance`. Otherwise keeps `got` as <keep>/<name>.png,
// writes the diff as <keep>/<name>.diff.png and returns what differs and where both files are.
std::string CompareWithGolden(const Image& got, const Image& want, Tolerance tolerance,
                              const std::filesystem::path& keep, const std::string& name);

// Where tests keep pictures for a person to look at: <build tree>/test-output/<group>.
std::filesystem::path TestOutputDir(const std::string& group);

}  // namespace testsupport
