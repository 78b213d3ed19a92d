// Shared by the screenshot tests: the views of tools/skin-viewer/views.txt, running the built
// viewer, and comparing pictures with a tolerance for text antialiasing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace viewer_test {

// Text edges may differ this much per channel between font library versions...
constexpr int kChannelTolerance = 8;
// ...and this share of the pixels may differ by more.
constexpr double kMaxBeyondShare = 0.005;

struct View {
  std::string name;  // file name in docs/screenshots without ".png"
  std::vector<std::string> args;
};
void PrintTo(const View& view, std::ostream* os);

std::vector<View> LoadViews();
std::filesystem::path GoldenPath(const std::string& name);

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Runs the viewer on the headless screen to its end (at most 60 s), output kept in `scratch`.
RunResult RunViewer(const std::vector<std::string>& args, const std::filesystem::path& scratch);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  unsigned char at(int x, int y, int c) const {
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
};

bool LoadPng(const std::filesystem::path& path, Image* image);

// Pixels of `a` whose channels differ from `b` by more than `tolerance`, within the rectangle
// [x0, x1) x [y0, y1) (x1, y1 of -1: the image's edge); the first is described in *first.
int CountBeyond(const Image& a, const Image& b, int tolerance, std::string* first, int x0 = 0,
                int y0 = 0, int x1 = -1, int y1 = -1);

// The verdict of a golden comparison: empty when `got` matches `want` within the tolerance.
std::string CompareWithTolerance(const Image& got, const Image& want);

}  // namespace viewer_test
