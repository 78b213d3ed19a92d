// Where windows appear. The window manager (port/user) keeps every piece of window state itself;
// a backend only shows top-level windows somewhere (an X server, or an in-memory screen) and
// reports what the user did. Each visible top-level window has one native surface.
//
// Threading: the window manager serialises every call into the backend with one lock, so a backend
// needs no locking of its own except for what its harness (another thread) touches. Calls never
// re-enter the window manager: input travels only through Pump().
//
// Coordinates are screen pixels (origin at the primary monitor's top-left corner). Pixels are
// 32-bit premultiplied BGRA (port::gdi::PixelView).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "port/gdi/surface_access.h"
#include "port/include/win_types.h"

namespace port::backend {

// Neither a surface nor the window manager's backing store keeps more than this many pixels a
// side, however large a window claims to be (markup can ask for any size); the rest is not shown.
constexpr LONG kMaxSurfaceSide = 8192;

// One monitor: its full rectangle, the part not covered by task bars/docks, and its resolution in
// dots per inch (96 is 100 %; windows of a per-monitor-aware program scale to it).
struct Screen {
  RECT bounds{};
  RECT work{};
  bool primary = false;
  UINT dpi = 96;
};

// A DPI value a setting names, rounded to whole dots per inch: 48 (50 %) to 480 (500 %); 0 for
// anything else (the caller keeps 96 then). Inline: the X11 backend links nothing of this library.
inline UINT AcceptableDpi(double dpi) {
  if (!(dpi >= 48 && dpi <= 480)) return 0;
  return static_cast<UINT>(dpi + 0.5);
}

// Everything a surface needs to know when it is created or when the window's style changes.
struct SurfaceInfo {
  RECT rect{};           // window rectangle on the screen
  HWND owner = nullptr;  // owner window (transient-for), or null
  bool tool = false;     // WS_EX_TOOLWINDOW: no task bar entry
  bool topmost = false;  // WS_EX_TOPMOST
  bool layered = false;  // WS_EX_LAYERED: pixels carry alpha and are blended over what is below
  bool transparent = false;  // WS_EX_TRANSPARENT (with layered): clicks go to what is below
  bool no_activate = false;  // WS_EX_NOACTIVATE
  bool captioned = false;    // has a native caption (WS_CAPTION); borderless otherwise
  const wchar_t* title = L"";
};

enum class EventType {
  kMouseMove,    // pointer moved (screen position in `pt`)
  kButtonDown,   // `button` pressed
  kButtonUp,     // `button` released
  kWheel,        // `wheel_delta` in WHEEL_DELTA units (120 per notch), `horizontal` for tilt
  kMouseLeave,   // pointer left all of this program's surfaces
  kKeyDown,      // `vk` pressed (auto-repeat sends more kKeyDown with `repeat` set)
  kKeyUp,        // `vk` released
  kFocusIn,      // the system gave the keyboard focus to `window`'s surface
  kFocusOut,     // the surface of `window` lost the keyboard focus to another program
  kExpose,       // `rect` (window coordinates) of `window` must be presented again
  kMoved,        // the system moved or resized the surface (e.g. a window manager drag): `rect`
  kCloseRequest, // the user asked to close `window` (window manager close button)
};

enum class MouseButton { kNone, kLeft, kRight, kMiddle, kX1, kX2 };

struct Event {
  EventType type = EventType::kMouseMove;
  HWND window = nullptr;  // surface the event belongs to; null lets port/user hit-test `pt`
  POINT pt{};             // screen position for pointer events
  MouseButton button = MouseButton::kNone;
  int wheel_delta = 0;
  bool horizontal = false;
  UINT vk = 0;              // VK_* code of key events
  UINT scan = 0;            // hardware scan code (0 if unknown)
  bool extended = false;    // extended key (right Ctrl/Alt, arrows on the cursor block, ...)
  bool repeat = false;      // auto-repeat of a held key
  wchar_t ch = 0;           // character the key produces with the current modifiers, 0 if none
  RECT rect{};              // kExpose: window coordinates; kMoved: new window rectangle (screen)
  DWORD time = 0;           // milliseconds on the GetTickCount clock
};

// Receives input. Called only from inside Backend::Pump, on the pumping thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnEvent(const Event& event) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;

  // Monitors, primary first. Never empty.
  virtual std::vector<Screen> Screens() = 0;

  // Native surface lifetime for a top-level window. Created hidden.
  virtual bool CreateSurface(HWND window, const SurfaceInfo& info) = 0;
  virtual void DestroySurface(HWND window) = 0;
  // Style, owner or title changed (rect is the current one).
  virtual void UpdateSurface(HWND window, const SurfaceInfo& info) = 0;

  virtual void MoveSurface(HWND window, const RECT& rect) = 0;
  virtual void ShowSurface(HWND window, bool show, bool activate) = 0;
  // Minimised windows are hidden by the window manager and shown iconified where the system has
  // such a notion; the default does nothing.
  virtual void SetMinimized(HWND /*window*/, bool /*minimized*/) {}

  // Stacking: `window` goes directly below `above`, or to the top when `above` is null.
  virtual void Restack(HWND window, HWND above) = 0;

  // The system should give `window` the keyboard focus (activation).
  virtual void Activate(HWND window) = 0;

  // Copy `rect` (window coordinates) of the window's pixels to the surface. `pixels` covers the
  // whole window rectangle and is valid only during the call. `alpha` is the constant opacity of
  // the window (255 = opaque). Only surfaces created or updated with `layered` use the pixels' own
  // (premultiplied) alpha; for the others the alpha byte is meaningless and must be ignored.
  virtual void Present(HWND window, const RECT& rect, const gdi::PixelView& pixels,
                       BYTE alpha) = 0;

  // The system caret of `window`: `rect` (window coordinates) is shown inverted over the presented
  // pixels and stays so over later presents, until the next call; an empty rect removes it. A
  // window has at most one caret drawn.
  virtual void SetCaret(HWND window, const RECT& rect) = 0;

  // The visible shape of the window in window coordinates; an empty list means the whole
  // rectangle. Pixels outside are neither shown nor hit.
  virtual void SetShape(HWND window, const std::vector<RECT>& rects) = 0;

  // Cursor shape for `window`: a standard IDC_* id (32512 = arrow, 32513 = I-beam, ...), 0 hides.
  virtual void SetCursor(HWND window, int cursor_id) = 0;

  // A caption drag begins at `pt` with the left button down. Returns true if the system moves the
  // window itself (it then reports kMoved); false lets port/user move it from mouse motion.
  virtual bool BeginSystemMove(HWND /*window*/, POINT /*pt*/) { return false; }

  // Where the pointer is now (screen), as far as the backend knows.
  virtual POINT CursorPos() = 0;
  // Warps the pointer. May be ignored.
  virtual void SetCursorPos(POINT /*pt*/) {}

  // The system clipboard's text. Offer: from now on this program owns the clipboard with `text`
  // (null: owns it with nothing on it) and gives it to other programs that ask, until one of them
  // takes the clipboard. Read: the text on the clipboard, whoever owns it; false when there is
  // none or its owner did not answer in time.
  virtual void OfferClipboardText(const std::wstring* text) = 0;
  virtual bool ReadClipboardText(std::wstring* text) = 0;

  // A descriptor that becomes readable when Pump has something to deliver (-1 if never).
  virtual int EventFd() = 0;
  // Delivers every pending event to the sink without blocking; returns how many.
  virtual int Pump(EventSink& sink) = 0;
};

// The process-wide backend: chosen on first use from LATTICE_BACKEND=x11|headless (default x11
// when $DISPLAY is set and the X11 backend is linked, else headless). Never null.
Backend& Current();

// Replaces the backend (tests; before any window exists). Takes ownership.
void Install(std::unique_ptr<Backend> backend);

// Implemented by the X11 backend (port/backend/x11) and called only when the build links it
// (LATTICE_HAVE_X11), so port_backend never includes X11 headers. Returns null if the display
// cannot be opened; the headless backend is used then.
std::unique_ptr<Backend> CreateX11Backend();

}  // namespace port::backend
