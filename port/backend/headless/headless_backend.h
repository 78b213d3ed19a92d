// The headless backend: a virtual screen in memory (1920x1080, a 40-pixel task bar at the bottom
// by default, at 96 DPI unless LATTICE_HEADLESS_DPI names another). Every visible top-level window keeps a copy of its presented pixels; the screen
// image is their z-ordered composite, layered windows alpha-blended. Input comes from the test
// harness (port/testing/harness.h), which may run on another thread.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "port/backend/backend.h"

namespace port::backend {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  const char* Name() const override { return "headless"; }
  std::vector<Screen> Screens() override;
  bool CreateSurface(HWND window, const SurfaceInfo& info) override;
  void DestroySurface(HWND window) override;
  void UpdateSurface(HWND window, const SurfaceInfo& info) override;
  void MoveSurface(HWND window, const RECT& rect) override;
  void ShowSurface(HWND window, bool show, bool activate) override;
  void SetMinimized(HWND window, bool minimized) override;
  void Restack(HWND window, HWND above) override;
  void Activate(HWND window) override;
  void Present(HWND window, const RECT& rect, const gdi::PixelView& pixels, BYTE alpha) override;
  void SetCaret(HWND window, const RECT& rect) override;
  void SetShape(HWND window, const std::vector<RECT>& rects) override;
  void SetCursor(HWND window, int cursor_id) override;
  POINT CursorPos() override;
  void SetCursorPos(POINT pt) override;
  void OfferClipboardText(const std::wstring* text) override;
  bool ReadClipboardText(std::wstring* text) override;
  int EventFd() override { return event_fd_; }
  int Pump(EventSink& sink) override;

  // --- harness side (any thread) ---
  void Inject(const Event& event);
  void SetScreens(std::vector<Screen> screens);
  // Composite of the whole virtual screen (straight-alpha-free BGRA, opaque), row-major.
  std::vector<uint32_t> Composite(RECT* bounds);
  // The last presented pixels of one window (premultiplied BGRA). False if it has no surface.
  bool WindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width, int* height);
  bool SurfaceVisible(HWND window);
  int Cursor() const;
  HWND ActiveSurface() const;
  int PresentCount() const;
  // The caret rectangle drawn in the window now (empty when none) and how often carets changed.
  RECT CaretRect(HWND window) const;
  int CaretChanges() const;

  static constexpr uint32_t kDesktopColor = 0xFF2D4F6Eu;

 private:
  struct Surface {
    SurfaceInfo info;
    RECT rect{};
    bool visible = false;
    bool minimized = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    BYTE alpha = 255;
    std::vector<RECT> shape;
    RECT caret{};  // inverted in `pixels`
  };
  void Resize(Surface& s, const RECT& rect);
  // Inverts the colours of `rect` clipped to `clip`, both window coordinates.
  static void Invert(Surface& s, RECT rect, const RECT& clip);

  mutable std::mutex mu_;
  std::map<HWND, Surface> surfaces_;
  std::vector<HWND> order_;  // top first
  std::deque<Event> pending_;
  std::vector<Screen> screens_;
  POINT cursor_{960, 540};
  int cursor_id_ = 32512;
  HWND active_ = nullptr;
  int event_fd_ = -1;
  int presents_ = 0;
  int caret_changes_ = 0;
  std::optional<std::wstring> clipboard_;  // the in-process clipboard
};

std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace port::backend
