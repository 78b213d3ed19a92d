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
#include "tests/support/canvas.h"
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

// The shared canvas (top-down), with the colour and alpha of a pixel apart.
class Dib : public ::Canvas {
 public:
  Dib(int width, int height) : ::Canvas(width, height) {}
  bool Ok() const { return ok(); }
  uint32_t* pixels() { return bits(); }
  uint32_t Rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
  uint32_t Alpha(int x, int y) const { return at(x, y) >> 24; }
  void Clear() { Fill(0); }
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
