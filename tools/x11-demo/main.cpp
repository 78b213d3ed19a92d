// x11-demo [X Y]: shows the demo window and prints what it receives, one line each, until it is
// closed (the window manager's close button, or Escape).
#include <cstdio>
#include <cstdlib>

#include "tools/x11-demo/demo_window.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int x = argc > 2 ? std::atoi(argv[1]) : 100;
  const int y = argc > 2 ? std::atoi(argv[2]) : 80;
  HWND hwnd = demo::CreateDemoWindow(x, y, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
  });
  if (hwnd == nullptr) {
    std::fprintf(stderr, "x11-demo: cannot create the window\n");
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
