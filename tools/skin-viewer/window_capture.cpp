/*
 * Copies a window's client area into a top-down 32-bit DIB section through a memory device
 * context, then returns the pixels or writes them to a PNG. CaptureHandles ties every GDI handle
 * to scope, so each early return releases just what was acquired so far.
 */
#include "tools/skin-viewer/window_capture.h"

#include <algorithm>

#include "port/testing/png_writer.h"

namespace skin_viewer {

namespace {

// Releases what CaptureClient takes, on every path.
struct CaptureHandles {
  HWND hwnd = NULL;
  HDC window = NULL;
  HDC memory = NULL;
  HBITMAP bitmap = NULL;
  HGDIOBJ previous = NULL;
  // The previous bitmap is selected back first, because a bitmap still selected into a DC cannot
  // be deleted.
  ~CaptureHandles() {
    if (previous != NULL) ::SelectObject(memory, previous);
    if (bitmap != NULL) ::DeleteObject(bitmap);
    if (memory != NULL) ::DeleteDC(memory);
    if (window != NULL) ::ReleaseDC(hwnd, window);
  }
};

}  // namespace

bool CaptureClient(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height) {
  RECT rc = {};
  if (!::GetClientRect(hwnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return false;
  const int w = rc.right;
  const int h = rc.bottom;
  CaptureHandles handles;
  handles.hwnd = hwnd;
  handles.window = ::GetDC(hwnd);
  if (handles.window == NULL) return false;
  handles.memory = ::CreateCompatibleDC(handles.window);
  if (handles.memory == NULL) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  handles.bitmap = ::CreateDIBSection(handles.memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (handles.bitmap == NULL || bits == nullptr) return false;
  handles.previous = ::SelectObject(handles.memory, handles.bitmap);
  if (!::BitBlt(handles.memory, 0, 0, w, h, handles.window, 0, 0, SRCCOPY)) return false;
  ::GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  // The count is taken in size_t so w*h cannot overflow int; an 800x600 client gives 480000
  // values.
  pixels->assign(first, first + static_cast<size_t>(w) * h);
  *width = w;
  *height = h;
  return true;
}

bool SaveClientPng(HWND hwnd, const std::string& path) {
  std::vector<uint32_t> pixels;
  int w = 0;
  int h = 0;
  return CaptureClient(hwnd, &pixels, &w, &h) && port::testing::WritePng(path, pixels.data(), w, h);
}

}  // namespace skin_viewer
