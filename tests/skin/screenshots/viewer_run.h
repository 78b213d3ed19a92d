// Shared by the screenshot tests: the views of tools/skin-viewer/views.txt, running the built
// viewer, and comparing pictures with a tolerance for text antialiasing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/image_compare.h"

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

using testsupport::CountBeyond;
using testsupport::Image;
using testsupport::LoadPng;

// The verdict of a golden comparison: empty when `got` matches `want` within the tolerance; on a
// mismatch the actual picture and a diff are kept under test-output/screenshots as <name>.
std::string CompareWithTolerance(const Image& got, const Image& want, const std::string& name);

}  // namespace viewer_test
