// skin-viewer: builds one markup file of the skin into a window, shows it until it is closed or
// saves its pixels as a PNG. See ViewerUsage() for the options.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/backend/backend.h"
#include "port/testing/harness.h"
#include "port/win32.h"
#include "tools/skin-viewer/skin_viewer_wnd.h"
#include "tools/skin-viewer/viewer_options.h"
#include "tools/skin-viewer/window_capture.h"
#include "ui/controls/control.h"
#include "ui/controls/progress.h"
#include "ui/core/lang_manager.h"
#include "ui/core/resources.h"

namespace {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;
using skin_viewer::BackendChoice;
using skin_viewer::CSkinViewerWnd;
using skin_viewer::ViewerOptions;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Messages handled per settling pass before the window counts as never settling.
constexpr int kSettleLimit = 100000;

int Fail(const std::wstring& what) {
  std::fprintf(stderr, "skin-viewer: %ls\n", what.c_str());
  return kExitFailed;
}

// A Linux path as the platform layer's Windows view of it (Z: is the root).
std::wstring WindowsPath(const std::filesystem::path& path) {
  std::wstring out =
      L"Z:" + skin_viewer::WidenUtf8(std::filesystem::absolute(path).lexically_normal().string());
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

// Selects the skin. The archive bytes must stay in place for the whole run.
bool UseSkin(const std::string& path, std::vector<char>* archive, std::wstring* error) {
  if (path.empty()) {
    HRSRC res = ::FindResourceW(NULL, MAKEINTRESOURCEW(130), L"ZIPRES");
    HGLOBAL loaded = res != NULL ? ::LoadResource(NULL, res) : NULL;
    void* data = loaded != NULL ? ::LockResource(loaded) : nullptr;
    const DWORD size = res != NULL ? ::SizeofResource(NULL, res) : 0;
    if (data == nullptr || size == 0) {
      *error = L"no skin archive linked into this program (resource ZIPRES 130)";
      return false;
    }
    CPaintManagerUI::SetResourceZip(data, size);
  } else if (std::filesystem::is_directory(path)) {
    CPaintManagerUI::SetResourcePath(WindowsPath(path).c_str());
    return true;
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error = L"cannot open the skin \"" + skin_viewer::WidenUtf8(path) + L"\"";
      return false;
    }
    archive->assign(std::istreambuf_iterator<char>(in), {});
    if (archive->empty()) {
      *error = L"the skin \"" + skin_viewer::WidenUtf8(path) + L"\" is empty";
      return false;
    }
    CPaintManagerUI::SetResourceZip(archive->data(), static_cast<unsigned>(archive->size()));
  }
  if (CPaintManagerUI::GetResourceZipHandle() == NULL) {
    *error = L"the skin \"" + skin_viewer::WidenUtf8(path) + L"\" is not a zip archive";
    return false;
  }
  return true;
}

// Dispatches until nothing is pending (paints and layout passes included). False if a quit
// message arrived or the window keeps producing work.
bool Settle() {
  MSG msg = {};
  for (int handled = 0; handled < kSettleLimit; ++handled) {
    if (!::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return false;
}

CControlUI* Find(CSkinViewerWnd& wnd, const std::wstring& name, std::wstring* error) {
  CControlUI* control = wnd.Manager().FindControl(name.c_str());
  if (control == nullptr) *error = L"no control named \"" + name + L"\" in this markup";
  return control;
}

// The state the options ask for: page, texts, progress value.
bool ApplyState(CSkinViewerWnd& wnd, const ViewerOptions& options, std::wstring* error) {
  if (!options.page.empty()) {
    if (Find(wnd, options.page, error) == nullptr) return false;
    for (const wchar_t* page : skin_viewer::kPages) {
      if (CControlUI* control = wnd.Manager().FindControl(page)) {
        control->SetVisible(options.page == page);
      }
    }
  }
  for (const auto& [name, text] : options.texts) {
    CControlUI* control = Find(wnd, name, error);
    if (control == nullptr) return false;
    // A language text would win over the text set here (except where it is empty, as for
    // "lb_Percent"); the caller asked for this text, so the language lookup is dropped.
    control->SetResourceID(0);
    control->SetText(text.c_str());
  }
  if (options.progress >= 0) {
    CControlUI* control = Find(wnd, L"pro_Percent", error);
    if (control == nullptr) return false;
    auto* bar = static_cast<Lattice::CProgressUI*>(control->GetInterface(L"Progress"));
    if (bar == nullptr) {
      *error = L"\"pro_Percent\" is not a progress bar";
      return false;
    }
    // As the installer shows download progress: the fore image is cut, not squeezed.
    bar->SetStretchForeImage(false);
    bar->SetValue(options.progress);
  }
  return true;
}

bool Hover(CSkinViewerWnd& wnd, const std::wstring& name, bool headless, std::wstring* error) {
  CControlUI* control = Find(wnd, name, error);
  if (control == nullptr) return false;
  const RECT& rc = control->GetPos();
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  const LPARAM client = MAKELPARAM(pt.x, pt.y);
  ::ClientToScreen(wnd.GetHWND(), &pt);
  if (headless) {
    port::testing::Harness::MouseMove(pt.x, pt.y);
  } else {
    ::SetCursorPos(pt.x, pt.y);
    ::PostMessageW(wnd.GetHWND(), WM_MOUSEMOVE, 0, client);
  }
  return true;
}

int Run(const ViewerOptions& options) {
  // The backend is chosen from the environment when the first window appears.
  bool headless = options.backend == BackendChoice::kHeadless;
  if (options.backend == BackendChoice::kDefault) {
    const char* display = std::getenv("DISPLAY");
    headless = display == nullptr || *display == '\0';
  }
  if (!headless && options.backend == BackendChoice::kX11) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return Fail(L"--backend x11: DISPLAY is not set");
  }
  if (headless && options.png.empty()) {
    std::fprintf(stderr, "skin-viewer: no display to show the window on: give --png FILE\n");
    return kExitUsage;
  }
  ::setenv("LATTICE_BACKEND", headless ? "headless" : "x11", 1);
  // Nobody can answer a message box on the headless screen (the builder shows one per element
  // it cannot create); those elements are listed on stderr instead.
  if (headless) ::setenv("LATTICE_MESSAGEBOX_ANSWER", "ok", 0);
  // Headless, the virtual monitor takes the scale and the window follows it as the installer's
  // would; on a real display the window alone is built at the scale asked for.
  int windowScale = options.scale;
  if (headless && options.scale > 0) {
    ::setenv("LATTICE_HEADLESS_DPI", std::to_string((options.scale * 96 + 50) / 100).c_str(), 1);
    windowScale = 0;
  }
  if (!options.png.empty()) port::testing::Harness::PinCaret(port::user::CaretPin::kHidden);

  CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  std::vector<char> archive;
  std::wstring error;
  if (!UseSkin(options.skin, &archive, &error)) return Fail(error);
  // Built with the Chinese texts and switched afterwards, as the installer starts its window.
  Lattice::CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  Lattice::SkinData markup;
  if (Lattice::ReadSkinFile(options.markup.c_str(), Lattice::kMaxMarkupFileSize, markup) !=
      Lattice::SkinReadStatus::kOk) {
    return Fail(L"no markup file \"" + options.markup + L"\" in the skin");
  }

  int code = 0;
  {
    CSkinViewerWnd wnd(options.markup, windowScale);
    const bool built = wnd.Open();
    for (const std::wstring& tag : wnd.SkippedTags()) {
      std::fprintf(stderr, "skin-viewer: %ls: no control class for <%ls>; left out\n",
                   options.markup.c_str(), tag.c_str());
    }
    if (!built) return Fail(options.markup + L" builds nothing: " + wnd.BuildError());
    // The platform falls back to the headless screen when the X display cannot be opened.
    if (!headless && std::strcmp(port::backend::Current().Name(), "x11") != 0) {
      return Fail(L"cannot open the X display");
    }
    if (!options.chinese) {
      Lattice::CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
      wnd.Manager().GetLangManager()->ReloadLanguage();
      ::InvalidateRect(wnd.GetHWND(), NULL, TRUE);
    }
    if (!ApplyState(wnd, options, &error)) return Fail(error);
    wnd.CenterWindow();
    wnd.ShowWindow(true, true);
    if (!Settle()) return Fail(L"the window did not settle after showing");
    if (!options.hover.empty()) {
      if (!Hover(wnd, options.hover, headless, &error)) return Fail(error);
      if (!Settle()) return Fail(L"the window did not settle after the pointer moved");
    }
    if (!options.png.empty()) {
      if (!skin_viewer::SaveClientPng(wnd.GetHWND(), options.png)) {
        return Fail(L"cannot save \"" + skin_viewer::WidenUtf8(options.png) + L"\"");
      }
      return 0;  // the window goes with wnd
    }
    // Scripts driving the window wait for this line before they look at it.
    std::printf("skin-viewer: showing %ls\n", options.markup.c_str());
    std::fflush(stdout);
    MSG msg = {};
    int got = 0;
    while ((got = ::GetMessageW(&msg, NULL, 0, 0)) > 0) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        wnd.Close();
        continue;
      }
      if (!CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    if (got == 0) code = static_cast<int>(msg.wParam);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  ViewerOptions options;
  std::string error;
  if (!skin_viewer::ParseViewerOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "skin-viewer: %s\n(see skin-viewer --help)\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(skin_viewer::ViewerUsage(), stdout);
    return 0;
  }
  const int code = Run(options);
  CPaintManagerUI::Term();
  return code;
}
