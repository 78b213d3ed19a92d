// The state of one window. Every field is guarded by the window manager's lock; window procedures
// are always called without it.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "port/user/update_region.h"
#include "port/user/window_class.h"
#include "port/win32.h"

namespace port::user {

class MessageQueue;

// Pixels of a top-level window (and of its children, drawn at their offsets). The buffer is
// allocated for at least the size of the virtual screen and keeps its address while the window is
// resized within it, because device contexts obtained once with GetDC stay in use for the whole
// life of a window.
struct BackingStore {
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint32_t[], Free> pixels;
  int capacity_width = 0;
  int capacity_height = 0;
  int width = 0;  // current window size
  int height = 0;
};

class Window {
 public:
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<MessageQueue> queue;  // the creating thread's queue
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // top of the z-order first
  RECT rect{};    // window rectangle: screen coordinates, or the parent's client coordinates
  RECT client{};  // client rectangle relative to the window's top-left corner
  RECT normal_rect{};    // rectangle to restore from minimised or maximised
  bool restore_maximized = false;  // minimised from the maximised state
  LONG_PTR user_data = 0;
  LONG_PTR id = 0;  // GWLP_ID / the menu handle of top-level windows
  HINSTANCE instance = nullptr;
  std::wstring text;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  std::vector<BYTE> extra;  // cbWndExtra bytes
  HRGN region = nullptr;    // owned by the window after SetWindowRgn
  std::vector<RECT> shape;  // the region as spans in window coordinates (empty: rectangular)
  BYTE alpha = 255;         // SetLayeredWindowAttributes(LWA_ALPHA) / UpdateLayeredWindow
  COLORREF color_key = 0;
  DWORD layered_flags = 0;
  bool layered_content = false;  // pixels come from UpdateLayeredWindow, not from WM_PAINT
  BackingStore store;            // top-level windows only
  UpdateRegion update;
  bool erase_pending = false;
  HICON icon_big = nullptr;
  HICON icon_small = nullptr;
  bool destroying = false;
  bool has_surface = false;
  bool presented = false;  // shown on its surface at least once (journalled then)
};

}  // namespace port::user
