// Process-wide window manager state: the window and class tables, the z-order of top-level
// windows, the mouse and keyboard state, and the bridge to the backend.
//
// Locking: `mu` guards the tables and every Window. The backend lock comes after it (mu, then
// backend); Pump runs with only the backend lock and routes the collected events afterwards.
// Window procedures are never called with either lock held.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "port/backend/backend.h"
#include "port/user/message_queue.h"
#include "port/user/window.h"

namespace port::user {

class WindowManager {
 public:
  static WindowManager& Get();

  std::mutex mu;

  // --- tables (mu held) ---
  std::shared_ptr<Window> Find(HWND hwnd) const;
  // Find, setting ERROR_INVALID_WINDOW_HANDLE when the handle names no window.
  std::shared_ptr<Window> FindOrFail(HWND hwnd) const;
  HWND Insert(std::shared_ptr<Window> window);
  void Erase(HWND hwnd);
  std::shared_ptr<WindowClass> FindClass(LPCWSTR name) const;  // name or atom
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> top_levels;  // top of the z-order first
  // A copy of `top_levels` to walk while window procedures run. Takes mu itself.
  std::vector<HWND> TopLevelsCopy();
  ATOM next_atom = 0xC000;

  // Screen position of a window's top-left corner and of its client area.
  POINT WindowOrigin(const Window& w) const;
  POINT ClientOrigin(const Window& w) const;
  HWND Root(HWND hwnd) const;
  bool IsVisibleChain(const Window& w) const;  // visible with all its parents
  // Topmost visible window (deepest child) under a screen point, or null.
  HWND WindowAt(POINT pt, bool skip_transparent) const;
  HWND TopLevelAt(POINT pt, bool skip_transparent) const;
  void RemoveFromZOrder(HWND hwnd);
  // Places a top-level window directly after `after` (null: on top) respecting topmost bands.
  void PlaceTopLevel(HWND hwnd, HWND after);

  // --- painting (mu held) ---
  void EnsureStore(Window& top);
  gdi::PixelView StoreView(Window& top) const;  // whole window
  void PresentLocked(Window& top, const RECT& window_rect);
  backend::SurfaceInfo SurfaceInfoOf(const Window& top) const;
  void SyncSurfaceLocked(Window& top);  // style/owner/rect to the backend
  void SyncStackLocked();               // the z-order of all surfaces to the backend

  // --- backend ---
  backend::Backend& Backend();
  std::mutex backend_mu;  // after mu
  // Delivers pending backend events to the window queues. Call without mu.
  bool PumpBackend();

  // --- input state ---
  std::atomic<HWND> foreground{nullptr};
  HWND mouse_window = nullptr;  // window under the pointer at the last mouse message (mu)
  HWND capture = nullptr;       // the capture window of whichever thread has one (mu)
  std::atomic<int> cursor_x{0};
  std::atomic<int> cursor_y{0};
  std::array<std::atomic<BYTE>, 256> async_keys{};  // as the hardware sees it
  std::array<std::atomic<BYTE>, 256> sync_keys{};   // as of the last input message taken
  HCURSOR cursor = nullptr;
  int cursor_shown = 0;

 private:
  WindowManager() = default;
  void Route(const backend::Event& event);

  std::unordered_map<HWND, std::shared_ptr<Window>> windows_;
  uintptr_t next_handle_ = 0x10020;
  HWND last_mouse_top_ = nullptr;  // top-level window the last mouse event was routed to
};

// Converts a rectangle from window to screen coordinates.
inline RECT Offset(RECT r, POINT by) {
  r.left += by.x;
  r.right += by.x;
  r.top += by.y;
  r.bottom += by.y;
  return r;
}

// Message helpers used across the files of this area.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
void ActivateWindow(HWND hwnd, int how);  // WA_ACTIVE / WA_CLICKACTIVE; null deactivates
void ActivateOther(HWND leaving);          // after `leaving` was hidden, minimised or destroyed
bool SetWindowPosInternal(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags,
                          bool from_system);
// Turns raw input into a message on the owner thread; false when it produced none.
bool CookInput(MessageQueue& q, const RawInput& raw, MSG* msg);
// MK_* flags of the buttons and modifier keys down as of the last input message taken.
WPARAM MouseKeys();
void FrameInsets(DWORD style, DWORD ex_style, RECT* insets);
void QueryMinMax(HWND hwnd, MINMAXINFO* mmi);
// Adds `rect` (client coordinates; null: all) to the update region and asks the owner thread for a
// WM_PAINT. Lock held.
void InvalidateLocked(Window& w, const RECT* rect, bool erase);
bool IsWindowOnThisThread(HWND hwnd);
void EnsureSystemClasses();
void EnsureBroadcastListener();
void ApplyKeyState(std::array<std::atomic<BYTE>, 256>& keys, const backend::Event& e);

}  // namespace port::user
