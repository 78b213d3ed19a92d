// Command line of skin-viewer: which markup to build, with which skin, language and state, and
// whether to show it or save its pixels.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skin_viewer {

enum class BackendChoice { kDefault, kX11, kHeadless };

struct ViewerOptions {
  std::wstring markup;  // "MainFrame.xml", "MsgWnd.xml", ...
  BackendChoice backend = BackendChoice::kDefault;
  bool chinese = false;
  std::wstring page;   // one of kPages, or empty
  std::string skin;    // zip file or folder; empty: the linked archive
  std::string png;     // save here and exit; empty: show until closed
  std::vector<std::pair<std::wstring, std::wstring>> texts;  // --set NAME=TEXT, in order
  int progress = -1;   // 0..100, or -1 for untouched
  std::wstring hover;  // control to put the pointer over
  int scale = 0;       // percent; 0 follows the monitor the window is on
  bool help = false;
};

// The page containers of MainFrame.xml that --page chooses between.
inline constexpr const wchar_t* kPages[] = {L"page_home", L"page_install", L"page_finished",
                                            L"page_fail"};

// Parses argv (UTF-8). False with a one-line reason in *error for a bad command line.
bool ParseViewerOptions(int argc, const char* const* argv, ViewerOptions* out, std::string* error);

// UTF-8 (command line, file names) to wide text.
std::wstring WidenUtf8(std::string_view utf8);

// The --help text.
const char* ViewerUsage();

}  // namespace skin_viewer
