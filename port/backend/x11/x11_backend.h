// Windows on an X server: one X window per top-level window. Pixels are presented with MIT-SHM
// where the server offers it, plain XPutImage otherwise. Input is read from the X connection and
// translated into backend events by Pump.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "port/backend/backend.h"

namespace port::backend::x11 {

class X11Backend : public Backend {
 public:
  // Null when the display cannot be opened (`display_name` null means $DISPLAY).
  static std::unique_ptr<X11Backend> Open(const char* display_name);
  ~X11Backend() override;

  const char* Name() const override { return "x11"; }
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
  bool BeginSystemMove(HWND window, POINT pt) override;
  POINT CursorPos() override;
  void SetCursorPos(POINT pt) override;
  void OfferClipboardText(const std::wstring* text) override;
  bool ReadClipboardText(std::wstring* text) override;
  int EventFd() override { return wake_fd_; }
  int Pump(EventSink& sink) override;

  // The X window behind a top-level window (tests, screenshots); 0 if none.
  Window XWindowOf(HWND window) const;
  Display* display() const { return display_; }
  bool uses_shm() const { return shm_available_; }

 private:
  struct Surface {
    HWND hwnd = nullptr;
    Window xid = 0;
    Colormap colormap = 0;  // own colormap of an ARGB window
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    SurfaceInfo info{};
    RECT rect{};
    bool mapped = false;  // the server says so (MapNotify); lags behind `shown` under a manager
    bool shown = false;   // asked to be shown and not hidden since
    bool focus_on_map = false;
    int cursor_id = 32512;
    // Presentation buffer: shared memory when available, else a plain heap image. It keeps the
    // last presented pixels, so exposed areas are restored without asking the window again.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shm_attached = false;
    RECT caret{};  // inverted in `image`
    // Placements asked of the server (and the window manager) not yet seen coming back, oldest
    // first. A ConfigureNotify matching one of them is the late answer to a request since
    // superseded, not a move by someone else.
    std::vector<RECT> requested;
    bool reparented = false;  // put in a window manager's frame
  };

  // Position and size as the server keeps them (sizes below one pixel are one pixel).
  static bool SameSize(const RECT& a, const RECT& b);
  static bool SamePlacement(const RECT& a, const RECT& b);
  // True when `answers` one of our own placement requests (consumed with the older ones).
  static bool IsOwnPlacement(Surface& s, const std::function<bool(const RECT&)>& answers);

  explicit X11Backend(Display* display);
  bool Init();
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }
  bool WmSupports(Atom atom) const;

  Surface* Find(HWND window);
  Surface* FindX(Window xid);
  void ApplyHints(Surface& s);
  void ApplyInputShape(Surface& s);
  // A click-through surface with an owner (a window's shadow) stays directly below its owner:
  // wherever the owner is shown, raised or restacked, its attached surfaces follow.
  static bool Attached(const SurfaceInfo& info);
  static bool IsAttached(const Surface& s);
  // The root's child that holds window (itself, or a window manager's frame of it).
  Window TopLevelOf(Window window);
  void StackBelow(Surface& s, const Surface& sibling);
  void KeepAttachedBelow(const Surface& owner);
  bool EnsureImage(Surface& s, int width, int height);
  // Sends `rect` (window coordinates) of the surface's image to the server.
  void PutImage(Surface& s, const RECT& rect);
  void ReleaseImage(Surface& s);
  // Inverts the colours of `rect` clipped to `clip` in the surface's image (window coordinates);
  // returns the part inverted.
  RECT InvertImage(Surface& s, const RECT& rect, const RECT& clip);
  // Frees the X resources of a surface (window, GC, colormap, image).
  void FreeSurface(Surface& s);
  Cursor CursorFor(int cursor_id);
  void SendNetWmState(Surface& s, bool add, Atom state);
  // A client message about `window` to the window manager (through the root window).
  void SendToRoot(Window window, Atom type, const std::array<long, 5>& data);
  // Xlib may read events into its queue while it writes or waits for a reply; such events no
  // longer make the connection readable, so the wake descriptor is armed for them instead.
  void RearmWake();
  void Flush();

  void Translate(const XEvent& ev, EventSink& sink);

  // The CLIPBOARD selection (x11_clipboard.cpp), owned through a window of its own that is never
  // shown, so it outlives every surface.
  bool InitClipboard();
  // Serves other programs' requests and notes a lost ownership; false for other events.
  bool HandleSelectionEvent(const XEvent& ev);
  void AnswerSelectionRequest(const XSelectionRequestEvent& request);

  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  int x_fd_ = -1;
  int wake_fd_ = -1;   // epoll descriptor over the X connection and `queued_fd_`
  int queued_fd_ = -1; // eventfd: events sit in Xlib's queue already
  bool shm_available_ = false;
  XVisualInfo argb_{};
  bool have_argb_ = false;
  std::vector<Atom> wm_supported_;
  std::map<HWND, std::unique_ptr<Surface>> surfaces_;
  std::map<int, Cursor> cursors_;
  std::set<unsigned> keys_down_;
  HWND pointer_in_ = nullptr;

  Atom wm_protocols_ = 0, wm_delete_ = 0, motif_hints_ = 0, net_wm_name_ = 0, utf8_string_ = 0;
  Atom net_window_type_ = 0, type_normal_ = 0, type_utility_ = 0, net_state_ = 0;
  Atom state_above_ = 0, state_skip_taskbar_ = 0, net_workarea_ = 0, net_moveresize_ = 0;
  Atom net_active_ = 0, net_supported_ = 0;

  Window clip_window_ = 0;
  std::optional<std::string> clip_text_;  // UTF-8 we serve while we own CLIPBOARD
  Atom clipboard_ = 0, targets_ = 0, text_plain_ = 0, clip_property_ = 0, incr_ = 0;
};

}  // namespace port::backend::x11
