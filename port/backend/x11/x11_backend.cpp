/*
 * Maps each window onto a top-level X window and keeps for it a Surface holding the X id, the
 * visual, a client-side XImage and the placements it has asked for. Present converts the program's
 * pixels into that image, XORs the caret in and uploads the changed rectangle, through MIT-SHM
 * when the server accepts it. Attached surfaces (transparent, with an owner) are stacked here
 * rather than by the window manager: they are override-redirect and are put directly below their
 * owner after each map, raise and restack. Xlib can read events into its own queue during any
 * round trip, so such calls end in Flush or RearmWake, which signal queued_fd_ in the epoll set.
 */
#include "port/backend/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/kernel/utf8.h"
#include "port/win32.h"

namespace port::backend {

// Null opens the display named by the DISPLAY environment variable; failure yields a null backend.
std::unique_ptr<Backend> CreateX11Backend() { return x11::X11Backend::Open(nullptr); }

namespace x11 {
namespace {

// Xlib's default handler ends the process; a stale window id (a window destroyed by the server
// side) must only fail the one request. The last error code is kept for the MIT-SHM probe.
std::atomic<int> g_last_error{0};
// Returning normally lets Xlib carry on. Code that cares resets g_last_error and syncs before it
// checks the value.
int RecordError(Display*, XErrorEvent* error) {
  g_last_error = error->error_code;
  return 0;
}

// Layout of the _MOTIF_WM_HINTS property: five format-32 values.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long input_mode;
  unsigned long status;
};
// Flag telling the window manager that only the decorations field is meant.
constexpr unsigned long kMotifDecorations = 2;

std::string Utf8(const wchar_t* text) {
  if (text == nullptr) return {};
  return port::ToUtf8(text);
}

// X sizes are 16-bit; stay within what the window manager's backing store keeps.
int Width(const RECT& r) { return std::clamp<int>(r.right - r.left, 1, kMaxSurfaceSide); }
// The minimum is 1 because an X window cannot be zero-sized, so an empty RECT still makes a 1x1
// window.
int Height(const RECT& r) { return std::clamp<int>(r.bottom - r.top, 1, kMaxSurfaceSide); }

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask;

// The desktop's scale as desktop toolkits read it: the Xft.dpi resource of the server's resource
// database (set by the desktop's settings daemon or `xrdb`), else GDK_SCALE times 96, else 96.
UINT DesktopDpi(Display* display) {
  // Scans the database line by line for an Xft.dpi entry. For example, "Xft.dpi:\t144" gives 144
  // because strtod skips the tab. An entry that AcceptableDpi rejects lets the scan go on to later
  // lines.
  if (const char* resources = XResourceManagerString(display); resources != nullptr) {
    const std::string text = resources;
    size_t at = 0;
    while (at < text.size()) {
      // The npos returned for a last line without a newline becomes the end of the text.
      const size_t end = std::min(text.find('\n', at), text.size());
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.compare(0, 8, "Xft.dpi:") != 0) continue;
      if (const UINT dpi = AcceptableDpi(std::strtod(line.c_str() + 8, nullptr))) return dpi;
    }
  }
  if (const char* scale = std::getenv("GDK_SCALE"); scale != nullptr && *scale != '\0') {
    // strtol keeps only the integer part, so GDK_SCALE=2 gives 192 and 1.5 gives 96.
    if (const UINT dpi = AcceptableDpi(96.0 * std::strtol(scale, nullptr, 10))) return dpi;
  }
  return 96;
}

}  // namespace

std::unique_ptr<X11Backend> X11Backend::Open(const char* display_name) {
  // Runs once per process, before the first display is opened, as Xlib requires for use from
  // several threads.
  static const bool threads = XInitThreads() != 0;
  (void)threads;
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  std::unique_ptr<X11Backend> backend(new X11Backend(display));
  // A failed Init still destroys the backend, and its destructor closes the display and any fds
  // already made.
  if (!backend->Init()) return nullptr;
  return backend;
}

X11Backend::X11Backend(Display* display) : display_(display) {}

bool X11Backend::Init() {
  // The handler is process-wide and applies to every display in the process.
  XSetErrorHandler(RecordError);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  x_fd_ = ConnectionNumber(display_);
  queued_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wake_fd_ = epoll_create1(EPOLL_CLOEXEC);
  // wake_fd_ is an epoll set over the X socket and queued_fd_, so one fd turns readable both for
  // new socket data and for events Xlib has already buffered.
  if (queued_fd_ < 0 || wake_fd_ < 0) return false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = x_fd_;
  if (epoll_ctl(wake_fd_, EPOLL_CTL_ADD, x_fd_, &ev) != 0) return false;
  ev.data.fd = queued_fd_;
  if (epoll_ctl(wake_fd_, EPOLL_CTL_ADD, queued_fd_, &ev) != 0) return false;

  int major = 0, minor = 0;
  Bool pixmaps = False;
  // Setting LATTICE_X11_NO_SHM to anything forces the plain XPutImage path.
  shm_available_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True &&
                   std::getenv("LATTICE_X11_NO_SHM") == nullptr;
  // Fills argb_ with a 32-bit TrueColor visual when the server has one; layered windows need it
  // for per-pixel alpha.
  have_argb_ = XMatchVisualInfo(display_, screen_, 32, TrueColor, &argb_) != 0;
  // Without fake key releases on auto-repeat, a press of a key already down is a repeat.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);

  wm_protocols_ = Intern("WM_PROTOCOLS");
  wm_delete_ = Intern("WM_DELETE_WINDOW");
  motif_hints_ = Intern("_MOTIF_WM_HINTS");
  net_wm_name_ = Intern("_NET_WM_NAME");
  utf8_string_ = Intern("UTF8_STRING");
  net_window_type_ = Intern("_NET_WM_WINDOW_TYPE");
  type_normal_ = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
  type_utility_ = Intern("_NET_WM_WINDOW_TYPE_UTILITY");
  net_state_ = Intern("_NET_WM_STATE");
  state_above_ = Intern("_NET_WM_STATE_ABOVE");
  state_skip_taskbar_ = Intern("_NET_WM_STATE_SKIP_TASKBAR");
  net_workarea_ = Intern("_NET_WORKAREA");
  net_moveresize_ = Intern("_NET_WM_MOVERESIZE");
  net_active_ = Intern("_NET_ACTIVE_WINDOW");
  net_supported_ = Intern("_NET_SUPPORTED");

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Read once, up to 4096 atoms. Without a manager that sets this list, wm_supported_ stays empty
  // and WmSupports always answers false.
  if (XGetWindowProperty(display_, root_, net_supported_, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success && data != nullptr) {
    if (format == 32) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      wm_supported_.assign(atoms, atoms + count);
    }
    XFree(data);
  }
  return InitClipboard();
}

X11Backend::~X11Backend() {
  // Surfaces and cursors are freed while the display is still open, and XCloseDisplay comes after
  // them.
  for (auto& [hwnd, surface] : surfaces_) FreeSurface(*surface);
  for (auto& [id, cursor] : cursors_) XFreeCursor(display_, cursor);
  if (clip_window_ != 0) XDestroyWindow(display_, clip_window_);
  if (display_ != nullptr) XCloseDisplay(display_);
  if (wake_fd_ >= 0) close(wake_fd_);
  if (queued_fd_ >= 0) close(queued_fd_);
}

bool X11Backend::WmSupports(Atom atom) const {
  return std::find(wm_supported_.begin(), wm_supported_.end(), atom) != wm_supported_.end();
}

X11Backend::Surface* X11Backend::Find(HWND window) {
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

X11Backend::Surface* X11Backend::FindX(Window xid) {
  // The search is linear in the number of surfaces.
  for (auto& [hwnd, surface] : surfaces_) {
    if (surface->xid == xid) return surface.get();
  }
  return nullptr;
}

Window X11Backend::XWindowOf(HWND window) const {
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? 0 : it->second->xid;
}

std::vector<Screen> X11Backend::Screens() {
  Screen screen;
  screen.primary = true;
  // Reports a single screen at the X screen's full size; the work area falls back to that size.
  screen.bounds = {0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  screen.work = screen.bounds;
  screen.dpi = DesktopDpi(display_);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, root_, net_workarea_, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success && data != nullptr) {
    if (format == 32 && count >= 4) {
      auto* v = reinterpret_cast<long*>(data);  // format-32 properties arrive as longs
      // The values are x, y, width and height of the first desktop; for example 0, 0, 1920, 1040
      // gives work {0, 0, 1920, 1040}.
      screen.work = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]),
                     static_cast<LONG>(v[0] + v[2]), static_cast<LONG>(v[1] + v[3])};
    }
    XFree(data);
  }
  // The property read was a round trip, which may have queued events.
  RearmWake();
  return {screen};
}

bool X11Backend::CreateSurface(HWND window, const SurfaceInfo& info) {
  // A window that already has a surface is refused.
  if (Find(window) != nullptr) return false;
  auto s = std::make_unique<Surface>();
  s->hwnd = window;
  s->info = info;
  s->rect = info.rect;
  XSetWindowAttributes attrs{};
  unsigned long mask = CWEventMask | CWBorderPixel | CWBackPixmap;
  attrs.event_mask = kEventMask;
  attrs.border_pixel = 0;
  attrs.background_pixmap = None;  // every pixel comes from Present; no flash of a background
  // A visual that differs from the root's needs its own colormap and a border pixel, or the server
  // refuses the window. Without a 32-bit visual, a layered window falls back to the default visual
  // and gets no per-pixel alpha.
  if (info.layered && have_argb_) {
    s->visual = argb_.visual;
    s->depth = 32;
    s->colormap = XCreateColormap(display_, root_, s->visual, AllocNone);
    attrs.colormap = s->colormap;
    mask |= CWColormap;
  } else {
    s->visual = DefaultVisual(display_, screen_);
    s->depth = DefaultDepth(display_, screen_);
  }
  // An attached surface (a window's shadow) is placed and stacked by us alone: no window manager
  // frames it, so none reports stale placements of it or leaves a frame of it on the screen.
  if (Attached(info)) {
    attrs.override_redirect = True;
    mask |= CWOverrideRedirect;
  }
  // The initial rect counts as a request, so IsOwnPlacement can recognise an answer to it.
  s->requested = {info.rect};
  s->xid = XCreateWindow(display_, root_, info.rect.left, info.rect.top, Width(info.rect),
                         Height(info.rect), 0, s->depth, InputOutput, s->visual, mask, &attrs);
  // On failure only the colormap exists yet, so it is the only thing freed.
  if (s->xid == 0) {
    if (s->colormap != 0) XFreeColormap(display_, s->colormap);
    return false;
  }
  s->gc = XCreateGC(display_, s->xid, 0, nullptr);
  XSetWMProtocols(display_, s->xid, &wm_delete_, 1);
  XClassHint class_hint{const_cast<char*>("vexla"), const_cast<char*>("Vexla")};
  XSetClassHint(display_, s->xid, &class_hint);
  // The reference is taken before the move empties s.
  Surface& ref = *s;
  surfaces_[window] = std::move(s);
  ApplyHints(ref);
  XDefineCursor(display_, ref.xid, CursorFor(ref.cursor_id));
  Flush();
  return true;
}

void X11Backend::ApplyHints(Surface& s) {
  const SurfaceInfo& info = s.info;
  // Only the decorations field is declared valid; it is 1 for a captioned window and 0 otherwise.
  MotifHints motif{kMotifDecorations, 0, info.captioned ? 1UL : 0UL, 0, 0};
  XChangeProperty(display_, s.xid, motif_hints_, motif_hints_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);

  // A window manager keeps a transient above its owner; an attached surface belongs below it, so
  // it is no transient and we keep it in place ourselves (KeepAttachedBelow).
  Window owner = info.owner != nullptr && !IsAttached(s) ? XWindowOf(info.owner) : 0;
  // An owner without a surface gives 0, which also clears any earlier transient hint.
  if (owner != 0) {
    XSetTransientForHint(display_, s.xid, owner);
  } else {
    XDeleteProperty(display_, s.xid, XA_WM_TRANSIENT_FOR);
  }

  Atom type = info.tool ? type_utility_ : type_normal_;
  XChangeProperty(display_, s.xid, net_window_type_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);

  std::vector<Atom> states;
  if (info.topmost) states.push_back(state_above_);
  if (info.tool || IsAttached(s)) states.push_back(state_skip_taskbar_);
  // Before the first map the window manager reads _NET_WM_STATE from the property. Once the window
  // is mapped, each state change has to be requested by a client message to the root.
  if (!s.mapped) {
    XChangeProperty(display_, s.xid, net_state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
  } else {
    SendNetWmState(s, info.topmost, state_above_);
    SendNetWmState(s, info.tool || IsAttached(s), state_skip_taskbar_);
  }

  std::string title = Utf8(info.title);
  XChangeProperty(display_, s.xid, net_wm_name_, utf8_string_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  // The legacy WM_NAME gets the same UTF-8 bytes, for managers that do not read _NET_WM_NAME.
  XStoreName(display_, s.xid, title.c_str());

  XWMHints wm_hints{};
  wm_hints.flags = InputHint;
  // InputHint False asks the window manager never to give this window the focus.
  wm_hints.input = info.no_activate || IsAttached(s) ? False : True;
  XSetWMHints(display_, s.xid, &wm_hints);

  // Our own placement wins over the window manager's.
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize;
  size.x = s.rect.left;
  size.y = s.rect.top;
  size.width = Width(s.rect);
  size.height = Height(s.rect);
  XSetWMNormalHints(display_, s.xid, &size);
  // The input shape is reapplied with every hint update, so a change of transparent takes effect
  // here.
  ApplyInputShape(s);
}

void X11Backend::ApplyInputShape(Surface& s) {
  int event_base = 0, error_base = 0;
  if (!XShapeQueryExtension(display_, &event_base, &error_base)) return;
  if (s.info.layered && s.info.transparent) {
    // Click-through: an empty input region sends the pointer to whatever is below.
    XShapeCombineRectangles(display_, s.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  } else {
    // A None mask resets the input region to the window's whole area.
    XShapeCombineMask(display_, s.xid, ShapeInput, 0, 0, None, ShapeSet);
  }
}

void X11Backend::SendToRoot(Window window, Atom type, const std::array<long, 5>& data) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  std::copy(data.begin(), data.end(), ev.xclient.data.l);
  // Requests go to the root with the masks the window manager selects; the window concerned
  // travels in the event's window field.
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

void X11Backend::SendNetWmState(Surface& s, bool add, Atom state) {
  // The last field names the sender as a normal application.
  SendToRoot(s.xid, net_state_, {add ? 1 : 0, static_cast<long>(state), 0, 1, 0});
}

void X11Backend::FreeSurface(Surface& s) {
  // The image is released before the window is destroyed, and a shared-memory image is detached
  // from the server first.
  ReleaseImage(s);
  if (s.gc != nullptr) XFreeGC(display_, s.gc);
  XDestroyWindow(display_, s.xid);
  if (s.colormap != 0) XFreeColormap(display_, s.colormap);
}

void X11Backend::DestroySurface(HWND window) {
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  FreeSurface(*it->second);
  // Clears pointer_in_, which would otherwise keep a handle that no longer has a surface.
  if (pointer_in_ == window) pointer_in_ = nullptr;
  surfaces_.erase(it);
  Flush();
}

void X11Backend::UpdateSurface(HWND window, const SurfaceInfo& info) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  const bool needs_argb = info.layered && have_argb_;
  // Compares the visual the window has with the one info now needs.
  if (needs_argb != (s->depth == 32 && s->visual == argb_.visual)) {
    // The visual of an X window is fixed: a window that becomes (or stops being) layered is made
    // again with the other visual.
    // NOTE: what was asked, not what the server confirmed: a window manager maps a window some
    // time after the request, and a surface replaced in between would otherwise never appear.
    const bool was_shown = s->shown;
    const int cursor = s->cursor_id;
    DestroySurface(window);
    SurfaceInfo copy = info;
    if (!CreateSurface(window, copy)) return;
    // The fresh Surface does not carry the old cursor id, so it is set again. The new window
    // starts unmapped, so it is shown without activation if the old one was shown.
    SetCursor(window, cursor);
    if (was_shown) ShowSurface(window, true, false);
    return;
  }
  if (Attached(info) != IsAttached(*s)) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = Attached(info) ? True : False;  // from the next map on
    XChangeWindowAttributes(display_, s->xid, CWOverrideRedirect, &attrs);
  }
  s->info = info;
  // The window is not moved here; rect only feeds the size hints that ApplyHints sets.
  s->rect = info.rect;
  ApplyHints(*s);
  Flush();
}

void X11Backend::MoveSurface(HWND window, const RECT& rect) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  // A new size drops the image, and the next Present creates one at the view's size.
  if (Width(rect) != Width(s->rect) || Height(rect) != Height(s->rect)) ReleaseImage(*s);
  s->rect = rect;
  s->info.rect = rect;
  // Only answers about managed windows are read (an attached one moves only when we move it).
  // Bounded: a window manager that never answers must not make the list grow.
  if (!IsAttached(*s)) {
    // With 32 requests outstanding, the oldest is dropped first.
    if (s->requested.size() >= 32) s->requested.erase(s->requested.begin());
    s->requested.push_back(rect);
  }
  XMoveResizeWindow(display_, s->xid, rect.left, rect.top, Width(rect), Height(rect));
  Flush();
}

void X11Backend::ShowSurface(HWND window, bool show, bool activate) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  s->shown = show;
  // An attached surface is never raised; it is mapped and put straight below its owner's frame.
  if (show && IsAttached(*s)) {
    XMapWindow(display_, s->xid);
    if (Surface* owner = Find(s->info.owner)) StackBelow(*s, *owner);
  } else if (show) {
    XMapRaised(display_, s->xid);
    KeepAttachedBelow(*s);
    // Without a window manager the focus can only move once the window is viewable.
    if (activate && !s->info.no_activate) {
      // Until mapped is set, the focus request is kept in focus_on_map.
      if (s->mapped) {
        Activate(window);
      } else {
        s->focus_on_map = true;
      }
    }
  } else {
    // Hiding cancels a pending focus request, so a later map does not take the focus.
    s->focus_on_map = false;
    XUnmapWindow(display_, s->xid);
  }
  Flush();
}

void X11Backend::SetMinimized(HWND window, bool minimized) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  if (minimized) {
    // Restoring maps and raises the window, and its attached surfaces follow it down below.
    XIconifyWindow(display_, s->xid, screen_);
  } else {
    XMapRaised(display_, s->xid);
    KeepAttachedBelow(*s);
  }
  Flush();
}

void X11Backend::Restack(HWND window, HWND above) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  Surface* sibling = above != nullptr ? Find(above) : nullptr;
  // A null above, or one without a surface, raises the window to the top.
  if (sibling == nullptr) {
    XRaiseWindow(display_, s->xid);
  } else {
    StackBelow(*s, *sibling);
  }
  KeepAttachedBelow(*s);
  Flush();
}

bool X11Backend::Attached(const SurfaceInfo& info) { return info.transparent && info.owner != nullptr; }

bool X11Backend::IsAttached(const Surface& s) { return Attached(s.info); }

// Sizes are compared after clamping, so two rects that both clamp to 1x1 count as the same size.
bool X11Backend::SameSize(const RECT& a, const RECT& b) { return Width(a) == Width(b) && Height(a) == Height(b); }

bool X11Backend::SamePlacement(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && SameSize(a, b);
}

bool X11Backend::IsOwnPlacement(Surface& s, const std::function<bool(const RECT&)>& answers) {
  // Finds the first request the predicate accepts, then drops that request and every older one.
  // For example, requests A, B, C with an answer matching B leave only C. With no match the list
  // is left as it is.
  const auto it = std::find_if(s.requested.begin(), s.requested.end(), answers);
  if (it == s.requested.end()) return false;
  s.requested.erase(s.requested.begin(), it + 1);
  return true;
}

Window X11Backend::TopLevelOf(Window window) {
  // Under a reparenting window manager the root's child is the manager's frame of the window.
  for (int depth = 0; depth < 16 && window != 0; ++depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return window;
}

void X11Backend::StackBelow(Surface& s, const Surface& sibling) {
  XWindowChanges changes{};
  changes.stack_mode = Below;
  if (IsAttached(s)) {
    // Managed by nobody: stacked directly against the owner's frame, the root's child.
    changes.sibling = TopLevelOf(sibling.xid);
    // A plain XConfigureWindow works here because configure requests of an override-redirect
    // window are not redirected to the window manager.
    XConfigureWindow(display_, s.xid, CWSibling | CWStackMode, &changes);
    return;
  }
  changes.sibling = sibling.xid;
  // Under a reparenting window manager the two are no siblings; this then asks the manager.
  XReconfigureWMWindow(display_, s.xid, screen_, CWSibling | CWStackMode, &changes);
}

void X11Backend::KeepAttachedBelow(const Surface& owner) {
  // Every attached surface owned by owner is put below it, each one against the owner's frame.
  for (auto& [hwnd, surface] : surfaces_) {
    if (IsAttached(*surface) && surface->info.owner == owner.hwnd) {
      StackBelow(*surface, owner);
    }
  }
}

void X11Backend::Activate(HWND window) {
  Surface* s = Find(window);
  if (s == nullptr) return;
  if (!s->mapped) {
    s->focus_on_map = true;
    return;
  }
  if (WmSupports(net_active_)) {
    SendToRoot(s->xid, net_active_, {1, CurrentTime, 0, 0, 0});  // 1: from an application
  } else {
    // Without that support the focus is set directly. RevertToParent hands the focus to the parent
    // if the window becomes unviewable.
    XSetInputFocus(display_, s->xid, RevertToParent, CurrentTime);
  }
  Flush();
}

void X11Backend::ReleaseImage(Surface& s) {
  if (s.image == nullptr) return;
  if (s.shm_attached) {
    XShmDetach(display_, &s.shm);
    // The sync makes sure the server has detached before the segment is unmapped here.
    XSync(display_, False);
    XDestroyImage(s.image);  // does not free the shared data
    shmdt(s.shm.shmaddr);
    s.shm_attached = false;
  } else {
    XDestroyImage(s.image);  // frees the data we allocated with malloc
  }
  s.image = nullptr;
  s.shm = {};
}

bool X11Backend::EnsureImage(Surface& s, int width, int height) {
  // An image of the right size is reused as it is, caret pixels included.
  if (s.image != nullptr && s.image->width == width && s.image->height == height) return true;
  ReleaseImage(s);
  if (shm_available_) {
    XImage* image = XShmCreateImage(display_, s.visual, s.depth, ZPixmap, nullptr, &s.shm, width,
                                    height);
    if (image != nullptr) {
      // The size uses the bytes_per_line set by XShmCreateImage, so the segment matches the
      // image's row layout.
      s.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height,
                           IPC_CREAT | 0600);
      void* addr = s.shm.shmid >= 0 ? shmat(s.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (addr != reinterpret_cast<void*>(-1)) {
        s.shm.shmaddr = image->data = static_cast<char*>(addr);
        s.shm.readOnly = False;
        // Errors from XShmAttach arrive only after the sync; RecordError stores them in
        // g_last_error.
        g_last_error = 0;
        XShmAttach(display_, &s.shm);
        XSync(display_, False);
        // Marked for removal now: it disappears once both sides detach, even after a crash.
        shmctl(s.shm.shmid, IPC_RMID, nullptr);
        if (g_last_error == 0) {
          s.image = image;
          s.shm_attached = true;
          return true;
        }
        // The server refused: the segment is unmapped here as well, and the IPC_RMID above frees
        // it.
        shmdt(addr);
      } else if (s.shm.shmid >= 0) {
        shmctl(s.shm.shmid, IPC_RMID, nullptr);
      }
      XDestroyImage(image);
      s.shm = {};
      // A server that cannot attach (e.g. a remote display) will not later either.
      shm_available_ = false;
    }
  }
  // Bitmap pad 32 and bytes_per_line 0 let Xlib compute the row length.
  XImage* image = XCreateImage(display_, s.visual, s.depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (image == nullptr) return false;
  // calloc starts the image as zero pixels, so parts never presented stay zero.
  image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), height));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return false;
  }
  s.image = image;
  return true;
}

void X11Backend::Present(HWND window, const RECT& rect, const gdi::PixelView& pixels, BYTE alpha) {
  Surface* s = Find(window);
  if (s == nullptr || pixels.pixels == nullptr) return;
  const int width = pixels.width, height = pixels.height;
  // The rect is clipped to the view, and the view's size, not the window's, sets the image size.
  const int left = std::max<int>(0, rect.left), top = std::max<int>(0, rect.top);
  const int right = std::min<int>(width, rect.right), bottom = std::min<int>(height, rect.bottom);
  if (left >= right || top >= bottom) return;
  XImage* const before = s->image;
  if (!EnsureImage(*s, width, height)) return;
  // A new image holds no inverted caret; the caret shows again with its next blink.
  if (s->image != before) s->caret = RECT{};

  XImage* image = s->image;
  // direct means the image's pixel layout equals the view's 32-bit BGRA words, so rows can be
  // copied unchanged.
  const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                      image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                      image->byte_order == LSBFirst;
  const bool argb = s->depth == 32;
  for (int y = top; y < bottom; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(pixels.pixels) + static_cast<ptrdiff_t>(y) * pixels.stride);
    auto* dst = reinterpret_cast<uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
    // Whole rows are copied when no per-pixel work is needed: always on a visual without alpha,
    // and on the 32-bit one only at full opacity.
    if (direct && (!argb || alpha == 255)) {
      std::memcpy(dst + left, src + left, static_cast<size_t>(right - left) * 4);
      continue;
    }
    for (int x = left; x < right; ++x) {
      uint32_t p = src[x];
      if (argb && alpha != 255) {
        // Premultiplied: every channel scales with the constant opacity.
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          uint32_t c = (p >> shift) & 0xFF;
          // Example: a channel of 200 at alpha 128 becomes (200·128 + 127) / 255 = 100.
          out |= ((c * alpha + 127) / 255) << shift;
        }
        p = out;
      }
      if (direct) {
        dst[x] = p;
      } else {
        // Each 8-bit channel is scaled up to its mask and then masked to its bits, so 255 always
        // yields the whole mask. Alpha is not carried over on this path.
        unsigned long value = ((p >> 16) & 0xFF) * image->red_mask / 255 & image->red_mask;
        value |= ((p >> 8) & 0xFF) * image->green_mask / 255 & image->green_mask;
        value |= (p & 0xFF) * image->blue_mask / 255 & image->blue_mask;
        XPutPixel(image, x, y, value);
      }
    }
  }
  // The caret is reapplied only within the fresh rectangle, where its earlier inversion was
  // overwritten.
  InvertImage(*s, s->caret, {left, top, right, bottom});
  PutImage(*s, {left, top, right, bottom});
}

RECT X11Backend::InvertImage(Surface& s, const RECT& rect, const RECT& clip) {
  if (s.image == nullptr) return RECT{};
  RECT r{std::max({rect.left, clip.left, LONG{0}}), std::max({rect.top, clip.top, LONG{0}}),
         std::min({rect.right, clip.right, static_cast<LONG>(s.image->width)}),
         std::min({rect.bottom, clip.bottom, static_cast<LONG>(s.image->height)})};
  // An empty result tells callers there is nothing to upload.
  if (r.left >= r.right || r.top >= r.bottom) return RECT{};
  // A caret is a few pixels: the generic pixel access serves every image format.
  const unsigned long colours = s.image->red_mask | s.image->green_mask | s.image->blue_mask;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      XPutPixel(s.image, x, y, XGetPixel(s.image, x, y) ^ colours);
    }
  }
  return r;
}

void X11Backend::SetCaret(HWND window, const RECT& rect) {
  Surface* s = Find(window);
  // Without an image, that is before the first Present, the call does nothing and records no
  // caret.
  if (s == nullptr || s->image == nullptr) return;
  const RECT all{0, 0, s->image->width, s->image->height};
  const RECT old = InvertImage(*s, s->caret, all);
  s->caret = rect.right > rect.left && rect.bottom > rect.top ? rect : RECT{};
  const RECT now = InvertImage(*s, s->caret, all);
  // The old and new rectangles are uploaded separately, each only when it is not empty.
  if (old.right > old.left) PutImage(*s, old);
  if (now.right > now.left) PutImage(*s, now);
}

void X11Backend::PutImage(Surface& s, const RECT& rect) {
  // Clipped to the image, so a rect reaching past it uploads only the part that exists.
  const int right = std::min<int>(rect.right, s.image->width);
  const int bottom = std::min<int>(rect.bottom, s.image->height);
  if (rect.left >= right || rect.top >= bottom) return;
  const auto width = static_cast<unsigned>(right - rect.left);
  const auto height = static_cast<unsigned>(bottom - rect.top);
  if (s.shm_attached) {
    XShmPutImage(display_, s.xid, s.gc, s.image, rect.left, rect.top, rect.left, rect.top, width,
                 height, False);
    // The server reads the shared pixels asynchronously; wait before they may change again.
    XSync(display_, False);
    // XSync may have read events into Xlib's queue.
    RearmWake();
  } else {
    XPutImage(display_, s.xid, s.gc, s.image, rect.left, rect.top, rect.left, rect.top, width,
              height);
    Flush();
  }
}

void X11Backend::SetShape(HWND window, const std::vector<RECT>& rects) {
  Surface* s = Find(window);
  int event_base = 0, error_base = 0;
  if (s == nullptr || !XShapeQueryExtension(display_, &event_base, &error_base)) return;
  if (rects.empty()) {
    XShapeCombineMask(display_, s->xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> xrects;
    xrects.reserve(rects.size());
    for (const RECT& r : rects) {
      // Empty or inverted rects are dropped; if all of them are, an empty region is set and the
      // window shows nothing.
      if (r.right <= r.left || r.bottom <= r.top) continue;
      xrects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                        static_cast<unsigned short>(r.right - r.left),
                        static_cast<unsigned short>(r.bottom - r.top)});
    }
    XShapeCombineRectangles(display_, s->xid, ShapeBounding, 0, 0, xrects.data(),
                            static_cast<int>(xrects.size()), ShapeSet, Unsorted);
  }
  Flush();
}

Cursor X11Backend::CursorFor(int cursor_id) {
  // Each id's cursor is made once and kept until the backend is destroyed.
  if (auto it = cursors_.find(cursor_id); it != cursors_.end()) return it->second;
  Cursor cursor = 0;
  if (cursor_id == 0) {
    // Hidden: a cursor made of one transparent pixel.
    char bits = 0;
    Pixmap blank = XCreateBitmapFromData(display_, root_, &bits, 1, 1);
    XColor black{};
    // Using the same zero 1x1 bitmap as source and mask makes the cursor's only pixel transparent.
    cursor = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
  } else {
    unsigned shape = XC_left_ptr;
    switch (cursor_id) {
      case 32513: shape = XC_xterm; break;                // IDC_IBEAM
      case 32514: shape = XC_watch; break;                // IDC_WAIT
      case 32515: shape = XC_crosshair; break;            // IDC_CROSS
      case 32516: shape = XC_center_ptr; break;           // IDC_UPARROW
      case 32642: shape = XC_bottom_right_corner; break;  // IDC_SIZENWSE
      case 32643: shape = XC_bottom_left_corner; break;   // IDC_SIZENESW
      case 32644: shape = XC_sb_h_double_arrow; break;    // IDC_SIZEWE
      case 32645: shape = XC_sb_v_double_arrow; break;    // IDC_SIZENS
      case 32646: shape = XC_fleur; break;                // IDC_SIZEALL
      case 32648: shape = XC_X_cursor; break;             // IDC_NO
      case 32649: shape = XC_hand2; break;                // IDC_HAND
      case 32650: shape = XC_watch; break;                // IDC_APPSTARTING
      case 32651: shape = XC_question_arrow; break;       // IDC_HELP
      // Ids not listed get the left pointer.
      default: break;
    }
    cursor = XCreateFontCursor(display_, shape);
  }
  cursors_[cursor_id] = cursor;
  return cursor;
}

void X11Backend::SetCursor(HWND window, int cursor_id) {
  Surface* s = Find(window);
  // An unchanged id costs no request.
  if (s == nullptr || s->cursor_id == cursor_id) return;
  s->cursor_id = cursor_id;
  XDefineCursor(display_, s->xid, CursorFor(cursor_id));
  Flush();
}

bool X11Backend::BeginSystemMove(HWND window, POINT pt) {
  Surface* s = Find(window);
  // Returns false when the window manager does not advertise _NET_WM_MOVERESIZE, which leaves the
  // move to the caller.
  if (s == nullptr || !WmSupports(net_moveresize_)) return false;
  // The window manager takes the pointer over; our implicit grab from the press must go first.
  XUngrabPointer(display_, CurrentTime);
  // 8: _NET_WM_MOVERESIZE_MOVE; the last field names a normal application as the sender.
  SendToRoot(s->xid, net_moveresize_, {pt.x, pt.y, 8, Button1, 1});
  Flush();
  return true;
}

POINT X11Backend::CursorPos() {
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned mask = 0;
  POINT pt{};
  // On failure, for example when the pointer is on another screen, the result is (0, 0).
  if (XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) {
    pt = {root_x, root_y};
  }
  RearmWake();
  return pt;
}

void X11Backend::SetCursorPos(POINT pt) {
  // Warps to absolute root coordinates, whatever window the pointer is in now.
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, pt.x, pt.y);
  Flush();
}

void X11Backend::Flush() {
  XFlush(display_);
  RearmWake();
}

void X11Backend::RearmWake() {
  // QueuedAlready counts only what Xlib already holds, without reading the socket, so this never
  // blocks. The eventfd then wakes the epoll set even though the socket has nothing new.
  if (XEventsQueued(display_, QueuedAlready) > 0) {
    uint64_t one = 1;
    ssize_t written = write(queued_fd_, &one, sizeof one);
    (void)written;  // a full counter already wakes the poll
  }
}

}  // namespace x11
}  // namespace port::backend
