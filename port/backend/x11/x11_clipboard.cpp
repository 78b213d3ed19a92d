// The CLIPBOARD selection. While we own it, other programs' requests are answered from Pump with
// UTF8_STRING (and text/plain;charset=utf-8) and the TARGETS list; reading what another program
// owns converts the selection into a property of our window and waits, bounded, for its answer.
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "port/backend/x11/x11_backend.h"
#include "port/kernel/utf8.h"

namespace port::backend::x11 {

namespace {

// How long another program may take to hand over its clipboard text.
constexpr auto kReadBound = std::chrono::seconds(2);

}  // namespace

bool X11Backend::InitClipboard() {
  clipboard_ = Intern("CLIPBOARD");
  targets_ = Intern("TARGETS");
  text_plain_ = Intern("text/plain;charset=utf-8");
  clip_property_ = Intern("LATTICE_CLIPBOARD");
  incr_ = Intern("INCR");
  clip_window_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
  return clip_window_ != 0;
}

void X11Backend::OfferClipboardText(const std::wstring* text) {
  if (text) {
    clip_text_ = port::ToUtf8(*text);
  } else {
    clip_text_.reset();
  }
  XSetSelectionOwner(display_, clipboard_, clip_window_, CurrentTime);
  Flush();
}

bool X11Backend::ReadClipboardText(std::wstring* text) {
  const Window owner = XGetSelectionOwner(display_, clipboard_);
  if (owner == 0) return false;
  if (owner == clip_window_) {
    if (!clip_text_) return false;
    *text = port::FromUtf8(*clip_text_);
    return true;
  }
  XDeleteProperty(display_, clip_window_, clip_property_);
  XConvertSelection(display_, clipboard_, utf8_string_, clip_property_, clip_window_, CurrentTime);
  XFlush(display_);
  const auto deadline = std::chrono::steady_clock::now() + kReadBound;
  XEvent ev;
  bool answered = false;
  while (!(answered = XCheckTypedWindowEvent(display_, clip_window_, SelectionNotify, &ev))) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{x_fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count()) + 1) > 0) XEventsQueued(display_, QueuedAfterReading);
  }
  // Other events read meanwhile wait in Xlib's queue: the loop must still hear of them.
  RearmWake();
  if (!answered || ev.xselection.property == 0) return false;

  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display_, clip_window_, clip_property_, 0, LONG_MAX / 4, True,
                                       AnyPropertyType, &type, &format, &count, &after,
                                       &data) == Success;
  // FIXME: texts large enough for the incremental protocol (INCR) are not read.
  const bool ok = read && data != nullptr && format == 8 && type != incr_;
  if (ok) *text = port::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), count));
  if (data) XFree(data);
  return ok;
}

bool X11Backend::HandleSelectionEvent(const XEvent& ev) {
  if (ev.type == SelectionRequest && ev.xselectionrequest.owner == clip_window_) {
    AnswerSelectionRequest(ev.xselectionrequest);
    return true;
  }
  if (ev.type == SelectionClear && ev.xselectionclear.window == clip_window_) {
    clip_text_.reset();  // another program has the clipboard now
    return true;
  }
  return ev.xany.window == clip_window_;
}

void X11Backend::AnswerSelectionRequest(const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = 0;  // refused unless answered below
  // Clients of the old protocol name no property: the target is the property then.
  const Atom property = request.property != 0 ? request.property : request.target;
  const long max_bytes = XExtendedMaxRequestSize(display_) > 0
                             ? XExtendedMaxRequestSize(display_) * 4 - 64
                             : XMaxRequestSize(display_) * 4 - 64;
  if (request.selection == clipboard_) {
    if (request.target == targets_) {
      Atom offered[] = {targets_, utf8_string_, text_plain_};
      const int n = clip_text_ ? 3 : 1;
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), n);
      reply.property = property;
    } else if ((request.target == utf8_string_ || request.target == text_plain_) && clip_text_ &&
               static_cast<long>(clip_text_->size()) <= max_bytes) {
      // FIXME: larger texts would need the incremental protocol (INCR).
      XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(clip_text_->data()),
                      static_cast<int>(clip_text_->size()));
      reply.property = property;
    }
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  Flush();
}

}  // namespace port::backend::x11
