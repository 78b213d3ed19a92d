// What the drawing routines need from the window they draw for: its fonts, images and parsed image
// descriptions, default colours, DPI scale, drawing settings, the mouse position (hovered links)
// and the painting of its controls (snapshots). The paint manager implements it; the drawing
// routines see nothing else of it. Not owning: nobody deletes through this interface.
#pragma once

#include "port/win32.h"
#include "ui/core/dpi.h"
#include "ui/render/draw_info.h"
#include "ui/render/font_info.h"
#include "ui/render/image_info.h"

namespace Lattice {

class CControlUI;

class IRenderContextUI {
 public:
  virtual HDC GetPaintDC() const = 0;
  virtual POINT GetMousePos() const = 0;
  virtual bool IsLayered() const = 0;
  virtual bool IsUseGdiplusText() const = 0;
  virtual int GetGdiplusTextRenderingHint() const = 0;
  virtual CDPI* GetDPIObj() = 0;

  virtual DWORD GetDefaultDisabledColor() const = 0;
  virtual DWORD GetDefaultFontColor() const = 0;
  virtual DWORD GetDefaultLinkFontColor() const = 0;
  virtual DWORD GetDefaultLinkHoverFontColor() const = 0;
  virtual DWORD GetDefaultSelectedBkColor() const = 0;

  virtual HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                        bool bItalic, bool bShared = false) = 0;
  virtual HFONT GetFont(int id) = 0;
  virtual HFONT GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                        bool bItalic) = 0;
  virtual TFontInfo* GetFontInfo(int id) = 0;
  virtual TFontInfo* GetFontInfo(HFONT hFont) = 0;
  virtual TFontInfo* GetDefaultFontInfo() = 0;

  virtual TDrawInfo* GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) = 0;
  virtual const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0,
                                       int width = 0, int height = 0, DWORD fillcolor = 0,
                                       bool bUseHSL = false, HINSTANCE instance = NULL) = 0;

  // The window's root control (null before a tree is attached).
  virtual CControlUI* GetRoot() const = 0;
  // Paints a control of this window and its children; reaching pStopControl ends the paint.
  virtual void PaintControl(CControlUI* pControl, HDC hDC, const RECT& rcPaint,
                            CControlUI* pStopControl) = 0;

 protected:
  ~IRenderContextUI() = default;
};

}  // namespace Lattice
