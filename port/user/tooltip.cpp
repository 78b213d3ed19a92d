// The tooltip window class ("tooltips_class32"): keeps its tools and settings and answers the
// messages a paint manager sends. A tracked tool's text shows below the pointer until tracking ends.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port/user/window_manager.h"

namespace {

// Each tooltip window keeps its TooltipState under this property, created on WM_NCCREATE and
// deleted on WM_NCDESTROY.
constexpr wchar_t kStateProp[] = L"LatticeTooltipState";

// info is the caller's record with lpszText nulled out; the text itself is owned here, and
// callback marks LPSTR_TEXTCALLBACKW.
struct Tool {
  TOOLINFOW info{};
  std::wstring text;
  bool callback = false;
};

struct TooltipState {
  std::vector<Tool> tools;
  bool active = true;
  bool tracking = false;
  UINT_PTR tracked_id = 0;
  HWND tracked_hwnd = nullptr;
  POINT track_pos{};
  // A value of -1 in these fields means unset: max width then draws a single line, and delays
  // report DefaultDelay.
  int max_width = -1;
  int delay_initial = -1;
  int delay_autopop = -1;
  int delay_reshow = -1;
  COLORREF bk = RGB(255, 255, 225);
  COLORREF text = RGB(0, 0, 0);
};

TooltipState* State(HWND hwnd) { return static_cast<TooltipState*>(GetPropW(hwnd, kStateProp)); }

// A tool is identified by its hwnd and uId pair. A null state or record yields null, which turns
// every tool message into a no-op.
Tool* FindTool(TooltipState* s, const TOOLINFOW* ti) {
  if (!s || !ti) return nullptr;
  for (Tool& t : s->tools) {
    if (t.info.hwnd == ti->hwnd && t.info.uId == ti->uId) return &t;
  }
  return nullptr;
}

void SetText(Tool& t, LPWSTR text) {
  t.callback = text == LPSTR_TEXTCALLBACKW;
  // The callback marker, resource ids and null keep no text, so ShowTip hides the tip for such
  // tools.
  if (!text || t.callback || IS_INTRESOURCE(text)) {
    t.text.clear();
  } else {
    t.text = text;
  }
}

// Copies the tool back; the caller's text buffer (if any) receives the text (80 characters, as
// the classic tool record assumes).
void CopyOut(const Tool& t, TOOLINFOW* out) {
  LPWSTR buffer = out->lpszText;
  // The caller's cbSize and buffer pointer are kept, so the buffer is not replaced by the stored
  // null pointer.
  UINT size = out->cbSize;
  *out = t.info;
  out->cbSize = size;
  out->lpszText = buffer;
  if (buffer && !IS_INTRESOURCE(buffer) && buffer != LPSTR_TEXTCALLBACKW) {
    // A 100-character text copies 79 characters plus the terminator.
    size_t n = std::min<size_t>(t.text.size(), 79);
    std::copy_n(t.text.c_str(), n, buffer);
    buffer[n] = 0;
  }
}

constexpr int kTipPadX = 4;
constexpr int kTipPadY = 2;

UINT TipTextFormat(const TooltipState& s) {
  // Word wrapping happens only with a positive max width; otherwise the text stays on one line.
  return DT_NOPREFIX | (s.max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

// Shows the tracked tool's text just below the pointer, kept inside the work area, or hides the
// tip when there is nothing to show.
void ShowTip(HWND hwnd, TooltipState& s) {
  TOOLINFOW key{};
  key.hwnd = s.tracked_hwnd;
  key.uId = s.tracked_id;
  const Tool* tool = FindTool(&s, &key);
  if (!s.active || !s.tracking || tool == nullptr || tool->text.empty()) {
    ShowWindow(hwnd, SW_HIDE);
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // With no max width, DT_CALCRECT grows the rectangle to the single line's width.
  RECT text{0, 0, s.max_width > 0 ? s.max_width : 0, 0};
  DrawTextW(dc, tool->text.c_str(), -1, &text, TipTextFormat(s) | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The +2 leaves room for the one-pixel frame on each side: a 60x13 text gives 60+8+2 = 70 by
  // 13+4+2 = 19.
  const int width = text.right - text.left + 2 * kTipPadX + 2;
  const int height = text.bottom - text.top + 2 * kTipPadY + 2;
  POINT at{};
  GetCursorPos(&at);
  at.y += 20;  // below the arrow cursor
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi)) {
    // The tip is clamped inside the work area of the monitor nearest the pointer.
    at.x = std::max<LONG>(mi.rcWork.left, std::min<LONG>(at.x, mi.rcWork.right - width));
    at.y = std::max<LONG>(mi.rcWork.top, std::min<LONG>(at.y, mi.rcWork.bottom - height));
  }
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Forces a repaint, since the text may have changed while the size stayed the same.
  InvalidateRect(hwnd, nullptr, FALSE);
}

void PaintTip(HWND hwnd, TooltipState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Brushes are created and deleted on each paint.
  HBRUSH back = CreateSolidBrush(s.bk);
  FillRect(dc, &rc, back);
  DeleteObject(back);
  HBRUSH frame = CreateSolidBrush(RGB(118, 118, 118));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  TOOLINFOW key{};
  key.hwnd = s.tracked_hwnd;
  key.uId = s.tracked_id;
  if (const Tool* tool = FindTool(&s, &key)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, s.text);
    // Inset by the frame and padding, matching the size ShowTip computed.
    RECT text{rc.left + 1 + kTipPadX, rc.top + 1 + kTipPadY, rc.right - 1 - kTipPadX,
              rc.bottom - 1 - kTipPadY};
    DrawTextW(dc, tool->text.c_str(), -1, &text, TipTextFormat(s));
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

int DefaultDelay(WPARAM which) {
  // The delays derive from the double-click time: 500 gives 500 initial, 5000 autopop and 100
  // reshow.
  int base = static_cast<int>(GetDoubleClickTime());
  switch (which) {
    case TTDT_AUTOPOP: return base * 10;
    case TTDT_RESHOW: return base / 5;
    default: return base;
  }
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // lparam is read as a tool record for every message, but only the tool messages use it.
  auto* ti = reinterpret_cast<TOOLINFOW*>(lparam);
  TooltipState* s = State(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      // The state exists before any TTM message can arrive.
      SetPropW(hwnd, kStateProp, new TooltipState());
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_NCDESTROY:
      // RemovePropW hands back the pointer, so the state is freed once, along with the window.
      delete static_cast<TooltipState*>(RemovePropW(hwnd, kStateProp));
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case TTM_ADDTOOLW: {
      if (!s || !ti) return FALSE;
      Tool t;
      t.info = *ti;
      SetText(t, ti->lpszText);
      t.info.lpszText = nullptr;
      // Adding a tool whose hwnd and uId already exist replaces it rather than adding a duplicate.
      if (Tool* existing = FindTool(s, ti)) {
        *existing = t;
      } else {
        s->tools.push_back(t);
      }
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (s && ti) {
        std::erase_if(s->tools, [&](const Tool& t) { return t.info.hwnd == ti->hwnd && t.info.uId == ti->uId; });
      }
      return 0;
    case TTM_SETTOOLINFOW:
      if (Tool* t = FindTool(s, ti)) {
        t->info = *ti;
        SetText(*t, ti->lpszText);
        t->info.lpszText = nullptr;
      }
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (Tool* t = FindTool(s, ti)) SetText(*t, ti->lpszText);
      return 0;
    case TTM_NEWTOOLRECTW:
      if (Tool* t = FindTool(s, ti)) t->info.rect = ti->rect;
      return 0;
    case TTM_GETTOOLINFOW:
      if (Tool* t = FindTool(s, ti)) {
        CopyOut(*t, ti);
        return TRUE;
      }
      return FALSE;
    case TTM_GETTEXTW:
      if (Tool* t = FindTool(s, ti)) {
        if (ti->lpszText && wparam) {
          // wparam is the buffer size in characters, terminator included; a size of 0 copies
          // nothing.
          size_t n = std::min<size_t>(t->text.size(), wparam - 1);
          std::copy_n(t->text.c_str(), n, ti->lpszText);
          ti->lpszText[n] = 0;
        }
      }
      return 0;
    case TTM_GETTOOLCOUNT:
      return s ? static_cast<LRESULT>(s->tools.size()) : 0;
    case TTM_ACTIVATE:
      if (s) {
        s->active = wparam != 0;
        if (!s->active) ShowWindow(hwnd, SW_HIDE);
      }
      return 0;
    case TTM_TRACKACTIVATE:
      if (s) {
        s->tracking = wparam != 0;
        s->tracked_hwnd = ti ? ti->hwnd : nullptr;
        s->tracked_id = ti ? ti->uId : 0;
        ShowTip(hwnd, *s);
      }
      return 0;
    case WM_PAINT:
      if (s) {
        PaintTip(hwnd, *s);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    case TTM_TRACKPOSITION:
      if (s) s->track_pos = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      if (!s) return -1;
      int old = s->max_width;
      s->max_width = static_cast<int>(lparam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s ? s->max_width : -1;
    case TTM_SETDELAYTIME:
      if (s) {
        // LOWORD is sign-extended so -1 resets a delay to its default.
        int v = static_cast<short>(LOWORD(lparam));
        switch (wparam) {
          case TTDT_INITIAL: s->delay_initial = v; break;
          case TTDT_AUTOPOP: s->delay_autopop = v; break;
          case TTDT_RESHOW: s->delay_reshow = v; break;
          default:  // automatic: all three from the initial time
            s->delay_initial = v < 0 ? -1 : v;
            s->delay_autopop = v < 0 ? -1 : v * 10;
            s->delay_reshow = v < 0 ? -1 : v / 5;
            break;
        }
      }
      return 0;
    case TTM_GETDELAYTIME: {
      if (!s) return 0;
      int v = wparam == TTDT_AUTOPOP ? s->delay_autopop : wparam == TTDT_RESHOW ? s->delay_reshow : s->delay_initial;
      // Delays that were never set report the values derived from the double-click time.
      return v < 0 ? DefaultDelay(wparam) : v;
    }
    case TTM_SETTIPBKCOLOR:
      if (s) s->bk = static_cast<COLORREF>(wparam);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      if (s) s->text = static_cast<COLORREF>(wparam);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return s ? s->bk : 0;
    case TTM_GETTIPTEXTCOLOR:
      return s ? s->text : 0;
    case TTM_POP:
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    case TTM_UPDATE:
    // Accepted and ignored.
    case TTM_RELAYEVENT:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

namespace port::user {

void EnsureSystemClasses() {
  static std::once_flag once;
  // Runs once per process: it registers the class, then flags its record in the window manager
  // under the manager's lock.
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = TooltipProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = TOOLTIPS_CLASSW;
    RegisterClassExW(&wc);
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    if (auto c = wm.FindClass(TOOLTIPS_CLASSW)) c->system = true;
  });
}

}  // namespace port::user

void WINAPI InitCommonControls() { port::user::EnsureSystemClasses(); }

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  // Rejects a null record or a wrong dwSize; the requested classes are not examined.
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  port::user::EnsureSystemClasses();
  return TRUE;
}
