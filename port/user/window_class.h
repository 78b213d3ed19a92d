// A registered window class. Classes are process-wide here (Windows scopes them by module; this
// program has one module).
#pragma once

#include <string>

#include "port/win32.h"

namespace port::user {

struct WindowClass {
  ATOM atom = 0;
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menu_name;
  bool system = false;  // built in (tooltips); cannot be unregistered
};

}  // namespace port::user
