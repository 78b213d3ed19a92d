/*
 * Turns markup sizes into device pixels and back by rounding through a percentage scale chosen by
 * the stored awareness mode, and asks the shell-scaling routines, when the platform has them, for
 * the process's awareness and each monitor's DPI. Scale and ScaleBack read only the stored mode
 * and scale factors.
 */
#include "ui/core/dpi.h"

#include <algorithm>
#include <cstdint>

namespace Lattice {

namespace {

// x * num / den rounded to the nearest integer, halves away from zero.
int MulDivRound(int x, int num, int den) {
  // A zero divisor leaves the value unchanged.
  if (den == 0) return x;
  const long long p = static_cast<long long>(x) * num;
  // At 150 %, 7 gives (1050 + 50) / 100 = 11, and -7 gives -11.
  const long long q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
  return static_cast<int>(q);
}

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using GetProcessDpiAwarenessFn = HRESULT(WINAPI*)(HANDLE, int*);

FARPROC ShcoreProc(LPCSTR name) {
  // Loaded once and kept: the routines are called after the look-up.
  static const HMODULE shcore = ::LoadLibraryW(L"Shcore.dll");
  // Null when the library or the named routine is absent.
  return shcore != NULL ? ::GetProcAddress(shcore, name) : NULL;
}

UINT ScreenDpi() {
  HDC screen = ::GetDC(NULL);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  if (screen != NULL) ::ReleaseDC(NULL, screen);
  // A failed query yields 96.
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace

// 96 DPI becomes 100 %, which also fixes the system-aware scale at 100, so later SetScale calls
// never change it.
CDPI::CDPI() { SetScale(96); }

int CDPI::GetDPI() const {
  if (m_Awareness == kUnaware) return 96;
  return MulDivRound(96, static_cast<int>(GetScale()), 100);
}

UINT CDPI::GetScale() const {
  switch (m_Awareness) {
    case kUnaware:
      return 100;
    case kSystemAware:
      return m_nScaleFactorSDA;
    default:
      return m_nScaleFactor;
  }
}

void CDPI::SetScale(UINT uDPI) {
  // 144 DPI gives (14400 + 48) / 96 = 150 %.
  m_nScaleFactor = static_cast<UINT>(MulDivRound(static_cast<int>(uDPI), 100, 96));
  if (m_nScaleFactorSDA == 0) m_nScaleFactorSDA = m_nScaleFactor;
}

int CDPI::Scale(int iValue) const {
  if (m_Awareness == kUnaware) return iValue;
  return MulDivRound(iValue, static_cast<int>(GetScale()), 100);
}

void CDPI::Scale(RECT* pRect) const {
  // Markup may give any 32-bit coordinates: differences and sums saturate instead of wrapping.
  auto saturate = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // Width and height are scaled on their own so that rounding never changes a width twice.
  const int width = Scale(saturate(int64_t{pRect->right} - pRect->left));
  const int height = Scale(saturate(int64_t{pRect->bottom} - pRect->top));
  pRect->left = Scale(pRect->left);
  pRect->top = Scale(pRect->top);
  pRect->right = saturate(int64_t{pRect->left} + width);
  pRect->bottom = saturate(int64_t{pRect->top} + height);
}

void CDPI::Scale(POINT* pPoint) const {
  pPoint->x = Scale(pPoint->x);
  pPoint->y = Scale(pPoint->y);
}

void CDPI::Scale(SIZE* pSize) const {
  pSize->cx = Scale(pSize->cx);
  pSize->cy = Scale(pSize->cy);
}

int CDPI::ScaleBack(int iValue) const {
  if (m_Awareness == kUnaware) return iValue;
  return MulDivRound(iValue, 100, static_cast<int>(GetScale()));
}

// Width and height are scaled back before the origin, as in Scale.
void CDPI::ScaleBack(RECT* pRect) const {
  const int width = ScaleBack(pRect->right - pRect->left);
  const int height = ScaleBack(pRect->bottom - pRect->top);
  pRect->left = ScaleBack(pRect->left);
  pRect->top = ScaleBack(pRect->top);
  pRect->right = pRect->left + width;
  pRect->bottom = pRect->top + height;
}

BOOL CDPI::SetDPIAwareness(int eAwareness) {
  auto setAwareness =
      ::IsWindows8Point1OrGreater()
          ? reinterpret_cast<SetProcessDpiAwarenessFn>(
                reinterpret_cast<void*>(ShcoreProc("SetProcessDpiAwareness")))
          : nullptr;
  if (setAwareness == nullptr) {
    m_Awareness = eAwareness;
    return FALSE;
  }
  // On refusal the previous mode stays stored.
  if (setAwareness(eAwareness) != S_OK) return FALSE;
  m_Awareness = eAwareness;
  return TRUE;
}

int CDPI::GetDPIAwareness() {
  if (::IsWindows8Point1OrGreater()) {
    auto getAwareness = reinterpret_cast<GetProcessDpiAwarenessFn>(
        reinterpret_cast<void*>(ShcoreProc("GetProcessDpiAwareness")));
    int awareness = 0;
    // A null handle asks about the current process; on failure the stored mode is kept.
    if (getAwareness != nullptr && getAwareness(NULL, &awareness) == S_OK) {
      m_Awareness = awareness;
    }
  }
  return m_Awareness;
}

UINT CDPI::GetDPIOfMonitor(HMONITOR hMonitor) {
  // Before Windows 8.1 every monitor reports the screen's horizontal DPI.
  if (!::IsWindows8Point1OrGreater()) return ScreenDpi();
  auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
      reinterpret_cast<void*>(ShcoreProc("GetDpiForMonitor")));
  if (getDpi == nullptr) return 96;
  UINT dpiX = 96, dpiY = 96;
  // Only the horizontal value is returned; on failure a message box is shown and 96 used.
  if (getDpi(hMonitor, 0 /* effective DPI */, &dpiX, &dpiY) != S_OK) {
    ::MessageBoxW(NULL, L"GetDpiForMonitor failed", L"Notification", MB_OK);
    return 96;
  }
  return dpiX;
}

UINT CDPI::GetDPIOfMonitorNearestToPoint(POINT pt) {
  return GetDPIOfMonitor(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST));
}

// The point lies beside the primary monitor's origin, so this is normally the primary monitor's
// DPI.
UINT CDPI::GetMainMonitorDPI() { return GetDPIOfMonitorNearestToPoint(POINT{1, 1}); }

}  // namespace Lattice
