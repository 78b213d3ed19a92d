// The demo window: a 360 x 240 borderless window with a caption bar (drag it to move the window),
// a few shapes and English and Chinese text. Every input message it receives is reported as one
// line of text: "click X Y", "key VK", "char CODE", "move X Y", "close".
#pragma once

#include <functional>
#include <string>

#include "port/win32.h"

namespace demo {

constexpr int kWidth = 360;
constexpr int kHeight = 240;
constexpr int kCaptionHeight = 32;

using Report = std::function<void(const std::string&)>;

// Null on failure. The window posts WM_QUIT when destroyed.
HWND CreateDemoWindow(int x, int y, Report report);

}  // namespace demo
