// Test harness for the headless backend: injects input at screen coordinates, runs the calling
// thread's message loop until it is idle, takes snapshots and reads the journal.
//
// Use it from the thread that owns the windows under test. Every run has a deadline. It is built
// for tests, benchmarks and developer tools (library port_testing), never into the product.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "port/backend/backend.h"
#include "port/backend/menu_answers.h"
#include "port/user/caret.h"
#include "port/win32.h"

namespace port::backend {
class HeadlessBackend;
}  // namespace port::backend

namespace port::testing {

class Harness {
 public:
  // The headless backend in use, installing it if no window exists yet and another backend was
  // chosen. Null if another backend is already serving windows.
  static backend::HeadlessBackend* Backend();

  // Monitors of the virtual screen, primary first (before windows are created).
  static void SetScreens(const std::vector<backend::Screen>& screens);

  // Input. Times on events advance with the real clock plus AdvanceClock offsets.
  static void MouseMove(int x, int y);
  static void MouseDown(int x, int y, backend::MouseButton button = backend::MouseButton::kLeft);
  static void MouseUp(int x, int y, backend::MouseButton button = backend::MouseButton::kLeft);
  static void Click(int x, int y, backend::MouseButton button = backend::MouseButton::kLeft);
  static void Wheel(int x, int y, int delta);
  static void MouseLeave();
  static void KeyDown(UINT vk, wchar_t ch = 0);
  static void KeyUp(UINT vk);
  static void Key(UINT vk, wchar_t ch = 0);  // down and up
  static void Type(const std::wstring& text);
  // Pretends `ms` milliseconds passed between input events (double-click timing).
  static void AdvanceClock(DWORD ms);
  // Pretends `ms` milliseconds passed for the calling thread's timers, hover tracking and caret
  // blink: what was due within them is due now (run the loop to deliver it). Long simulated
  // spans go in steps no longer than the shortest timer, or its ticks are merged as late ones.
  static void AdvanceTimers(DWORD ms);

  // Resource counts for leak checks: the calling thread's timers, and the process's GDI objects
  // (stock objects aside).
  static size_t LiveTimers();
  static size_t LiveGdiObjects();

  // Runs PeekMessage/TranslateMessage/DispatchMessage until nothing is pending (future timers
  // aside) or `deadline_ms` passed. `filter` may consume a message first (like a framework's
  // translate step). A WM_QUIT is put back and ends the run. True if idle was reached.
  static bool RunUntilIdle(int deadline_ms = 5000,
                           const std::function<bool(MSG&)>& filter = nullptr);
  // Runs the loop (waiting for messages) until `done` returns true or the deadline passes.
  // `done` is checked after each dispatched message, so a condition set by another thread should
  // come with a posted message (WM_NULL will do).
  static bool RunUntil(const std::function<bool()>& done, int deadline_ms = 5000,
                       const std::function<bool(MSG&)>& filter = nullptr);

  // Snapshots: premultiplied BGRA converted to PNG.
  static bool SaveScreenPng(const std::string& path);
  static bool SaveWindowPng(HWND hwnd, const std::string& path);
  static std::vector<uint32_t> ScreenPixels(int* width, int* height);
  static uint32_t ScreenPixel(int x, int y);  // opaque BGRA
  static bool WindowPixels(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);

  // Pins the caret's blink phase for snapshots (process-wide): kShown draws a shown caret all the
  // time, kHidden never, kOff lets it blink again. The calling thread's caret follows at once.
  static void PinCaret(user::CaretPin pin);

  // Queues the answer of the next popup menu tracked in this process (any thread): the entry with
  // command `id`, the entry at `position` (0-based, separators count) or no choice. A grey entry
  // or one that does not exist is not chosen: the menu answers "no choice".
  static void AnswerMenuCommand(UINT id);
  static void AnswerMenuEntry(UINT position);
  static void AnswerMenuCancel();

  // State of the fake desktop.
  static int CursorShape();           // IDC_* id last set
  static bool SurfaceVisible(HWND hwnd);
  static HWND ActiveSurface();

  // The journal named by LATTICE_JOURNAL (empty if unset or missing).
  static std::vector<std::vector<std::wstring>> Journal();
};

}  // namespace port::testing
