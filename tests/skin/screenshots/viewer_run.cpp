#define STB_IMAGE_IMPLEMENTATION
#include "viewer_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

extern char** environ;

namespace viewer_test {

namespace fs = std::filesystem;

void PrintTo(const View& view, std::ostream* os) {
  *os << view.name;
  for (const std::string& arg : view.args) *os << ' ' << arg;
}

// "name arg arg ..." per line; '#' starts a comment line.
std::vector<View> LoadViews() {
  std::vector<View> views;
  std::ifstream in(SKIN_VIEWS_FILE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    View view;
    words >> view.name;
    for (std::string word; words >> word;) view.args.push_back(word);
    if (!view.name.empty()) views.push_back(view);
  }
  return views;
}

fs::path GoldenPath(const std::string& name) {
  return fs::path(LATTICE_SOURCE_DIR) / "docs" / "screenshots" / (name + ".png");
}

RunResult RunViewer(const std::vector<std::string>& args, const fs::path& scratch) {
  const std::string log = (scratch / "viewer.log").string();
  std::vector<std::string> words = {"timeout", "60", SKIN_VIEWER_PATH, "--backend", "headless"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  RunResult result;
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.output = "cannot start the viewer";
    return result;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  std::ifstream in(log);
  result.output.assign(std::istreambuf_iterator<char>(in), {});
  return result;
}

bool LoadPng(const fs::path& path, Image* image) {
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(path.c_str(), &image->width, &image->height, &channels, 4), &stbi_image_free);
  if (!pixels) return false;
  image->rgba.assign(pixels.get(),
                     pixels.get() + static_cast<size_t>(image->width) * image->height * 4);
  return true;
}

int CountBeyond(const Image& a, const Image& b, int tolerance, std::string* first, int x0, int y0,
                int x1, int y1) {
  if (x1 < 0) x1 = std::min(a.width, b.width);
  if (y1 < 0) y1 = std::min(a.height, b.height);
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.at(x, y, c) - b.at(x, y, c)));
      if (worst <= tolerance) continue;
      if (count++ == 0 && first != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "(%d,%d) got RGBA %02x%02x%02x%02x want %02x%02x%02x%02x",
                      x, y, a.at(x, y, 0), a.at(x, y, 1), a.at(x, y, 2), a.at(x, y, 3),
                      b.at(x, y, 0), b.at(x, y, 1), b.at(x, y, 2), b.at(x, y, 3));
        *first = text;
      }
    }
  }
  return count;
}

std::string CompareWithTolerance(const Image& got, const Image& want) {
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  std::string first;
  const int beyond = CountBeyond(got, want, kChannelTolerance, &first);
  const int allowed = static_cast<int>(kMaxBeyondShare * got.width * got.height);
  if (beyond <= allowed) return {};
  return std::to_string(beyond) + " pixels differ by more than " +
         std::to_string(kChannelTolerance) + " (allowed " + std::to_string(allowed) +
         "); first at " + first;
}

}  // namespace viewer_test
