// The DPI scale of one window: markup sizes are written at 100 % and pass through Scale when read.
#pragma once

#include "port/win32.h"

namespace Lattice {

class CDPI {
 public:
  enum Awareness { kUnaware = 0, kSystemAware = 1, kPerMonitorAware = 2 };

  CDPI();

  // Dots per inch of the active scale (96 when not aware).
  int GetDPI() const;
  // The active scale in percent: 100 when not aware, the system scale when system aware, the
  // current scale when aware per monitor.
  UINT GetScale() const;
  void SetScale(UINT uDPI);

  int Scale(int iValue) const;
  void Scale(RECT* pRect) const;
  void Scale(POINT* pPoint) const;
  void Scale(SIZE* pSize) const;
  int ScaleBack(int iValue) const;
  void ScaleBack(RECT* pRect) const;

  // 1 when the platform accepted the mode (the mode is then stored). Before Windows 8.1, or
  // without the shell-scaling routines, the mode is only stored and 0 returned.
  BOOL SetDPIAwareness(int eAwareness);
  // The stored mode, first refreshed from the process's awareness where the platform reports it.
  int GetDPIAwareness();

  static UINT GetDPIOfMonitor(HMONITOR hMonitor);
  static UINT GetDPIOfMonitorNearestToPoint(POINT pt);
  static UINT GetMainMonitorDPI();

 private:
  UINT m_nScaleFactor = 0;
  UINT m_nScaleFactorSDA = 0;  // the first scale ever set (system-aware mode)
  int m_Awareness = kPerMonitorAware;
};

}  // namespace Lattice
