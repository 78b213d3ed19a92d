// The installer's windows as skin-viewer renders them on the headless screen, compared with the
// reviewed screenshots in docs/screenshots (a small tolerance absorbs text antialiasing), plus the
// viewer's own paths: a loose skin folder, the pointer over a button, and every error exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "viewer_run.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    scratch_ = temp_.path();
  }

  // Renders `args` into a PNG in the scratch folder and loads it.
  void Render(std::vector<std::string> args, Image* image, const std::string& name = "shot") {
    const fs::path png = scratch_ / (name + ".png");
    fs::create_directories(png.parent_path());  // the scaled views live in dpi/
    args.push_back("--png");
    args.push_back(png.string());
    const RunResult run = RunViewer(args, scratch_);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_TRUE(LoadPng(png, image)) << png;
  }

  testsupport::TempDir temp_{"skin-viewer"};
  fs::path scratch_;
};

class ScreenshotTest : public ViewerTest, public ::testing::WithParamInterface<View> {};

TEST_P(ScreenshotTest, MatchesReviewedScreenshot) {
  const View& view = GetParam();
  Image want;
  ASSERT_TRUE(LoadPng(GoldenPath(view.name), &want)) << "missing " << GoldenPath(view.name);
  Image got;
  ASSERT_NO_FATAL_FAILURE(Render(view.args, &got, view.name));
  EXPECT_EQ(CompareWithTolerance(got, want, view.name), "")
      << "refresh with: ninja skin_screenshots (see docs/skin.md)";
}

INSTANTIATE_TEST_SUITE_P(Views, ScreenshotTest, ::testing::ValuesIn(LoadViews()),
                         [](const ::testing::TestParamInfo<View>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-' || c == '/') c = '_';
                           }
                           return name;
                         });

// Every reviewed screenshot has a view that renders it, and every view has its screenshot.
TEST(ScreenshotSet, ViewsAndFilesAgree) {
  std::set<std::string> views;
  for (const View& view : LoadViews()) views.insert(view.name + ".png");
  ASSERT_FALSE(views.empty()) << SKIN_VIEWS_FILE;
  std::set<std::string> files;
  const fs::path root = GoldenPath("x").parent_path();
  for (const fs::path& folder : {root, root / "dpi"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".png")
        files.insert(entry.path().lexically_relative(root).generic_string());
    }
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

// A loose skin folder instead of an archive; the window takes the markup's size.
TEST_F(ViewerTest, LooseSkinFolder) {
  const fs::path skin = scratch_ / "skin";
  fs::create_directories(skin);
  std::ofstream(skin / "Box.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Window size=\"120,80\"><VerticalLayout bkcolor=\"#FF102030\">"
         "<Control height=\"40\" bkcolor=\"#FF00FF00\"/><Control/></VerticalLayout></Window>";
  Image image;
  ASSERT_NO_FATAL_FAILURE(Render({"Box.xml", "--skin", skin.string()}, &image));
  ASSERT_EQ(image.width, 120);
  ASSERT_EQ(image.height, 80);
  EXPECT_EQ(image.at(119, 39, 1), 0xFF);  // the green control on top
  EXPECT_EQ(image.at(119, 40, 1), 0x20);  // the layout's colour below
  EXPECT_EQ(image.at(0, 79, 0), 0x10);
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
}  // namespace viewer_test
