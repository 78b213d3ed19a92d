// Classes, window data, properties, relations, rectangles, monitors and the other small services.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "port/backend/headless/headless_backend.h"
#include "port/backend/journal.h"
#include "port/testing/harness.h"
#include "recorder.h"

using port::testing::Harness;

namespace {

// Registered by the fixture before every test; its 13 characters are what GetClassNameW is
// expected to report, since the count leaves out the terminator.
constexpr wchar_t kDataClass[] = L"DataTestClass";

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
// Answers WM_APP itself with 42 and hands every other message to PlainProc through
// CallWindowProcW, so one subclassed window shows both its own result and default handling, such
// as the text length of 5.
LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) return 42;
  return CallWindowProcW(PlainProc, h, m, w, l);
}

// SetUp registers the class before each test and ignores the result, so a registration that
// already exists fails quietly; the class test unregisters it at its end, and the next SetUp
// registers it again.
class WmWindowData : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion in SetUp keeps the test body from running at all when the harness has no
    // backend.
    ASSERT_NE(Harness::Backend(), nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = kDataClass;
    // Sixteen bytes of extra window memory; the index 4096 used later lies far outside them.
    wc.cbWndExtra = 16;
    RegisterClassExW(&wc);
  }
};

TEST_F(WmWindowData, ClassesRegisterOnceAndDescribeThemselves) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"datatestclass";  // names ignore case
  // A name differing only in case still collides, so registration returns atom 0 and sets the last
  // error.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExW(nullptr, kDataClass, &info));
  EXPECT_EQ(info.lpfnWndProc, PlainProc);
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_FALSE(GetClassInfoExW(nullptr, L"NoSuchClass", &info));
  // Creating a window from a class that was never registered yields a null handle.
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // The tooltip class exists without registration.
  EXPECT_TRUE(GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &info));
  // A class with windows cannot go; without, it can.
  HWND h = CreateWindowExW(0, kDataClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(UnregisterClassW(kDataClass, nullptr));
  wchar_t name[64];
  // GetClassNameW returns the characters copied without the terminator, and the class name keeps
  // the case it was registered with.
  EXPECT_EQ(GetClassNameW(h, name, 64), 13);
  EXPECT_STREQ(name, kDataClass);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassW(kDataClass, nullptr));
  EXPECT_FALSE(GetClassInfoExW(nullptr, kDataClass, &info));
}

TEST_F(WmWindowData, LongsPropsAndSubclassing) {
  int param = 5;
  // Static, because the procedure below is a captureless lambda, which is what lets it convert to
  // WNDPROC.
  static void* seen_param = nullptr;
  static const wchar_t kCp[] = L"CreateParamClass";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = kCp;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The lParam of WM_NCCREATE is a CREATESTRUCTW whose lpCreateParams carries the last argument
    // of CreateWindowExW, here &param.
    if (m == WM_NCCREATE) seen_param = reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams;
    return DefWindowProcW(h, m, w, l);
  };
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(WS_EX_TOOLWINDOW, kCp, L"title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, &param);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(seen_param, &param);
  wchar_t text[16];
  // Five characters of "title" are copied; the count excludes the terminator.
  EXPECT_EQ(GetWindowTextW(h, text, 16), 5);
  EXPECT_STREQ(text, L"title");

  // SetWindowLongPtrW returns the previous value, which is 0 for a new window's user data.
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW));
  SetWindowLongPtrW(h, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN));
  // The error is cleared first because a result of 0 is ambiguous; only a nonzero last error after
  // the call proves that the out-of-range index failed.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(h, 4096), 0);
  EXPECT_NE(GetLastError(), 0u);

  // Subclassing: the new procedure handles some messages and passes the rest on.
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OtherProc)));
  // The previous procedure returned is the class's lambda, while OtherProc forwards to PlainProc
  // instead; both end in DefWindowProcW, so the text length still comes back as 5.
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(SendMessageW(h, WM_APP, 0, 0), 42);
  EXPECT_EQ(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 5);

  int a = 1, b = 2;
  EXPECT_TRUE(SetPropW(h, L"Alpha", &a));
  EXPECT_TRUE(SetPropW(h, L"Beta", &b));
  EXPECT_EQ(GetPropW(h, L"alpha"), &a);  // names ignore case
  // RemovePropW returns the stored pointer and deletes only that property, so Beta survives.
  EXPECT_EQ(RemovePropW(h, L"Alpha"), &a);
  EXPECT_EQ(GetPropW(h, L"Alpha"), nullptr);
  EXPECT_EQ(GetPropW(h, L"Beta"), &b);

  DestroyWindow(h);
  // A stale handle fails cleanly everywhere.
  EXPECT_FALSE(IsWindow(h));
  // A destroyed handle gives 0 here, and the last error tells that apart from a stored zero.
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageW(h, WM_APP, 0, 0));
  EXPECT_EQ(GetPropW(h, L"Beta"), nullptr);
  RECT r;
  EXPECT_FALSE(GetWindowRect(h, &r));
}

TEST_F(WmWindowData, ChildCoordinatesAndRelations) {
  // The popup has no border, so its client origin equals its window origin at (200,100); the child
  // placed at (20,30) therefore sits at (220,130) on screen.
  HWND parent = CreateWindowExW(0, kDataClass, L"", WS_POPUP | WS_VISIBLE, 200, 100, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, kDataClass, L"", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetAncestor(child, GA_ROOT), parent);
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  EXPECT_TRUE(IsChild(parent, child));
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 220);
  EXPECT_EQ(r.top, 130);
  // (225,135) lies 5 pixels right of and below the child's corner at (220,130); mapping (5,5)
  // through the parent gives 200+5 = 205.
  POINT p{225, 135};
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  ClientToScreen(parent, &p);
  EXPECT_EQ(p.x, 205);
  EXPECT_EQ(WindowFromPoint(POINT{225, 135}), child);
  // (205,105) is inside the parent but left of and above the child, which starts at (220,130).
  EXPECT_EQ(WindowFromPoint(POINT{205, 105}), parent);
  DestroyWindow(parent);
  // Destroying the parent takes its child with it.
  EXPECT_FALSE(IsWindow(child));
  Harness::RunUntilIdle();
}

TEST(WmRects, HelpersBehaveLikeWindows) {
  // Each case lists the expected IntersectRect result and rectangle and, in onion, the expected
  // UnionRect result.
  struct Case {
    RECT a, b;
    BOOL intersects;
    RECT intersection, onion;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching edges
      {{0, 0, 10, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},     // empty operand
      {{-5, -5, 5, 5}, {-10, -10, 0, 0}, TRUE, {-5, -5, 0, 0}, {-10, -10, 5, 5}},
  };
  // When there is no overlap, IntersectRect must also set the output to the all-zero rectangle; an
  // empty operand drops out of the union, which is why the third union equals a.
  for (const Case& c : cases) {
    RECT i, u;
    EXPECT_EQ(IntersectRect(&i, &c.a, &c.b), c.intersects);
    EXPECT_TRUE(EqualRect(&i, &c.intersection));
    UnionRect(&u, &c.a, &c.b);
    EXPECT_TRUE(EqualRect(&u, &c.onion));
  }
  RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&r, POINT{10, 5}));  // right and bottom edges are outside
  // Inflating {0,0,10,10} by 2 and 3 gives {-2,-3,12,13}; offsetting by 1 gives {-1,-2,13,14}.
  InflateRect(&r, 2, 3);
  OffsetRect(&r, 1, 1);
  RECT expect{-1, -2, 13, 14};
  EXPECT_TRUE(EqualRect(&r, &expect));
  // A left edge greater than the right edge makes the rectangle empty.
  RECT backwards{10, 0, 0, 10};
  EXPECT_TRUE(IsRectEmpty(&backwards));
}

TEST(WmMonitors, WorkAreaAndASecondScreen) {
  ASSERT_NE(Harness::Backend(), nullptr);
  RECT work;
  // These values describe the backend's default layout of one 1920 by 1080 screen.
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);  // the task bar takes 40 pixels
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  UINT hover = 0;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hover, 0));
  EXPECT_EQ(hover, 400u);

  // A Screen holds the monitor rectangle, its work area and whether it is primary; the second one
  // is 1280 by 1024 and sits to the right of the first.
  port::backend::Screen primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true};
  port::backend::Screen right{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, false};
  Harness::SetScreens({primary, right});
  HMONITOR m2 = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m2, nullptr);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfoW(m2, &mi));
  EXPECT_EQ(mi.rcWork.bottom, 1000);
  // No flags because this screen is not primary.
  EXPECT_EQ(mi.dwFlags, 0u);
  // x 5000 lies past the right edge at 3200, so only the nearest-monitor default finds a monitor.
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), m2);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  // The virtual screen spans x 0 to 3200 across both screens.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  // A window mostly on the second screen belongs to it.
  HWND h = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, 1800, 10, 400, 100, nullptr, nullptr, nullptr, nullptr);
  // The window runs from x 1800 to 2200: 120 pixels on the primary screen and 280 on the second,
  // which wins.
  EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), m2);
  DestroyWindow(h);
  // Maximising fills the work area of the window's own monitor (borders hang outside).
  HWND big = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_OVERLAPPEDWINDOW, 2000, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  ShowWindow(big, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(big, &r);
  // The work area is {1920,0,3200,1000}; each edge of the maximised window lies 8 pixels beyond
  // it, giving 1912, -8, 3208 and 1008.
  EXPECT_EQ(r.left, 1920 - 8);
  EXPECT_EQ(r.top, -8);
  EXPECT_EQ(r.right, 3200 + 8);
  EXPECT_EQ(r.bottom, 1000 + 8);
  DestroyWindow(big);
  Harness::RunUntilIdle();
  // The single default screen is put back so later tests see the usual layout.
  Harness::SetScreens({primary});
}

// Each monitor answers its own DPI through shcore's GetDpiForMonitor and GetDpiForWindow; the
// headless screen takes its scale from LATTICE_HEADLESS_DPI, within 48-480 DPI.
TEST(WmMonitors, EachMonitorAnswersItsDpi) {
  ASSERT_NE(Harness::Backend(), nullptr);
  // GetDpiForMonitor is looked up at run time, and the detour through void(*)() converts the
  // returned pointer to the typed function; the second argument 0 asks for the effective DPI.
  HMODULE shcore = LoadLibraryW(L"shcore.dll");
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  auto get_dpi = reinterpret_cast<GetDpi>(
      reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
  ASSERT_NE(get_dpi, nullptr);
  // The fourth Screen field is the monitor's DPI.
  port::backend::Screen primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 96};
  port::backend::Screen right{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, false, 192};
  Harness::SetScreens({primary, right});
  const struct {
    POINT at;
    UINT dpi;
  } cases[] = {{{10, 10}, 96}, {{2000, 10}, 192}};
  for (const auto& c : cases) {
    UINT x = 0, y = 0;
    EXPECT_EQ(get_dpi(MonitorFromPoint(c.at, MONITOR_DEFAULTTONEAREST), 0, &x, &y), S_OK);
    EXPECT_EQ(x, c.dpi);
    EXPECT_EQ(y, c.dpi);
    HWND h = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, c.at.x, c.at.y, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDpiForWindow(h), c.dpi);
    DestroyWindow(h);
  }
  // The system DPI follows the primary screen, 96, even while the second screen reports 192.
  EXPECT_EQ(GetDpiForSystem(), 96u);
  Harness::SetScreens({primary});
  FreeLibrary(shcore);

  const struct {
    const char* setting;
    UINT dpi;
  } settings[] = {{"144", 144}, {"120.4", 120}, {"40", 96}, {"600", 96}, {"large", 96}, {"", 96}};
  for (const auto& c : settings) {
    setenv("LATTICE_HEADLESS_DPI", c.setting, 1);
    // A fresh backend is built on each pass so that it reads the variable just set.
    port::backend::HeadlessBackend backend;
    EXPECT_EQ(backend.Screens().front().dpi, c.dpi) << '"' << c.setting << '"';
  }
  // The variable is removed so later backends get the default DPI.
  unsetenv("LATTICE_HEADLESS_DPI");
}

TEST(WmTooltip, KeepsToolsAndSettings) {
  ASSERT_NE(Harness::Backend(), nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  HWND owner = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Passing owner as the parent of a popup makes it the tooltip's owner, which is why destroying
  // owner later also destroys the tip.
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  wchar_t text[] = L"Install now";
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // With TTF_IDISHWND the tool is identified by hwnd plus uId as a window handle; the query below
  // repeats that pair to find it.
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(owner);
  ti.lpszText = text;
  ti.rect = RECT{1, 2, 3, 4};
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t changed[] = L"Changed";
  ti.lpszText = changed;
  // The update finds the tool by hwnd and uId and replaces only its text, so the rectangle read
  // back still ends at 3.
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  wchar_t buffer[80] = {};
  TOOLINFOW q{};
  q.cbSize = sizeof q;
  q.hwnd = owner;
  q.uId = reinterpret_cast<UINT_PTR>(owner);
  // TTM_GETTOOLINFOW copies the tool's text into this buffer.
  q.lpszText = buffer;
  EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&q)));
  EXPECT_STREQ(buffer, L"Changed");
  EXPECT_EQ(q.rect.right, 3);
  // Setting the width returns the previous one, -1 while no limit has been set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 200);
  // Tracking shows the text just below the pointer, on the tip colour, without taking activation.
  Harness::MouseMove(300, 200);
  Harness::RunUntilIdle();
  // The active window is noted before tracking begins so the check after it can show that showing
  // the tip did not activate it.
  HWND active = GetActiveWindow();
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  Harness::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(GetActiveWindow(), active);
  RECT at;
  GetWindowRect(tip, &at);
  EXPECT_EQ(at.left, 300);
  EXPECT_GT(at.top, 200);
  EXPECT_GT(at.right - at.left, 20);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(Harness::WindowPixels(tip, &pixels, &w, &h));
  int background = 0, ink = 0;
  for (uint32_t p : pixels) {
    // The top byte is masked off so only the colour counts when comparing with the background.
    const uint32_t rgb = p & 0xFFFFFFu;
    if (rgb == 0xFFFFE1u) ++background;                             // RGB(255, 255, 225)
    // A pixel counts as ink when its red and green channels are both below 0x80.
    if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80) ++ink;  // dark text or frame
  }
  // More than half of the window must be background.
  EXPECT_GT(background, w * h / 2);
  EXPECT_GT(ink, 2 * (w + h));  // more than the frame alone: the text is drawn
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(owner);  // takes its owned tooltip along
  EXPECT_FALSE(IsWindow(tip));
}

TEST(WmRegisteredMessages, SameNameSameIdInEveryProcess) {
  UINT id = RegisterWindowMessageW(L"mervox Vexla for iOS test");
  // Registered message ids lie in 0xC000 to 0xFFFF.
  ASSERT_GE(id, 0xC000u);
  ASSERT_LE(id, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(L"MERVOX vexla FOR ios TEST"), id);
  EXPECT_NE(RegisterWindowMessageW(L"another name"), id);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  // The forked child registers the same name and writes its id into the pipe; _exit leaves without
  // running the parent's exit handlers and static destructors in the child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UINT there = RegisterWindowMessageW(L"mervox Vexla for iOS test");
    ssize_t n = write(pipefd[1], &there, sizeof there);
    _exit(n == sizeof there ? 0 : 1);
  }
  UINT there = 0;
  // The read blocks until the child has written its id.
  ASSERT_EQ(read(pipefd[0], &there, sizeof there), static_cast<ssize_t>(sizeof there));
  int status = 0;
  waitpid(child, &status, 0);
  close(pipefd[0]);
  close(pipefd[1]);
  EXPECT_EQ(there, id);
}

TEST(WmBroadcast, ReachesTheTopLevelWindowsOfAnotherProcess) {
  ASSERT_NE(Harness::Backend(), nullptr);
  // Static, so the captureless lambda procedure can use them; the message is registered only once.
  static UINT msg = RegisterWindowMessageW(L"broadcast test message");
  static WPARAM got = 0;
  static const wchar_t kB[] = L"BroadcastTestClass";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = kB;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == msg) {
      got = w;
      PostMessageW(h, WM_NULL, 0, 0);  // wake the waiting loop
    }
    return DefWindowProcW(h, m, w, l);
  };
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, kB, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DWORD to = BSM_APPLICATIONS;
    // The sending process's own windows are skipped, and a positive result means the broadcast
    // went out; the exit code carries that back.
    long r = BroadcastSystemMessageW(BSF_IGNORECURRENTTASK | BSF_FORCEIFHUNG, &to, msg, 99, 0);
    _exit(r > 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent pumps messages for up to 5000 ms until the procedure has stored the broadcast's
  // wParam of 99.
  EXPECT_TRUE(Harness::RunUntil([] { return got == 99; }, 5000));
  DestroyWindow(h);
}

TEST(HeadlessJournal, OneLinePerRequestReadBack) {
  // The old file is removed first so that lines left over from an earlier run do not count.
  std::string path = std::string(LATTICE_BINARY_DIR) + "/journal-test.txt";
  std::remove(path.c_str());
  // WriteJournal writes only while LATTICE_JOURNAL names a file; once it is unset the next call
  // returns false.
  setenv("LATTICE_JOURNAL", path.c_str(), 1);
  // The fields hold a tab, non-ASCII text and an empty value, and the next call holds a newline
  // and a backslash; each call must read back as one line, led by the request name, with its
  // fields unchanged.
  EXPECT_TRUE(port::backend::WriteJournal("ShellExecute", {L"open", L"https://例子.cn/a\tb", L""}));
  EXPECT_TRUE(port::backend::WriteJournal("MessageBox", {L"line1\nline2\\"}));
  auto lines = Harness::Journal();
  unsetenv("LATTICE_JOURNAL");
  EXPECT_FALSE(port::backend::WriteJournal("Nothing", {}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<std::wstring>{L"ShellExecute", L"open", L"https://例子.cn/a\tb", L""}));
  EXPECT_EQ(lines[1], (std::vector<std::wstring>{L"MessageBox", L"line1\nline2\\"}));
}

TEST(HeadlessSnapshot, ScreenPngIsWritten) {
  ASSERT_NE(Harness::Backend(), nullptr);
  std::string path = std::string(LATTICE_BINARY_DIR) + "/headless-screen.png";
  std::remove(path.c_str());
  ASSERT_TRUE(Harness::SaveScreenPng(path));
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  // A PNG file begins with an 8-byte signature whose bytes 1 to 3 spell "PNG".
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
