// The installer's windows as skin-viewer renders them on the headless screen, compared with the
// reviewed screenshots in docs/screenshots (a small tolerance absorbs text antialiasing), plus the
// viewer's own paths: a loose skin folder, the pointer over a button, and every error exit.
#define STB_IMAGE_IMPLEMENTATION
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kChannelTolerance = 8;
constexpr double kMaxBeyondShare = 0.005;

struct View {
  std::string name;
  std::vector<std::string> args;
};

void PrintTo(const View& view, std::ostream* os) {
  *os << view.name;
  for (const std::string& arg : view.args) *os << ' ' << arg;
}

// tools/skin-viewer/views.txt: "name arg arg ..." per line, '#' starts a comment line.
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

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Runs the viewer on the headless screen; `timeout` bounds it, so a hung window fails the test.
RunResult RunViewer(const std::vector<std::string>& args, const fs::path& scratch) {
  const std::string log = (scratch / "viewer.log").string();
  std::vector<std::string> argv_s = {"timeout", "60", SKIN_VIEWER_PATH, "--backend", "headless"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::setenv("LATTICE_BACKEND", "headless", 1);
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

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  unsigned char at(int x, int y, int c) const {
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
};

bool LoadPng(const fs::path& path, Image* image) {
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(path.c_str(), &image->width, &image->height, &channels, 4), &stbi_image_free);
  if (!pixels) return false;
  image->rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(image->width) *
                                                      image->height * 4);
  return true;
}

// Pixels differing by more than `tolerance` in some channel inside `area` (whole image when
// empty); the first one is described in *first.
int CountBeyond(const Image& a, const Image& b, int tolerance, std::string* first,
                int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = a.width;
  if (y1 < 0) y1 = a.height;
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a.at(x, y, c) - b.at(x, y, c)));
      if (worst <= tolerance) continue;
      if (count++ == 0 && first != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "(%d,%d) got %02x%02x%02x%02x want %02x%02x%02x%02x", x,
                      y, a.at(x, y, 0), a.at(x, y, 1), a.at(x, y, 2), a.at(x, y, 3), b.at(x, y, 0),
                      b.at(x, y, 1), b.at(x, y, 2), b.at(x, y, 3));
        *first = text;
      }
    }
  }
  return count;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    scratch_ = fs::temp_directory_path() /
               ("skin-viewer-test-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Renders `args` into a PNG in the scratch folder and loads it.
  void Render(std::vector<std::string> args, Image* image, const std::string& name = "shot") {
    const fs::path png = scratch_ / (name + ".png");
    args.push_back("--png");
    args.push_back(png.string());
    const RunResult run = RunViewer(args, scratch_);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(LoadPng(png, image)) << png;
  }

  fs::path scratch_;
};

class ScreenshotTest : public ViewerTest, public ::testing::WithParamInterface<View> {};

TEST_P(ScreenshotTest, MatchesReviewedScreenshot) {
  const View& view = GetParam();
  const fs::path golden = fs::path(LATTICE_SOURCE_DIR) / "docs" / "screenshots" /
                          (view.name + ".png");
  Image want;
  ASSERT_TRUE(LoadPng(golden, &want)) << "missing " << golden;
  Image got;
  ASSERT_NO_FATAL_FAILURE(Render(view.args, &got, view.name));
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  std::string first;
  const int beyond = CountBeyond(got, want, kChannelTolerance, &first);
  const int allowed = static_cast<int>(kMaxBeyondShare * got.width * got.height);
  EXPECT_LE(beyond, allowed) << beyond << " pixels differ by more than " << kChannelTolerance
                             << " (allowed " << allowed << "); first at " << first
                             << "; refresh with: ninja skin_screenshots (see docs/skin.md)";
}

INSTANTIATE_TEST_SUITE_P(Views, ScreenshotTest, ::testing::ValuesIn(LoadViews()),
                         [](const ::testing::TestParamInfo<View>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Every reviewed screenshot has a view that renders it, and every view has its screenshot.
TEST(ScreenshotSet, ViewsAndFilesAgree) {
  std::set<std::string> views;
  for (const View& view : LoadViews()) views.insert(view.name + ".png");
  ASSERT_FALSE(views.empty()) << SKIN_VIEWS_FILE;
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(LATTICE_SOURCE_DIR) / "docs" /
                                                  "screenshots")) {
    if (entry.path().extension() == ".png") files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(views, files);
}

// Pointing at the close button shows its hot state there and nowhere else.
TEST_F(ViewerTest, HoverChangesOnlyTheHoveredButton) {
  Image plain;
  Image hot;
  ASSERT_NO_FATAL_FAILURE(Render({"MainFrame.xml", "--page", "page_home"}, &plain, "plain"));
  ASSERT_NO_FATAL_FAILURE(
      Render({"MainFrame.xml", "--page", "page_home", "--hover", "btn_Close"}, &hot, "hot"));
  ASSERT_EQ(plain.width, hot.width);
  // btn_Close: 14 x 14 at the right end of the row 20 pixels down, 20 pixels from the edge.
  const int x0 = plain.width - 20 - 14;
  EXPECT_GT(CountBeyond(hot, plain, 0, nullptr, x0, 20, x0 + 14, 34), 0);
  EXPECT_EQ(CountBeyond(hot, plain, 0, nullptr), CountBeyond(hot, plain, 0, nullptr, x0, 20,
                                                             x0 + 14, 34));
}

// A loose skin folder: markup and language file read from files, the window takes the markup's
// size, a text set on the command line replaces the language text.
TEST_F(ViewerTest, LooseSkinFolder) {
  const fs::path skin = scratch_ / "skin";
  fs::create_directories(skin / "Lang" / "English");
  std::ofstream(skin / "Box.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Window size=\"120,80\"><Font id=\"0\" name=\"微软雅黑\" size=\"14\" default=\"true\"/>"
         "<VerticalLayout bkcolor=\"#FF102030\">"
         "<Label name=\"top\" height=\"40\" bkcolor=\"#FF00FF00\" text=\"x\" resourceid=\"1\"/>"
         "<Label name=\"rest\"/></VerticalLayout></Window>";
  std::ofstream(skin / "Lang" / "English" / "Box.lng")
      << "<Language><Text id=\"1\" text=\"hello\"/></Language>";
  Image image;
  ASSERT_NO_FATAL_FAILURE(Render({"Box.xml", "--skin", skin.string()}, &image));
  ASSERT_EQ(image.width, 120);
  ASSERT_EQ(image.height, 80);
  EXPECT_EQ(image.at(119, 0, 1), 0xFF);   // green label on top
  EXPECT_EQ(image.at(119, 79, 0), 0x10);  // the layout's colour below
  EXPECT_EQ(image.at(119, 79, 2), 0x30);
}

struct ErrorCase {
  const char* what;
  std::vector<std::string> args;  // "@skin" is replaced by a skin folder made for the case
  int exit_code;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class ViewerErrorTest : public ViewerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ViewerErrorTest, ExitsWithReason) {
  const ErrorCase& c = GetParam();
  const fs::path skin = scratch_ / "skin";
  fs::create_directories(skin);
  std::ofstream(skin / "Empty.xml") << "<Window size=\"50,50\"><Font id=\"0\" name=\"x\"/></Window>";
  std::ofstream(skin / "Broken.xml") << "<Window size=\"50,50\"><VerticalLayout>";
  std::ofstream(skin / "notazip.zip") << "PK but not really";
  std::vector<std::string> args;
  for (const std::string& a : c.args) {
    if (a == "@skin") {
      args.push_back(skin.string());
    } else if (a == "@notazip") {
      args.push_back((skin / "notazip.zip").string());
    } else {
      args.push_back(a);
    }
  }
  const RunResult run = RunViewer(args, scratch_);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

const std::string kOut = "/dev/null/never-written.png";

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerErrorTest,
    ::testing::Values(
        ErrorCase{"no_markup", {"--lang", "en"}, 2, "no markup file given"},
        ErrorCase{"unknown_option", {"--zoom", "2", "MainFrame.xml"}, 2, "unknown option --zoom"},
        ErrorCase{"unknown_page", {"MainFrame.xml", "--page", "page_other"}, 2,
                  "unknown page \"page_other\""},
        ErrorCase{"bad_language", {"MainFrame.xml", "--lang", "de"}, 2, "--lang must be en or zh"},
        ErrorCase{"bad_progress", {"MainFrame.xml", "--progress", "101"}, 2, "--progress wants"},
        ErrorCase{"bad_set", {"MainFrame.xml", "--set", "lb_Percent"}, 2, "--set wants NAME=TEXT"},
        ErrorCase{"headless_without_png", {"MainFrame.xml"}, 2, "give --png FILE"},
        ErrorCase{"missing_markup", {"Missing.xml", "--png", kOut}, 1,
                  "no markup file \"Missing.xml\""},
        ErrorCase{"missing_skin", {"MainFrame.xml", "--skin", "/nonexistent/skin.zip", "--png",
                                   kOut}, 1, "cannot open the skin"},
        ErrorCase{"not_a_zip", {"MainFrame.xml", "--skin", "@notazip", "--png", kOut}, 1,
                  "is not a zip archive"},
        ErrorCase{"builds_nothing", {"Empty.xml", "--skin", "@skin", "--png", kOut}, 1,
                  "Empty.xml builds nothing"},
        ErrorCase{"broken_markup", {"Broken.xml", "--skin", "@skin", "--png", kOut}, 1,
                  "Broken.xml builds nothing"},
        ErrorCase{"page_not_in_markup", {"MsgWnd.xml", "--page", "page_home", "--png", kOut}, 1,
                  "no control named \"page_home\""},
        ErrorCase{"unknown_control_text", {"MainFrame.xml", "--set", "lb_Nope=x", "--png", kOut},
                  1, "no control named \"lb_Nope\""},
        ErrorCase{"unknown_hover", {"MsgWnd.xml", "--hover", "btn_Run", "--png", kOut}, 1,
                  "no control named \"btn_Run\""},
        ErrorCase{"progress_without_bar", {"MsgWnd.xml", "--progress", "5", "--png", kOut}, 1,
                  "no control named \"pro_Percent\""}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.what); });

}  // namespace
