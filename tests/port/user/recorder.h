// Records the messages windows receive so tests can compare them with expected sequences.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "port/win32.h"

namespace test {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

// One expected entry; `optional` entries may be missing.
struct Expect {
  UINT msg;
  int who = 0;  // index into the window list passed to the check; -1: any window
  bool optional = false;
};

class Recorder {
 public:
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  void Clear() { seen.clear(); }
  std::vector<Seen> seen;
  bool recording = true;
};

// Messages of no interest to sequence checks (they come with every mouse event or text query).
inline bool Noise(UINT msg) {
  switch (msg) {
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETICON:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
      return true;
    default:
      return false;
  }
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto& r = Recorder::Get();
  if (r.recording && !Noise(msg)) r.seen.push_back(Seen{hwnd, msg, wparam, lparam});
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Registers `name` with the recording procedure (once per process).
inline void RegisterRecordingClass(const wchar_t* name, UINT style = 0) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);
}

inline std::string Name(UINT m) {
  switch (m) {
#define N(x) case x: return #x;
    N(WM_CREATE) N(WM_DESTROY) N(WM_MOVE) N(WM_SIZE) N(WM_ACTIVATE) N(WM_SETFOCUS) N(WM_KILLFOCUS)
    N(WM_ENABLE) N(WM_PAINT) N(WM_CLOSE) N(WM_ERASEBKGND) N(WM_SHOWWINDOW) N(WM_ACTIVATEAPP)
    N(WM_CANCELMODE) N(WM_MOUSEACTIVATE) N(WM_GETMINMAXINFO) N(WM_WINDOWPOSCHANGING)
    N(WM_WINDOWPOSCHANGED) N(WM_NCCREATE) N(WM_NCDESTROY) N(WM_NCCALCSIZE) N(WM_NCPAINT)
    N(WM_NCACTIVATE) N(WM_KEYDOWN) N(WM_KEYUP) N(WM_CHAR) N(WM_SYSKEYDOWN) N(WM_SYSKEYUP)
    N(WM_SYSCHAR) N(WM_TIMER) N(WM_SYSCOMMAND) N(WM_MOUSEMOVE) N(WM_LBUTTONDOWN) N(WM_LBUTTONUP)
    N(WM_LBUTTONDBLCLK) N(WM_RBUTTONDOWN) N(WM_RBUTTONUP) N(WM_MOUSEWHEEL) N(WM_CAPTURECHANGED)
    N(WM_MOUSEHOVER) N(WM_MOUSELEAVE) N(WM_NCLBUTTONDOWN) N(WM_NCMOUSEMOVE) N(WM_ENTERSIZEMOVE)
    N(WM_EXITSIZEMOVE) N(WM_PARENTNOTIFY) N(WM_STYLECHANGING) N(WM_STYLECHANGED) N(WM_USER)
    N(WM_APP) N(WM_SETTEXT) N(WM_CONTEXTMENU) N(WM_NCLBUTTONUP)
#undef N
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%04X", m);
      return buf;
    }
  }
}

// Compares what was seen (restricted to `windows`) with the table. Gives a readable diff.
inline void CheckSequence(const std::vector<Expect>& expected, const std::vector<HWND>& windows,
                          const char* context) {
  std::vector<Seen> got;
  for (const Seen& s : Recorder::Get().seen) {
    for (HWND w : windows) {
      if (s.hwnd == w) {
        got.push_back(s);
        break;
      }
    }
  }
  auto who = [&](HWND h) {
    for (size_t i = 0; i < windows.size(); ++i) {
      if (windows[i] == h) return static_cast<int>(i);
    }
    return -1;
  };
  std::string dump;
  for (const Seen& s : got) dump += "  " + Name(s.msg) + "@" + std::to_string(who(s.hwnd)) + "\n";
  size_t g = 0;
  for (size_t e = 0; e < expected.size(); ++e) {
    const Expect& x = expected[e];
    bool match = g < got.size() && got[g].msg == x.msg && (x.who < 0 || who(got[g].hwnd) == x.who);
    if (match) {
      ++g;
    } else if (!x.optional) {
      ADD_FAILURE() << context << ": expected " << Name(x.msg) << "@" << x.who << " at position "
                    << g << ", got:\n" << dump;
      return;
    }
  }
  if (g != got.size()) {
    ADD_FAILURE() << context << ": unexpected " << Name(got[g].msg) << "@" << who(got[g].hwnd)
                  << " at position " << g << ", got:\n" << dump;
  }
}

}  // namespace test
