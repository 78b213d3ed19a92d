// A headless window with a paint manager, a vertical root layout, a listener that records
// notifications, named solid-colour images and a 32-bit canvas to paint controls into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "port/win32.h"
#include "ui/controls/layouts.h"
#include "ui/host/paint_manager.h"

namespace Lattice {
namespace testing_widgets {

struct Seen {
  std::wstring type;
  CControlUI* sender;
  WPARAM wParam;
  LPARAM lParam;
};

class Listener : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    seen.push_back({msg.sType.GetData(), msg.pSender, msg.wParam, msg.lParam});
  }
  std::wstring Types() const {
    std::wstring out;
    for (const Seen& s : seen) out += (out.empty() ? L"" : L" ") + s.type;
    return out;
  }
  std::vector<Seen> seen;
};

// A top-down 32-bit DIB section; with a device context to draw into, or handed to an image cache.
class Dib {
 public:
  Dib(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<uint32_t*>(bits);
  }
  ~Dib() {
    if (dc_ != nullptr) {
      ::SelectObject(dc_, old_);
      ::DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  HDC dc() {
    if (dc_ == nullptr) {
      dc_ = ::CreateCompatibleDC(nullptr);
      old_ = ::SelectObject(dc_, bitmap_);
    }
    return dc_;
  }
  // Gives the bitmap away (to an image cache, which deletes it).
  HBITMAP Release() {
    HBITMAP out = bitmap_;
    bitmap_ = nullptr;
    return out;
  }
  bool Ok() { return pixels_ != nullptr && dc() != nullptr; }
  uint32_t* pixels() { return pixels_; }
  uint32_t Rgb(int x, int y) const { return pixels_[y * width_ + x] & 0xFFFFFF; }
  uint32_t Alpha(int x, int y) const { return pixels_[y * width_ + x] >> 24; }
  void Clear() {
    for (int i = 0; i < width_ * height_; ++i) pixels_[i] = 0;
  }

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* pixels_ = nullptr;
};

class WidgetTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  static void SetUpTestSuite() { ::setenv("LATTICE_BACKEND", "headless", 1); }

  void SetUp() override {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"WidgetsTest";
    ::RegisterClassW(&wc);
    hwnd = ::CreateWindowExW(0, L"WidgetsTest", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    manager.Init(hwnd);
    manager.AddNotifier(&listener);
    root = new CVerticalLayoutUI;
  }

  void TearDown() override {
    delete root;
    manager.OnAsyncNotify();
    if (hwnd != nullptr) ::DestroyWindow(hwnd);
  }

  // Adds `control` to the root, attaches the tree and places the control at `rc`.
  template <typename T>
  T* Place(T* control, RECT rc) {
    root->Add(control);
    root->SetManager(&manager, nullptr, true);
    control->SetPos(rc, false);
    return control;
  }

  // Registers an opaque image made of vertical bands of the given colours, each `band` wide.
  void AddBands(LPCTSTR name, std::initializer_list<uint32_t> colours, int band, int height) {
    const int width = band * static_cast<int>(colours.size());
    Dib dib(width, height);
    int i = 0;
    for (uint32_t colour : colours) {
      for (int y = 0; y < height; ++y) {
        for (int x = i * band; x < (i + 1) * band; ++x) dib.pixels()[y * width + x] = colour;
      }
      ++i;
    }
    ASSERT_NE(manager.AddImage(name, dib.Release(), width, height, false), nullptr);
  }

  // Paints `control` onto a cleared canvas.
  void PaintOnCanvas(CControlUI* control) {
    canvas.Clear();
    control->Paint(canvas.dc(), RECT{0, 0, kWidth, kHeight});
  }

  static TEventUI Mouse(int type, int x, int y) {
    TEventUI event;
    event.Type = type;
    event.ptMouse = POINT{x, y};
    return event;
  }

  HWND hwnd = nullptr;
  CPaintManagerUI manager;
  Listener listener;
  CVerticalLayoutUI* root = nullptr;
  Dib canvas{kWidth, kHeight};
};

}  // namespace testing_widgets
}  // namespace Lattice
