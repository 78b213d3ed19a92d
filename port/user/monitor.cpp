// Monitors, work areas, system metrics and parameters.
#include <algorithm>
#include <climits>
#include <cwchar>

#include "port/user/window_manager.h"

using port::user::WindowManager;

namespace {

constexpr uintptr_t kMonitorBase = 0x7A000;

// Copies the backend's current screen list while holding backend_mu, so callers can walk it
// without the lock. Each call asks the backend again, so a screen that was added or removed shows
// up at once, and handle indices follow the new order.
std::vector<port::backend::Screen> Screens() {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.backend_mu);
  return wm.Backend().Screens();
}

// Monitor handles are not pointers. Each one is this base plus the screen's index in the backend's
// list, and GetMonitorInfoW and MonitorDpi subtract the base to get the index back.
HMONITOR Handle(size_t index) { return reinterpret_cast<HMONITOR>(kMonitorBase + index); }

// Squared distance from a point to a rectangle, which is zero inside it. The right and bottom
// edges are exclusive, so a point at x == right is one pixel away. For r = {0,0,10,10} and p =
// (12,5): dx = 12-10+1 = 3, dy = 0, and the result is 9. Comparing squares needs no square root.
long long Distance(const RECT& r, POINT p) {
  long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// Picks the screen that shares the largest area with rc; on a tie the earlier index wins because
// of the strict >. When no screen overlaps, the flags decide: MONITOR_DEFAULTTONULL gives null,
// MONITOR_DEFAULTTOPRIMARY gives index 0, and any other value gives the screen nearest the
// rectangle's centre.
HMONITOR FromRect(const RECT& rc, DWORD flags) {
  auto screens = Screens();
  long long best_area = 0;
  size_t best = SIZE_MAX;
  for (size_t i = 0; i < screens.size(); ++i) {
    RECT in;
    if (IntersectRect(&in, &rc, &screens[i].bounds)) {
      long long area = static_cast<long long>(in.right - in.left) * (in.bottom - in.top);
      if (area > best_area) {
        best_area = area;
        best = i;
      }
    }
  }
  if (best != SIZE_MAX) return Handle(best);
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return Handle(0);
  // The centre uses integer division: rc = {100,100,301,101} gives c = (200,100).
  POINT c{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  long long best_d = LLONG_MAX;
  for (size_t i = 0; i < screens.size(); ++i) {
    long long d = Distance(screens[i].bounds, c);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  // best is still SIZE_MAX here only if the screen list is empty; in that case the result is index
  // 0.
  return Handle(best == SIZE_MAX ? 0 : best);
}

// Bounding box of every screen rectangle, grown by UnionRect starting from the first screen.
RECT VirtualScreen() {
  auto screens = Screens();
  RECT all = screens.front().bounds;
  for (const auto& s : screens) UnionRect(&all, &all, &s.bounds);
  return all;
}

}  // namespace

HMONITOR WINAPI MonitorFromRect(LPCRECT rc, DWORD flags) {
  if (!rc) return nullptr;
  return FromRect(*rc, flags);
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD flags) {
  // A one-pixel rectangle at pt, so the largest-overlap rule picks the screen that contains pt.
  RECT r{pt.x, pt.y, pt.x + 1, pt.y + 1};
  return FromRect(r, flags);
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // An invalid window gives null only for MONITOR_DEFAULTTONULL; every other flag gives the first
  // screen's handle.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : Handle(0);
  // A minimized window is placed by its restored rectangle from the placement, not by its iconic
  // rectangle.
  if (IsIconic(hwnd)) {
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(hwnd, &wp);
    r = wp.rcNormalPosition;
  }
  // A zero-size rectangle overlaps nothing and could never win on area. Turning it into one pixel
  // at its top-left corner makes it behave like MonitorFromPoint.
  if (IsRectEmpty(&r)) r = RECT{r.left, r.top, r.left + 1, r.top + 1};
  return FromRect(r, flags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO mi) {
  if (!mi || (mi->cbSize != sizeof(MONITORINFO) && mi->cbSize != sizeof(MONITORINFOEXW))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto screens = Screens();
  uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
  // Unsigned arithmetic rejects values below the base, including null, as well as indices at or
  // past the screen count.
  if (v < kMonitorBase || v - kMonitorBase >= screens.size()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const auto& s = screens[v - kMonitorBase];
  mi->rcMonitor = s.bounds;
  mi->rcWork = s.work;
  mi->dwFlags = s.primary ? MONITORINFOF_PRIMARY : 0;
  if (mi->cbSize == sizeof(MONITORINFOEXW)) {
    auto* ex = reinterpret_cast<MONITORINFOEXW*>(mi);
    // Device names count from 1, so index 0 is named DISPLAY1.
    std::swprintf(ex->szDevice, CCHDEVICENAME, L"\\\\.\\DISPLAY%d", static_cast<int>(v - kMonitorBase + 1));
  }
  return TRUE;
}

// The HDC is ignored. Each screen's bounds are clipped to clip, and screens wholly outside it are
// skipped. A callback that returns FALSE stops the enumeration, and the function then returns
// FALSE.
BOOL WINAPI EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  auto screens = Screens();
  for (size_t i = 0; i < screens.size(); ++i) {
    RECT r = screens[i].bounds;
    if (clip && !IntersectRect(&r, &r, clip)) continue;
    if (!proc(Handle(i), nullptr, &r, data)) return FALSE;
  }
  return TRUE;
}

// Screen and work-area sizes come from the first screen in the backend's list, and virtual sizes
// come from the union of all screens. Every other answer is a fixed number, and any index not
// listed returns 0.
int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: {
      auto s = Screens().front().bounds;
      return s.right - s.left;
    }
    case SM_CYSCREEN: {
      auto s = Screens().front().bounds;
      return s.bottom - s.top;
    }
    case SM_CXFULLSCREEN: {
      auto s = Screens().front().work;
      return s.right - s.left;
    }
    case SM_CYFULLSCREEN: {
      auto s = Screens().front().work;
      // Subtracts the same 23 that SM_CYCAPTION returns.
      return s.bottom - s.top - 23;
    }
    case SM_XVIRTUALSCREEN: return VirtualScreen().left;
    case SM_YVIRTUALSCREEN: return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
      RECT v = VirtualScreen();
      return v.right - v.left;
    }
    case SM_CYVIRTUALSCREEN: {
      RECT v = VirtualScreen();
      return v.bottom - v.top;
    }
    case SM_CMONITORS: return static_cast<int>(Screens().size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXPADDEDBORDER: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXMAXTRACK: {
      RECT v = VirtualScreen();
      // The virtual-screen width plus 8 on each side.
      return v.right - v.left + 2 * 8;
    }
    case SM_CYMAXTRACK: {
      RECT v = VirtualScreen();
      return v.bottom - v.top + 2 * 8;
    }
    case SM_CXMAXIMIZED: {
      auto s = Screens().front().work;
      return s.right - s.left + 16;
    }
    case SM_CYMAXIMIZED: {
      auto s = Screens().front().work;
      return s.bottom - s.top + 16;
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXSIZE:
    case SM_CYSIZE: return 36;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

// The second and last parameters are ignored. Every supported action writes through param, so a
// null param fails before the switch, and an unknown action also fails with
// ERROR_INVALID_PARAMETER.
BOOL WINAPI SystemParametersInfoW(UINT action, UINT, PVOID param, UINT) {
  if (!param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(param) = Screens().front().work;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      *static_cast<UINT*>(param) = 400;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      *static_cast<UINT*>(param) = 4;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      *static_cast<UINT*>(param) = 3;
      return TRUE;
    case SPI_GETKEYBOARDDELAY:
      *static_cast<int*>(param) = 1;
      return TRUE;
    case SPI_GETKEYBOARDSPEED:
      *static_cast<DWORD*>(param) = 31;
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
      *static_cast<BOOL*>(param) = TRUE;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

// Fixed colours; any index not listed is white.
DWORD WINAPI GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    default: return RGB(255, 255, 255);
  }
}

// The monitor's DPI as the backend reports it; 0 for a handle that names no monitor.
static UINT MonitorDpi(HMONITOR monitor) {
  const auto screens = Screens();
  const uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
  // The same handle-to-index check as GetMonitorInfoW.
  if (v < kMonitorBase || v - kMonitorBase >= screens.size()) return 0;
  return screens[v - kMonitorBase].dpi;
}

// shcore.dll's GetDpiForMonitor (port_kernel) asks here; set before main, as every program that
// looks monitors up links this file.
static const bool kMonitorDpiSourceSet = [] {
  port::SetMonitorDpiSource(&MonitorDpi);
  return true;
}();

UINT WINAPI GetDpiForWindow(HWND hwnd) {
  // An invalid window gives 0; otherwise the DPI is that of the screen MonitorFromWindow picks as
  // nearest.
  if (!IsWindow(hwnd)) return 0;
  return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// The DPI of the first screen in the backend's list.
UINT WINAPI GetDpiForSystem() { return Screens().front().dpi; }
