// Drawing routines used by controls while they paint, and the clip guard that narrows a device
// context to a control while it and its children paint.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/string_or_id.h"
#include "ui/render/draw_info.h"
#include "ui/render/image_info.h"

namespace Lattice {

class CControlUI;
class IRenderContextUI;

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

// Static drawing routines. Rectangles are in window client coordinates; colours are ARGB.
class CRenderEngine {
 public:
  // --- images (render_engine_images.cpp) ---
  // Loaders return a new record (free it with FreeImage) or null.
  static TImageInfo* LoadImage(STRINGorID bitmap, LPCTSTR type = nullptr, DWORD mask = 0,
                               int width = 0, int height = 0, DWORD fillcolor = 0,
                               IRenderContextUI* pManager = nullptr, HINSTANCE instance = nullptr);
  static TImageInfo* LoadImage(UINT nID, LPCTSTR type = nullptr, DWORD mask = 0, int width = 0,
                               int height = 0, DWORD fillcolor = 0,
                               IRenderContextUI* pManager = nullptr, HINSTANCE instance = nullptr);
  // The name is first looked up as an image id of the resource index.
  static TImageInfo* LoadImage(LPCTSTR pStrImage, LPCTSTR type = nullptr, DWORD mask = 0,
                               int width = 0, int height = 0, DWORD fillcolor = 0,
                               IRenderContextUI* pManager = nullptr, HINSTANCE instance = nullptr);
  static TImageInfo* LoadImageFromMemory(LPBYTE pData, DWORD dwSize, DWORD mask = 0,
                                         int width = 0, int height = 0, DWORD fillcolor = 0,
                                         IRenderContextUI* pManager = nullptr);
  // Raw bytes by the skin lookup; the buffer is released with FreeMemory.
  static DWORD LoadImage2Memory(const STRINGorID& bitmap, LPCTSTR type, LPBYTE& pData,
                                HINSTANCE instance = nullptr);
  static void FreeMemory(LPBYTE& pData);
  static void FreeImage(TImageInfo* bitmap, bool bDelete = true);

  // --- drawing (render_engine_draw.cpp) ---
  static bool DrawImageString(HDC hDC, IRenderContextUI* pManager, const RECT& rcItem,
                              const RECT& rcPaint, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr,
                              HINSTANCE instance = nullptr);
  static bool DrawImageInfo(HDC hDC, IRenderContextUI* pManager, const RECT& rcItem,
                            const RECT& rcPaint, const TDrawInfo* pDrawInfo,
                            HINSTANCE instance = nullptr);
  // Nine-grid drawing of the source part rcBmpPart into rc with unstretched corners.
  static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                        const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha,
                        BYTE uFade = 255, bool hole = false, bool xtiled = false,
                        bool ytiled = false);
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  // A colour for layered windows, where pure black (0 red, green and blue) would be read as
  // transparent: such a colour gets 1 added.
  static DWORD CheckAlphaColor(DWORD dwColor);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                           int nSteps);
  static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor,
                       int nStyle = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor,
                       int nStyle = PS_SOLID);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                            DWORD dwPenColor, int nStyle = PS_SOLID);
  // Off-screen pictures (render_engine_bitmap.cpp): a control painted over rc, or the window's
  // tree painted up to a stop control, cut to rc and optionally covered by a filter colour. The
  // bitmap belongs to the caller; null when it cannot be made.
  static HBITMAP GenerateBitmap(IRenderContextUI* pManager, CControlUI* pControl, RECT rc,
                                DWORD dwFilterColor = 0);
  static HBITMAP GenerateBitmap(IRenderContextUI* pManager, RECT rc,
                                CControlUI* pStopControl = nullptr, DWORD dwFilterColor = 0);
  // A 32-bit bottom-up bitmap; *pBits receives its pixels.
  static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits);

  // --- text (render_engine_text.cpp) ---
  static void DrawText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                       DWORD dwTextColor, int iFont, UINT uStyle);
  static void DrawText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                       DWORD dwTextColor, int iFont, UINT uStyle, DWORD dwTextBKColor);
  // Text with inline tags. prcLinks/sLinks hold nLinkRects entries on entry; on return
  // nLinkRects is the number of links found.
  static void DrawHtmlText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
                           DWORD dwTextColor, RECT* prcLinks, CDuiString* sLinks,
                           int& nLinkRects, int iFont, UINT uStyle);
  static SIZE GetTextSize(HDC hDC, IRenderContextUI* pManager, LPCTSTR pstrText, int iFont,
                          UINT uStyle);
};

}  // namespace Lattice
