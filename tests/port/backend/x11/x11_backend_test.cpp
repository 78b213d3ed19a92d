// The X11 backend on a private Xvfb: surfaces, presenting, input from xdotool, hints, screenshots.
// gtest first: Xlib defines macros (None, Bool, ...) that clash with its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/backend/x11/x11_backend.h"
#include "port/gdi/font.h"
#include "port/gdi/text_painter.h"
#include "port/win32.h"
#include "tests/support/xvfb_server.h"

namespace {

using port::backend::Event;
using port::backend::EventType;
using port::backend::MouseButton;
using port::backend::SurfaceInfo;
using port::backend::x11::X11Backend;
using Clock = std::chrono::steady_clock;

// Keeps every event in arrival order; tests search the whole list, and clear it first when earlier
// events must not count.
struct Recorder : port::backend::EventSink {
  void OnEvent(const Event& event) override { events.push_back(event); }
  std::vector<Event> events;
};

// One scene drawn with Cairo and our text painter: what the window shows.
struct Scene {
  // Paints a fixed picture: a light background, a red rectangle from (10, 10) to (70, 50), a blue
  // disk of radius 25 centred at (130, 40), where 6.2832 is a full turn, and a line of text at
  // (10, 12). The flush comes before any direct read of the pixel data.
  explicit Scene(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_rectangle(cr, 10, 10, 60, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.9);
    cairo_arc(cr, 130, 40, 25, 0, 6.2832);
    cairo_fill(cr);
    port::gdi::FontRequest request;
    request.face = L"微软雅黑";
    request.height = -16;
    port::gdi::Font font(request);
    port::gdi::TextPainter painter(cr, font, {0x202020, false, 0});
    painter.Draw(L"Vexla 安装完成", 10, 12, 80);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Scene() { cairo_surface_destroy(surface); }
  port::gdi::PixelView View() const {
    return {reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), width, height,
            cairo_image_surface_get_stride(surface)};
  }
  // The stride is in bytes, so it is divided by 4 to index 32-bit pixels: at width 240 with a
  // 960-byte stride, (20, 20) is pixel 20 * 240 + 20 = 4820.
  uint32_t At(int x, int y) const { return View().pixels[y * View().stride / 4 + x]; }
  int width, height;
  cairo_surface_t* surface;
};

// Every test gets its own Xvfb server and a backend connected to it; without Xvfb the test is
// skipped rather than failed.
class X11BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start()) {
      GTEST_SKIP() << "Xvfb could not be started; the X11 backend is not tested";
    }
    backend_ = X11Backend::Open(server_.display().c_str());
    ASSERT_NE(backend_, nullptr) << "cannot open " << server_.display();
  }
  void TearDown() override {
    // The backend is dropped before the server stops, so its connection closes while the server
    // still runs.
    backend_.reset();
    server_.Stop();
  }

  // Runs an X client against our server; false on failure or after 20 s.
  bool Run(const std::string& command) {
    // Output is discarded; timeout ends a hung client after 20 s, and any nonzero exit, including
    // the one timeout gives, counts as failure.
    std::string line = "DISPLAY=" + server_.display() + " timeout 20 " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }

  // Waits on the backend's descriptor and pumps until `done` holds. False after 10 s without a
  // wake-up: an event the descriptor never announced counts as lost, as it would be in a real loop.
  bool PumpUntil(const std::function<bool()>& done) {
    // The deadline is fixed once, so every poll waits only for the time left and the whole wait
    // never passes 10 s.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{backend_->EventFd(), POLLIN, 0};
      // poll returns 0 on timeout and -1 on error; both end the wait as failure.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      // Pump runs only once the descriptor is readable, and each pass rechecks done.
      backend_->Pump(recorder_);
    }
    return true;
  }
  bool Saw(EventType type, HWND window) {
    for (const Event& e : recorder_.events) {
      if (e.type == type && e.window == window) return true;
    }
    return false;
  }
  // Returns a pointer into recorder_.events, which stays valid only until the vector grows or is
  // cleared.
  const Event* Find(const std::function<bool(const Event&)>& match) {
    for (const Event& e : recorder_.events) {
      if (match(e)) return &e;
    }
    return nullptr;
  }

  // Creates and shows a surface and waits until the server exposes it.
  void Show(HWND hwnd, SurfaceInfo info, bool activate = true) {
    ASSERT_TRUE(backend_->CreateSurface(hwnd, info));
    backend_->ShowSurface(hwnd, true, activate);
    // Expose is always awaited; FocusIn is awaited only when the show activates, since a show
    // without activation brings no focus.
    ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kExpose, hwnd); }));
    if (activate) {
      ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kFocusIn, hwnd); }));
    }
  }

  // Root window screenshot through ImageMagick.
  cairo_surface_t* Screenshot() {
    // The process id in the name keeps concurrent test processes from sharing one file.
    auto path = std::filesystem::temp_directory_path() /
                ("x11_shot_" + std::to_string(getpid()) + ".png");
    if (!Run("import -window root " + path.string())) return nullptr;
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    // The file is removed whether or not it loaded; cairo returns an error surface rather than
    // null, so only its status tells failure.
    std::filesystem::remove(path);
    if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(shot);
      return nullptr;
    }
    return shot;
  }

  // Greatest channel difference between the scene and the screenshot at (left, top).
  static int MaxDifference(cairo_surface_t* shot, const Scene& scene, int left, int top) {
    const auto* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    int worst = 0;
    for (int y = 0; y < scene.height; ++y) {
      for (int x = 0; x < scene.width; ++x) {
        uint32_t a = scene.At(x, y);
        uint32_t b = reinterpret_cast<const uint32_t*>(data + (top + y) * stride)[left + x];
        for (int shift = 0; shift < 24; shift += 8) {
          worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                           static_cast<int>((b >> shift) & 0xFF)));
        }
      }
    }
    return worst;
  }

  XvfbServer server_;
  std::unique_ptr<X11Backend> backend_;
  Recorder recorder_;
  // Arbitrary distinct non-null values that serve only as handles for the backend's surfaces.
  HWND main_ = reinterpret_cast<HWND>(0x1000);
  HWND other_ = reinterpret_cast<HWND>(0x2000);
};

// Turns position and size into a RECT: At(50, 60, 240, 160) gives {50, 60, 290, 220}.
SurfaceInfo At(int left, int top, int width, int height) {
  SurfaceInfo info;
  info.rect = {left, top, left + width, top + height};
  info.title = L"Vexla 测试";
  return info;
}

TEST_F(X11BackendTest, ScreenshotShowsPresentedPixelsWholeAndInPart) {
  EXPECT_TRUE(backend_->uses_shm()) << "Xvfb offers MIT-SHM";
  Scene scene(240, 160);
  Show(main_, At(50, 60, 240, 160));
  backend_->Present(main_, {0, 0, 240, 160}, scene.View(), 255);

  cairo_surface_t* shot = Screenshot();
  ASSERT_NE(shot, nullptr);
  // The bound 0 asks for an exact match of every colour byte.
  EXPECT_LE(MaxDifference(shot, scene, 50, 60), 0);
  cairo_surface_destroy(shot);

  // Only the presented rectangle changes on screen.
  Scene changed(240, 160);
  cairo_t* cr = cairo_create(changed.surface);
  cairo_set_source_rgb(cr, 0, 0.6, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(changed.surface);
  // Presents only {100, 20, 140, 60} of an all-green scene: (120, 40) lies inside and turns green,
  // while (20, 20) and (150, 70) lie outside and keep the first scene.
  backend_->Present(main_, {100, 20, 140, 60}, changed.View(), 255);
  shot = Screenshot();
  ASSERT_NE(shot, nullptr);
  const auto* data = cairo_image_surface_get_data(shot);
  const int stride = cairo_image_surface_get_stride(shot);
  // Window coordinates are moved by the window's origin (50, 60) into the screenshot, and alpha is
  // masked off.
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(data + (60 + y) * stride)[50 + x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(120, 40), changed.At(120, 40) & 0xFFFFFF);
  EXPECT_EQ(pixel(20, 20), scene.At(20, 20) & 0xFFFFFF);
  EXPECT_EQ(pixel(150, 70), scene.At(150, 70) & 0xFFFFFF);
  cairo_surface_destroy(shot);
}

TEST_F(X11BackendTest, CaretIsShownInvertedAndStaysAbovePresents) {
  Scene scene(160, 100);
  Show(main_, At(40, 30, 160, 100));
  backend_->Present(main_, {0, 0, 160, 100}, scene.View(), 255);
  // Over the red rectangle and the light background: two different colours inverted.
  backend_->SetCaret(main_, {20, 40, 22, 60});
  auto check = [&](bool caret_drawn, const char* when) {
    cairo_surface_t* shot = Screenshot();
    ASSERT_NE(shot, nullptr) << when;
    const auto* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    auto pixel = [&](int x, int y) {
      return reinterpret_cast<const uint32_t*>(data + (30 + y) * stride)[40 + x] & 0xFFFFFF;
    };
    for (const POINT p : {POINT{20, 45}, POINT{21, 59}}) {
      const uint32_t painted = scene.At(p.x, p.y) & 0xFFFFFF;
      // A drawn caret inverts the three colour bytes of each pixel below it.
      EXPECT_EQ(pixel(p.x, p.y), caret_drawn ? painted ^ 0xFFFFFF : painted) << when;
    }
    // (22, 45) and (20, 60) lie just past the caret's right and bottom edges and must keep their
    // colours.
    EXPECT_EQ(pixel(22, 45), scene.At(22, 45) & 0xFFFFFF) << when;
    EXPECT_EQ(pixel(20, 60), scene.At(20, 60) & 0xFFFFFF) << when;
    cairo_surface_destroy(shot);
  };
  check(true, "after SetCaret");
  // Presenting the whole window again under the caret must leave the caret drawn on top.
  backend_->Present(main_, {0, 0, 160, 100}, scene.View(), 255);
  check(true, "after presenting under the caret");
  // An empty rectangle removes the caret, and the scene shows through again.
  backend_->SetCaret(main_, {});
  check(false, "after removing the caret");
}

TEST_F(X11BackendTest, PixelsPresentedBeforeMappingAppearOnExpose) {
  Scene scene(160, 100);
  // Created but not shown, so the backend must keep the pixels itself and paint them when the
  // first Expose arrives.
  ASSERT_TRUE(backend_->CreateSurface(main_, At(300, 200, 160, 100)));
  backend_->Present(main_, {0, 0, 160, 100}, scene.View(), 255);  // unmapped: the server drops it
  backend_->ShowSurface(main_, true, false);
  ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kExpose, main_); }));
  cairo_surface_t* shot = Screenshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_LE(MaxDifference(shot, scene, 300, 200), 0);
  cairo_surface_destroy(shot);
}

TEST_F(X11BackendTest, PlainPutImageWhenSharedMemoryIsOff) {
  // Open reads the variable, so it is set just before the call and unset just after; the replaced
  // backend from SetUp is destroyed by the assignment.
  setenv("LATTICE_X11_NO_SHM", "1", 1);
  backend_ = X11Backend::Open(server_.display().c_str());
  unsetenv("LATTICE_X11_NO_SHM");
  ASSERT_NE(backend_, nullptr);
  EXPECT_FALSE(backend_->uses_shm());
  Scene scene(200, 120);
  Show(main_, At(10, 20, 200, 120));
  backend_->Present(main_, {0, 0, 200, 120}, scene.View(), 255);
  cairo_surface_t* shot = Screenshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_LE(MaxDifference(shot, scene, 10, 20), 0);
  cairo_surface_destroy(shot);
}

TEST_F(X11BackendTest, ClicksWheelAndKeysBecomeEvents) {
  Show(main_, At(100, 100, 300, 200));
  // Moves the pointer to (150, 170) on the root, then clicks the left button, the right button and
  // button 4, one scroll step up. The wheel comes last, so waiting for it covers the clicks.
  ASSERT_TRUE(Run("xdotool mousemove 150 170 click 1 click 3 click 4"));
  ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kWheel, main_); }));
  const Event* down = Find([&](const Event& e) { return e.type == EventType::kButtonDown; });
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->window, main_);
  EXPECT_EQ(down->button, MouseButton::kLeft);
  // The point equals the pointer's root position, not (50, 70) relative to the window at (100,
  // 100).
  EXPECT_EQ(down->pt.x, 150);
  EXPECT_EQ(down->pt.y, 170);
  EXPECT_NE(Find([](const Event& e) {
              return e.type == EventType::kButtonUp && e.button == MouseButton::kRight;
            }), nullptr);
  const Event* wheel = Find([](const Event& e) { return e.type == EventType::kWheel; });
  // One scroll step up gives a positive 120. The earlier wait guarantees a wheel event exists.
  EXPECT_EQ(wheel->wheel_delta, 120);
  EXPECT_FALSE(wheel->horizontal);

  // (700, 550) lies outside the window's 100..400 by 100..300 area.
  ASSERT_TRUE(Run("xdotool mousemove 700 550"));
  EXPECT_TRUE(PumpUntil([&] { return Saw(EventType::kMouseLeave, main_); }));

  // Cleared so that only the key events of this command are counted.
  recorder_.events.clear();
  ASSERT_TRUE(Run("xdotool key a shift+b Return ctrl+c Left"));
  // Left's key up is the last key event the command produces.
  ASSERT_TRUE(PumpUntil([&] {
    return Find([](const Event& e) { return e.type == EventType::kKeyUp && e.vk == VK_LEFT; });
  }));
  struct Expected {
    UINT vk;
    wchar_t ch;
    bool extended;
  };
  // The modifiers report their own key downs ahead of the letters they change: shift+b gives 'B',
  // ctrl+c gives character 0x03, Return gives '\r', and only Left is extended. That makes seven
  // downs from five keys.
  const Expected table[] = {
      {'A', L'a', false}, {VK_SHIFT, 0, false}, {'B', L'B', false}, {VK_RETURN, L'\r', false},
      {VK_CONTROL, 0, false}, {'C', 0x03, false}, {VK_LEFT, 0, true},
  };
  std::vector<const Event*> downs;
  for (const Event& e : recorder_.events) {
    if (e.type == EventType::kKeyDown) downs.push_back(&e);
  }
  ASSERT_EQ(downs.size(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(downs[i]->vk, table[i].vk);
    EXPECT_EQ(downs[i]->ch, table[i].ch);
    EXPECT_EQ(downs[i]->extended, table[i].extended);
    EXPECT_FALSE(downs[i]->repeat);
    EXPECT_EQ(downs[i]->window, main_);
  }
}

TEST_F(X11BackendTest, CaptionDragIsLeftToTheWindowManagerOrMovedByUs) {
  Show(main_, At(100, 100, 300, 200));
  // Xvfb runs no window manager, so the backend declines and the window manager moves us.
  EXPECT_FALSE(backend_->BeginSystemMove(main_, {120, 110}));
  // Drags from (120, 110) to (220, 160); with nothing moving the window, the last pointer move
  // must report the end point.
  ASSERT_TRUE(Run("xdotool mousemove 120 110 mousedown 1 mousemove 220 160 mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kButtonUp, main_); }));
  const Event* last_move = nullptr;
  for (const Event& e : recorder_.events) {
    if (e.type == EventType::kMouseMove) last_move = &e;
  }
  ASSERT_NE(last_move, nullptr);
  EXPECT_EQ(last_move->pt.x, 220);
  EXPECT_EQ(last_move->pt.y, 160);

  backend_->MoveSurface(main_, {200, 150, 500, 350});
  Window child = 0;
  int x = 0, y = 0;
  // The sync makes sure the move has reached the server before the window's origin is translated
  // to root coordinates.
  XSync(backend_->display(), False);
  XTranslateCoordinates(backend_->display(), backend_->XWindowOf(main_),
                        DefaultRootWindow(backend_->display()), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  // Drains what the move brought; none of it may be a kMoved event.
  backend_->Pump(recorder_);
  EXPECT_FALSE(Saw(EventType::kMoved, main_)) << "our own move is not reported back";
}

TEST_F(X11BackendTest, CaptionDragIsHandedToAWindowManagerThatOffersIt) {
  // A stand-in window manager: it announces _NET_WM_MOVERESIZE and takes the root's requests.
  Display* wm = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(wm, nullptr);
  Window root = DefaultRootWindow(wm);
  Atom moveresize = XInternAtom(wm, "_NET_WM_MOVERESIZE", False);
  // Publishes a _NET_SUPPORTED list holding only _NET_WM_MOVERESIZE.
  XChangeProperty(wm, root, XInternAtom(wm, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&moveresize), 1);
  // Asking for substructure redirect on the root makes this connection the window manager, so
  // client messages sent to the root reach it.
  XSelectInput(wm, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(wm, False);

  backend_ = X11Backend::Open(server_.display().c_str());  // reads what the manager supports
  ASSERT_NE(backend_, nullptr);
  ASSERT_TRUE(backend_->CreateSurface(main_, At(100, 100, 300, 200)));
  EXPECT_TRUE(backend_->BeginSystemMove(main_, {130, 110}));

  XEvent ev{};
  bool got = false;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!got && Clock::now() < deadline) {
    // Events already queued are read first; otherwise the wait is on the connection's descriptor
    // for up to 10 s, and the loop rechecks the queue.
    if (XPending(wm) == 0) {
      pollfd p{ConnectionNumber(wm), POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      continue;
    }
    XNextEvent(wm, &ev);
    got = ev.type == ClientMessage && ev.xclient.message_type == moveresize;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(ev.xclient.window, backend_->XWindowOf(main_));
  // The first two data words carry the pointer position that was passed to BeginSystemMove.
  EXPECT_EQ(ev.xclient.data.l[0], 130);
  EXPECT_EQ(ev.xclient.data.l[1], 110);
  EXPECT_EQ(ev.xclient.data.l[2], 8) << "_NET_WM_MOVERESIZE_MOVE";
  EXPECT_EQ(ev.xclient.data.l[3], 1) << "left button";
  XCloseDisplay(wm);
}

TEST_F(X11BackendTest, WindowManagerCloseBecomesCloseRequest) {
  Show(main_, At(0, 0, 100, 100));
  Display* other = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(other, nullptr);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = backend_->XWindowOf(main_);
  // Builds the close message a window manager sends and delivers it to the window from a second
  // connection; XCloseDisplay flushes the request before the wait.
  ev.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
  XSendEvent(other, ev.xclient.window, False, NoEventMask, &ev);
  XCloseDisplay(other);
  EXPECT_TRUE(PumpUntil([&] { return Saw(EventType::kCloseRequest, main_); }));
}

// Reads a 32-bit property of a window as a list.
std::vector<long> Property(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  // Reads at most 64 items. An absent property or a format other than 32 gives an empty list; Xlib
  // hands back 32-bit items as longs.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success && data != nullptr) {
    if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
  }
  return out;
}

TEST_F(X11BackendTest, StylesBecomeWindowManagerHints) {
  SurfaceInfo owner = At(0, 0, 200, 200);
  owner.captioned = true;
  ASSERT_TRUE(backend_->CreateSurface(main_, owner));
  SurfaceInfo tool = At(20, 20, 50, 50);
  tool.owner = main_;
  tool.tool = true;
  tool.topmost = true;
  ASSERT_TRUE(backend_->CreateSurface(other_, tool));
  Display* d = backend_->display();
  Window owner_x = backend_->XWindowOf(main_), tool_x = backend_->XWindowOf(other_);

  // Index 2 of the motif hints is the decorations field; at() throws when the property is shorter,
  // which fails the test.
  EXPECT_EQ(Property(d, owner_x, "_MOTIF_WM_HINTS").at(2), 1) << "captioned keeps decorations";
  EXPECT_EQ(Property(d, tool_x, "_MOTIF_WM_HINTS").at(2), 0) << "borderless";
  EXPECT_EQ(Property(d, tool_x, "WM_TRANSIENT_FOR").at(0), static_cast<long>(owner_x));
  EXPECT_TRUE(Property(d, owner_x, "WM_TRANSIENT_FOR").empty());
  EXPECT_EQ(Property(d, tool_x, "_NET_WM_WINDOW_TYPE").at(0),
            static_cast<long>(XInternAtom(d, "_NET_WM_WINDOW_TYPE_UTILITY", False)));
  auto states = Property(d, tool_x, "_NET_WM_STATE");
  // Only the number of states is checked, not which two they are.
  EXPECT_EQ(states.size(), 2u);
  EXPECT_EQ(Property(d, owner_x, "_NET_WM_WINDOW_TYPE").at(0),
            static_cast<long>(XInternAtom(d, "_NET_WM_WINDOW_TYPE_NORMAL", False)));
}

TEST_F(X11BackendTest, LayeredClickThroughWindowUsesArgbAndPassesClicksBelow) {
  Show(main_, At(100, 100, 300, 200));
  SurfaceInfo shadow = At(80, 80, 340, 240);
  shadow.layered = true;
  shadow.transparent = true;
  shadow.no_activate = true;
  Show(other_, shadow, false);
  Display* d = backend_->display();
  XWindowAttributes attrs{};
  XGetWindowAttributes(d, backend_->XWindowOf(other_), &attrs);
  // Depth 32 is an ARGB visual, so the window can carry alpha.
  EXPECT_EQ(attrs.depth, 32);
  int count = -1, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(d, backend_->XWindowOf(other_), ShapeInput, &count, &ordering);
  if (rects != nullptr) XFree(rects);
  // Starting at -1 keeps a failed query from passing; zero input rectangles means an empty input
  // region.
  EXPECT_EQ(count, 0);

  // A half-transparent present is accepted (premultiplied pixels scaled by the opacity).
  Scene scene(340, 240);
  backend_->Present(other_, {0, 0, 340, 240}, scene.View(), 128);

  recorder_.events.clear();
  // (150, 150) lies inside both windows; the click must land on main_ below the shadow.
  ASSERT_TRUE(Run("xdotool mousemove 150 150 click 1"));
  ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kButtonUp, main_); }));
  EXPECT_FALSE(Saw(EventType::kButtonDown, other_));
}

// The server answers each placement request; answers to requests already superseded arrive after
// the next request was made. They are no moves by someone else: taken for one, they would put the
// window back where it was a moment ago. A move by another client still is one.
TEST_F(X11BackendTest, LateAnswersToOwnMovesAreNoMoves) {
  Show(main_, At(100, 100, 300, 200));
  XSync(backend_->display(), False);
  // Drains what the show brought so that only the moves count.
  backend_->Pump(recorder_);  // what the show brought
  recorder_.events.clear();
  for (int step = 1; step <= 5; ++step) {
    // Each step shifts left by 10 and widens by 30; the last gives {150, 100, 500, 300}, 350 wide.
    backend_->MoveSurface(main_, RECT{100 + 10 * step, 100, 400 + 20 * step, 300});
  }
  XSync(backend_->display(), False);
  backend_->Pump(recorder_);
  EXPECT_EQ(Find([&](const Event& e) { return e.type == EventType::kMoved; }), nullptr);

  // xdotool is another client, so its move must be reported.
  ASSERT_TRUE(Run("xdotool windowmove " + std::to_string(backend_->XWindowOf(main_)) + " 20 30"));
  ASSERT_TRUE(PumpUntil([&] { return Saw(EventType::kMoved, main_); }));
  const Event* moved = Find([&](const Event& e) { return e.type == EventType::kMoved; });
  EXPECT_EQ(moved->rect.left, 20);
  EXPECT_EQ(moved->rect.top, 30);
  EXPECT_EQ(moved->rect.right - moved->rect.left, 350);  // the size it was last given
}

// Bottom-to-top position of an X window among the root's children, -1 if absent.
int StackIndex(Display* d, Window w) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // The children come bottom to top, so the index is the stacking position.
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return -1;
  int index = -1;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == w) index = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  return index;
}

// A window's shadow: click-through, owned, shown without activation. It is no transient (a window
// manager would keep it above its owner), takes no focus, and stays directly below its owner
// however the owner is shown or raised.
TEST_F(X11BackendTest, ClickThroughOwnedSurfaceStaysDirectlyBelowItsOwner) {
  Show(main_, At(100, 100, 300, 200));
  SurfaceInfo shadow = At(95, 95, 310, 210);
  shadow.layered = true;
  shadow.transparent = true;
  shadow.owner = main_;
  Show(other_, shadow, false);
  Display* d = backend_->display();
  const Window owner_x = backend_->XWindowOf(main_);
  const Window shadow_x = backend_->XWindowOf(other_);
  // Directly below means exactly one position lower.
  EXPECT_EQ(StackIndex(d, owner_x) - 1, StackIndex(d, shadow_x)) << "shown below, not raised";
  XWindowAttributes attrs{};
  XGetWindowAttributes(d, shadow_x, &attrs);
  EXPECT_TRUE(attrs.override_redirect) << "no window manager frames or places it";

  EXPECT_TRUE(Property(d, shadow_x, "WM_TRANSIENT_FOR").empty());
  XWMHints* hints = XGetWMHints(d, shadow_x);
  ASSERT_NE(hints, nullptr);
  // The input hint is off, so the window takes no focus.
  EXPECT_FALSE(hints->input);
  XFree(hints);

  const HWND third = reinterpret_cast<HWND>(0x3000);
  Show(third, At(0, 0, 60, 60), false);
  // The third window, shown later, starts above the owner; the raise below only means something
  // from here.
  ASSERT_GT(StackIndex(d, backend_->XWindowOf(third)), StackIndex(d, owner_x));
  // A null second argument raises the owner to the top; its shadow must follow.
  backend_->Restack(main_, nullptr);
  XSync(d, False);
  EXPECT_GT(StackIndex(d, owner_x), StackIndex(d, backend_->XWindowOf(third)));
  EXPECT_EQ(StackIndex(d, owner_x) - 1, StackIndex(d, shadow_x)) << "followed the raise";

  // Hides the owner, raises the third window and shows the owner again; the shadow must end up
  // just below it again.
  backend_->ShowSurface(main_, false, false);
  backend_->Restack(third, nullptr);
  backend_->ShowSurface(main_, true, false);
  XSync(d, False);
  EXPECT_EQ(StackIndex(d, owner_x) - 1, StackIndex(d, shadow_x)) << "followed the show";

  // An owned window that takes clicks is an ordinary transient and is left where it is raised.
  SurfaceInfo popup = At(120, 120, 40, 40);
  popup.owner = main_;
  const HWND fourth = reinterpret_cast<HWND>(0x4000);
  Show(fourth, popup, false);
  EXPECT_EQ(Property(d, backend_->XWindowOf(fourth), "WM_TRANSIENT_FOR").at(0),
            static_cast<long>(owner_x));
  EXPECT_GT(StackIndex(d, backend_->XWindowOf(fourth)), StackIndex(d, owner_x));
  backend_->DestroySurface(third);
  backend_->DestroySurface(fourth);
}

TEST_F(X11BackendTest, ScreenWorkAreaAndPointer) {
  auto screens = backend_->Screens();
  ASSERT_EQ(screens.size(), 1u);
  // The single screen Xvfb runs here is expected at 800 by 600.
  EXPECT_EQ(screens[0].bounds.right, 800);
  EXPECT_EQ(screens[0].bounds.bottom, 600);
  EXPECT_EQ(screens[0].work.bottom, 600) << "no work area published: the whole screen";

  Display* d = backend_->display();
  // The work area is x, y, width, height, so its bottom is 0 + 560.
  long area[4] = {0, 0, 800, 560};
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
  XSync(d, False);
  screens = backend_->Screens();
  EXPECT_EQ(screens[0].work.bottom, 560);
  EXPECT_EQ(screens[0].work.right, 800);

  // The pointer is warped and read back from the server.
  backend_->SetCursorPos({321, 123});
  POINT pt = backend_->CursorPos();
  EXPECT_EQ(pt.x, 321);
  EXPECT_EQ(pt.y, 123);
}

}  // namespace

// The screen's DPI as desktop toolkits read it: the Xft.dpi resource when the server's resource
// database has one, else GDK_SCALE times 96, else 96. Read when the display is opened.
TEST_F(X11BackendTest, ScreenDpiFollowsXftDpiThenGdkScale) {
  // The third case shows that Xft.dpi wins over GDK_SCALE and that a fractional value is accepted;
  // the last shows that 9000 is ignored and 96 is used.
  const struct {
    const char* resources;  // RESOURCE_MANAGER of the root window; null: none
    const char* gdkScale;   // null: unset
    UINT dpi;
  } cases[] = {
      {nullptr, nullptr, 96},
      {"Xft.antialias:\t1\nXft.dpi:\t144\n", nullptr, 144},
      {"Xft.dpi:\t120.0\n", "2", 120},
      {nullptr, "2", 192},
      {"Xft.dpi:\t9000\n", nullptr, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resources != nullptr ? c.resources : "(no resources)");
    if (c.resources != nullptr) {
      // Sets the root's RESOURCE_MANAGER as an 8-bit string; removing it gives the case without
      // resources.
      ASSERT_TRUE(Run(std::string("xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER '") +
                      c.resources + "'"));
    } else {
      ASSERT_TRUE(Run("xprop -root -remove RESOURCE_MANAGER"));
    }
    if (c.gdkScale != nullptr) {
      setenv("GDK_SCALE", c.gdkScale, 1);
    } else {
      unsetenv("GDK_SCALE");
    }
    // A new backend per case, since the DPI is read when the display opens.
    auto backend = X11Backend::Open(server_.display().c_str());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->Screens().front().dpi, c.dpi);
  }
  // GDK_SCALE is cleared at the end so that no later test inherits the last case's value.
  unsetenv("GDK_SCALE");
}
