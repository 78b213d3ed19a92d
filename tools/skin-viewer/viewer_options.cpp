/*
 * Turns the command line into ViewerOptions. Each argument not starting with "--" is the markup
 * file, and each "--" option takes the next argument as its value. Values are checked as they are
 * read, and the first bad one ends parsing with a message in *error. Names and texts are widened
 * from UTF-8 with WidenUtf8. ViewerUsage holds the matching help text.
 */
#include "tools/skin-viewer/viewer_options.h"

#include <cstring>
#include <string_view>

#include "port/win32.h"

namespace skin_viewer {

std::wstring WidenUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call asks only for the length in wide characters, and the second converts into a
  // buffer of that size; a conversion that yields 0 gives an empty string.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  }
  return out;
}

namespace {

bool ParseInt(std::string_view text, int* value) {
  // At most nine digits keeps the value below 1,000,000,000, within int range. Signs and spaces
  // are rejected, and leading zeros are accepted ("007" gives 7). Callers check the range.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

}  // namespace

bool ParseViewerOptions(int argc, const char* const* argv, ViewerOptions* out, std::string* error) {
  *out = ViewerOptions{};
  bool have_markup = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // --help ends parsing at once wherever it stands, so no markup is needed then and later
    // arguments go unchecked.
    if (arg == "--help" || arg == "-h") {
      out->help = true;
      return true;
    }
    // A lone "-", or any other argument not starting with "--" apart from "-h", counts as the
    // markup file.
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      if (have_markup) {
        *error = "more than one markup file given (\"" + std::string(arg) + "\")";
        return false;
      }
      out->markup = WidenUtf8(arg);
      have_markup = true;
      continue;
    }
    // Every option below takes a value.
    if (i + 1 >= argc) {
      *error = std::string(arg) + " needs a value";
      return false;
    }
    // The value is taken as it stands, even if it starts with "--": "--png --set" saves to a file
    // named "--set".
    const std::string_view value = argv[++i];
    // A repeated option overwrites the earlier value, except --set, which appends.
    if (arg == "--backend") {
      if (value == "x11") {
        out->backend = BackendChoice::kX11;
      } else if (value == "headless") {
        out->backend = BackendChoice::kHeadless;
      } else {
        *error = "--backend must be x11 or headless, not \"" + std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--lang") {
      if (value != "en" && value != "zh") {
        *error = "--lang must be en or zh, not \"" + std::string(value) + "\"";
        return false;
      }
      out->chinese = value == "zh";
    } else if (arg == "--page") {
      out->page = WidenUtf8(value);
      bool known = false;
      // Only exact matches with a name in kPages pass.
      for (const wchar_t* page : kPages) known = known || out->page == page;
      if (!known) {
        *error = "unknown page \"" + std::string(value) +
                 "\" (page_home, page_install, page_finished or page_fail)";
        return false;
      }
    } else if (arg == "--skin") {
      out->skin = value;
    } else if (arg == "--png") {
      out->png = value;
    } else if (arg == "--set") {
      // Splits at the first '=', so TEXT may hold '=' or be empty: "a=b=c" sets control a to
      // "b=c". An empty NAME is rejected.
      const size_t eq = value.find('=');
      if (eq == std::string_view::npos || eq == 0) {
        *error = "--set wants NAME=TEXT, not \"" + std::string(value) + "\"";
        return false;
      }
      out->texts.emplace_back(WidenUtf8(value.substr(0, eq)), WidenUtf8(value.substr(eq + 1)));
    } else if (arg == "--progress") {
      // ParseInt already refuses negatives, so only the upper bound is checked here.
      if (!ParseInt(value, &out->progress) || out->progress > 100) {
        *error = "--progress wants a number from 0 to 100, not \"" + std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--scale") {
      if (!ParseInt(value, &out->scale) || out->scale < 50 || out->scale > 500) {
        *error = "--scale wants a percentage from 50 to 500, not \"" + std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--hover") {
      out->hover = WidenUtf8(value);
    } else {
      *error = "unknown option " + std::string(arg);
      return false;
    }
  }
  // Checked only after every argument, so the markup may come before or after the options.
  if (!have_markup) {
    *error = "no markup file given (e.g. MainFrame.xml)";
    return false;
  }
  return true;
}

const char* ViewerUsage() {
  return
      "usage: skin-viewer [options] MARKUP\n"
      "\n"
      "Builds MARKUP (\"MainFrame.xml\", \"MsgWnd.xml\", ...) from the skin archive into a\n"
      "borderless window of the size the markup asks for, and shows it until it is closed\n"
      "(Escape, the window's close button, or WM_CLOSE), or saves its pixels as a PNG.\n"
      "Once the shown window is painted it prints \"skin-viewer: showing MARKUP\".\n"
      "\n"
      "options:\n"
      "  --backend x11|headless  where the window appears (default: x11 when DISPLAY is set,\n"
      "                          else headless; headless needs --png)\n"
      "  --lang en|zh            language texts: Lang\\English or Lang\\ChineseSimplified\n"
      "                          (default en); like the installer, the window is built\n"
      "                          with the Chinese texts and then switched and reloaded\n"
      "  --page NAME             show page_home, page_install, page_finished or page_fail\n"
      "                          and hide the other three (MainFrame.xml)\n"
      "  --skin PATH             a skin zip archive or an unpacked skin folder (default: the\n"
      "                          archive linked into this program as ZIPRES 130)\n"
      "  --png FILE              paint once, save the window's pixels to FILE, exit\n"
      "  --set NAME=TEXT         set the text of control NAME (repeatable)\n"
      "  --progress N            set progress bar pro_Percent to N (0-100), drawn as the\n"
      "                          installer draws it (fore image not stretched)\n"
      "  --hover NAME            put the pointer over control NAME before painting\n"
      "  --scale PERCENT         build the window at this scale (50-500; default: the scale\n"
      "                          of the monitor, as the installer does); headless, the\n"
      "                          virtual monitor is given that scale\n"
      "  --help                  this text\n"
      "\n"
      "A PNG never shows a caret: its blink phase would make the pictures differ.\n"
      "\n"
      "exit codes: 0 done; 1 the skin, markup or a named control is missing, or nothing was\n"
      "built; 2 bad command line.\n";
}

}  // namespace skin_viewer
