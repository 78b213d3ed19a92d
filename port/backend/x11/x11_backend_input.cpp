// Input: X events read from the connection become backend events.
#include <time.h>
#include <unistd.h>

#include "port/backend/x11/x11_backend.h"
#include "port/backend/x11/x11_keymap.h"

namespace port::backend::x11 {
namespace {

// Milliseconds on the monotonic clock, the clock GetTickCount counts.
DWORD NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

}  // namespace

int X11Backend::Pump(EventSink& sink) {
  uint64_t counter = 0;
  ssize_t got = read(queued_fd_, &counter, sizeof counter);
  (void)got;  // EAGAIN when nothing was flagged
  int delivered = 0;
  while (XPending(display_) > 0) {
    XEvent ev;
    XNextEvent(display_, &ev);
    Translate(ev, sink);
    ++delivered;
  }
  return delivered;
}

void X11Backend::Translate(const XEvent& ev, EventSink& sink) {
  if (HandleSelectionEvent(ev)) return;
  Surface* s = FindX(ev.xany.window);
  if (s == nullptr) return;
  Event out;
  out.window = s->hwnd;
  out.time = NowMs();
  switch (ev.type) {
    case ButtonPress:
    case ButtonRelease: {
      const bool down = ev.type == ButtonPress;
      out.pt = {ev.xbutton.x_root, ev.xbutton.y_root};
      switch (ev.xbutton.button) {
        case Button1: out.button = MouseButton::kLeft; break;
        case Button2: out.button = MouseButton::kMiddle; break;
        case Button3: out.button = MouseButton::kRight; break;
        case 8: out.button = MouseButton::kX1; break;
        case 9: out.button = MouseButton::kX2; break;
        case Button4: case Button5: case 6: case 7:
          // The wheel is a pair of button clicks per notch; the press carries the notch.
          if (!down) return;
          out.type = EventType::kWheel;
          out.horizontal = ev.xbutton.button >= 6;
          out.wheel_delta = (ev.xbutton.button == Button4 || ev.xbutton.button == 7) ? 120 : -120;
          sink.OnEvent(out);
          return;
        default: return;
      }
      out.type = down ? EventType::kButtonDown : EventType::kButtonUp;
      sink.OnEvent(out);
      return;
    }
    case MotionNotify: {
      // Only the latest position of a burst matters.
      XEvent latest = ev;
      while (XCheckTypedWindowEvent(display_, ev.xany.window, MotionNotify, &latest)) {
      }
      out.type = EventType::kMouseMove;
      out.pt = {latest.xmotion.x_root, latest.xmotion.y_root};
      sink.OnEvent(out);
      return;
    }
    case EnterNotify:
      pointer_in_ = s->hwnd;
      out.type = EventType::kMouseMove;
      out.pt = {ev.xcrossing.x_root, ev.xcrossing.y_root};
      sink.OnEvent(out);
      return;
    case LeaveNotify: {
      if (ev.xcrossing.mode != NotifyNormal || ev.xcrossing.detail == NotifyInferior) return;
      // Moving straight into another of our windows is no leave of the program.
      if (XPending(display_) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type == EnterNotify && FindX(next.xany.window) != nullptr) return;
      }
      pointer_in_ = nullptr;
      out.type = EventType::kMouseLeave;
      out.pt = {ev.xcrossing.x_root, ev.xcrossing.y_root};
      sink.OnEvent(out);
      return;
    }
    case KeyPress:
    case KeyRelease: {
      XKeyEvent key = ev.xkey;
      const VirtualKey vk = VirtualKeyFromKeysym(XLookupKeysym(&key, 0));
      out.vk = vk.vk;
      out.extended = vk.extended;
      out.scan = key.keycode >= 8 ? key.keycode - 8 : 0;  // evdev codes are scan codes + 8
      if (ev.type == KeyPress) {
        out.type = EventType::kKeyDown;
        out.repeat = !keys_down_.insert(key.keycode).second;
        // The character follows the current layout and modifiers.
        char buffer[16] = {};
        KeySym keysym = 0;
        int n = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        const auto first = static_cast<unsigned char>(buffer[0]);
        if (n == 1 && (first < 0x20 || first == 0x7F)) {
          out.ch = first;  // control characters (Ctrl+letter, Enter, Tab, Escape, Backspace)
        } else {
          out.ch = CharFromKeysym(keysym);
        }
      } else {
        out.type = EventType::kKeyUp;
        keys_down_.erase(key.keycode);
      }
      sink.OnEvent(out);
      return;
    }
    case FocusIn:
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
      if (ev.xfocus.detail == NotifyPointer) return;
      KeepAttachedBelow(*s);  // an activated window is raised by its window manager
      out.type = EventType::kFocusIn;
      sink.OnEvent(out);
      return;
    case FocusOut:
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
      keys_down_.clear();
      out.type = EventType::kFocusOut;
      sink.OnEvent(out);
      return;
    case Expose:
      // Pixels presented before the window was mapped (or covered since) are put back at once.
      if (s->image != nullptr) {
        PutImage(*s, {ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                      ev.xexpose.y + ev.xexpose.height});
      }
      out.type = EventType::kExpose;
      out.rect = {ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                  ev.xexpose.y + ev.xexpose.height};
      sink.OnEvent(out);
      return;
    case ConfigureNotify: {
      // An attached surface moves only when we move it.
      if (IsAttached(*s)) return;
      // A real event of a window in a manager's frame gives its place in the frame: only its size
      // is the event's own, and the root position is asked for. Synthetic events (the manager's)
      // and those of a window directly on the root give root coordinates.
      const bool framed = !ev.xconfigure.send_event && s->reparented;
      int x = ev.xconfigure.x, y = ev.xconfigure.y;
      Window child = 0;
      if (framed) XTranslateCoordinates(display_, s->xid, root_, 0, 0, &x, &y, &child);
      RECT rect{x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
      // The echo of our own move, or the late answer to an earlier one (the server and a window
      // manager answer each request, some after we made the next): the window is, or will be,
      // where we last put it. Taking such an answer for a move by someone else would put the
      // window back where it was a moment ago and drop the pixels of its current size.
      const auto ours = [&](const RECT& r) { return framed ? SameSize(r, rect) : SamePlacement(r, rect); };
      if (ours(s->rect)) {
        if (!framed) s->requested.clear();
        return;
      }
      if (IsOwnPlacement(*s, ours)) return;
      s->requested.clear();
      if (rect.right - rect.left != s->rect.right - s->rect.left ||
          rect.bottom - rect.top != s->rect.bottom - s->rect.top) {
        ReleaseImage(*s);
      }
      s->rect = rect;
      s->info.rect = rect;
      out.type = EventType::kMoved;
      out.rect = rect;
      sink.OnEvent(out);
      return;
    }
    case MapNotify:
      s->mapped = true;
      // A window manager stacks the frame it maps as it likes: its attached surfaces go back
      // directly below it (they are nobody else's to stack).
      KeepAttachedBelow(*s);
      if (s->focus_on_map) {
        s->focus_on_map = false;
        Activate(s->hwnd);
      }
      return;
    case UnmapNotify:
      s->mapped = false;
      return;
    case ReparentNotify:
      s->reparented = ev.xreparent.parent != root_;
      KeepAttachedBelow(*s);  // the frame is now the owner's place in the stack
      return;
    case ClientMessage:
      if (ev.xclient.message_type == wm_protocols_ &&
          static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete_) {
        out.type = EventType::kCloseRequest;
        sink.OnEvent(out);
      }
      return;
    default:
      return;
  }
}

}  // namespace port::backend::x11
