// Drawing routines used by controls while they paint, and the clip guard that narrows a device
// context to a control while it and its children paint.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CPaintManagerUI;

// Narrows the clip of a device context; the destructor puts the saved clip back. A guard that was
// never generated restores nothing.
class CRenderClip {
 public:
  CRenderClip() = default;
  ~CRenderClip();
  CRenderClip(const CRenderClip&) = delete;
  CRenderClip& operator=(const CRenderClip&) = delete;

  RECT rcItem = {0, 0, 0, 0};
  HDC hDC = nullptr;
  HRGN hRgn = nullptr;     // owned: the clip this guard made
  HRGN hOldRgn = nullptr;  // owned: the clip box in force before

  static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);
  static void GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height,
                                CRenderClip& clip);
  static void UseOldClipBegin(HDC hDC, CRenderClip& clip);
  static void UseOldClipEnd(HDC hDC, CRenderClip& clip);
};

class CRenderEngine {
 public:
  // Draws an image descriptor inside the control rectangle. FIXME: images are not drawn yet
  // (the image cache is not there); the call answers false.
  static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                              const RECT& rcPaint, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr,
                              HINSTANCE instance = nullptr);
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                           int nSteps);
  static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor,
                       int nStyle = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor,
                       int nStyle = PS_SOLID);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                            DWORD dwPenColor, int nStyle = PS_SOLID);
};

}  // namespace Lattice
