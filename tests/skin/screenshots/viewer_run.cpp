/*
 * Reads the list of views, finds the reviewed screenshot for a view, and runs the built viewer as
 * a child process with stdout and stderr gathered into one log in the scratch folder. Picture
 * comparison goes to the shared golden comparer with this suite's tolerances. RunViewer overwrites
 * viewer.log on every call, so runs that share a scratch folder must not overlap.
 */
#include "viewer_run.h"

#include <fcntl.h>
#include <spawn.h>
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

// Lets gtest print a View parameter as its name followed by each argument, separated by spaces.
void PrintTo(const View& view, std::ostream* os) {
  *os << view.name;
  for (const std::string& arg : view.args) *os << ' ' << arg;
}

// "name arg arg ..." per line; '#' starts a comment line.
std::vector<View> LoadViews() {
  std::vector<View> views;
  // A file that cannot be opened makes the first getline fail, so the result is just an empty
  // list.
  std::ifstream in(SKIN_VIEWS_FILE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    View view;
    // The first word is the name; a line of only spaces leaves it empty and the line is dropped.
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
  // argv points into the strings' own buffers, so `words` must stay alive and unchanged until the
  // spawn returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // fd 1 is opened on the log first and fd 2 is copied from it second, so both streams land in one
  // file in write order.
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
  // exit_code stays -1 when waitpid fails or a signal ends the child; timeout's own exit code
  // shows when it stopped the viewer.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  std::ifstream in(log);
  // The log is read whatever the exit code, so callers can print it on failure.
  result.output.assign(std::istreambuf_iterator<char>(in), {});
  return result;
}

std::string CompareWithTolerance(const Image& got, const Image& want, const std::string& name) {
  return testsupport::CompareWithGolden(got, want, {kChannelTolerance, kMaxBeyondShare},
                                        testsupport::TestOutputDir("screenshots"), name);
}

}  // namespace viewer_test
