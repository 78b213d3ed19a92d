// What the markup builder applies to the paint manager of the window it builds for: the window
// settings of the root element and the shared resources (fonts, images, styles, default attribute
// lists). The paint manager implements it; the builder never owns it.
#pragma once

#include "port/win32.h"
#include "ui/controls/control_host.h"

namespace Lattice {

// The window shadow's settings that markup can set; false when a value is out of range.
class IShadowSettingsUI {
 public:
  virtual bool SetSize(int NewSize) = 0;
  virtual bool SetSharpness(unsigned int NewSharpness) = 0;
  virtual bool SetDarkness(unsigned int NewDarkness) = 0;
  virtual bool SetPosition(int NewXOffset, int NewYOffset) = 0;
  virtual bool SetColor(COLORREF NewColor) = 0;
  virtual bool SetImage(LPCTSTR szImage) = 0;
  virtual bool SetShadowCorner(RECT rcCorner) = 0;
  virtual void ShowShadow(bool bShow) = 0;

 protected:
  ~IShadowSettingsUI() = default;
};

class IMarkupTargetUI : public IControlHostUI {
 public:
  // Null when the window has no shadow.
  virtual IShadowSettingsUI* GetShadow() = 0;
  virtual void SetInitSize(int cx, int cy) = 0;
  virtual void SetSizeBox(RECT& rcSizeBox) = 0;
  virtual void SetCaptionRect(RECT& rcCaption) = 0;
  virtual void SetRoundCorner(int cx, int cy) = 0;
  virtual void SetMinInfo(int cx, int cy) = 0;
  virtual void SetMaxInfo(int cx, int cy) = 0;
  virtual void SetShowUpdateRect(bool show) = 0;
  virtual void SetOpacity(BYTE nOpacity) = 0;
  virtual void SetLayered(bool bLayered) = 0;
  virtual void SetLayeredOpacity(BYTE nOpacity) = 0;
  virtual void SetLayeredImage(LPCTSTR pstrImage) = 0;
  virtual bool IsInitWindowParameter() const = 0;
  virtual void SetInitWindowParameter(bool bInit) = 0;
  virtual void SetUseGdiplusText(bool bUse) = 0;
  virtual void SetGdiplusTextRenderingHint(int trh) = 0;
  virtual void SetHoverTime(int iTime) = 0;
  virtual void SetNoActivate(bool bNoActivate) = 0;

  virtual void SetDefaultDisabledColor(DWORD dwColor, bool bShared = false) = 0;
  virtual void SetDefaultFontColor(DWORD dwColor, bool bShared = false) = 0;
  virtual void SetDefaultLinkFontColor(DWORD dwColor, bool bShared = false) = 0;
  virtual void SetDefaultLinkHoverFontColor(DWORD dwColor, bool bShared = false) = 0;
  virtual void SetDefaultSelectedBkColor(DWORD dwColor, bool bShared = false) = 0;
  virtual void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                              bool bItalic, bool bShared = false) = 0;
  virtual void AddFontArray(LPCTSTR pstrPath) = 0;
  virtual const TImageInfo* AddImage(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0,
                                     int width = 0, int height = 0, DWORD fillcolor = 0,
                                     bool bUseHSL = false, bool bShared = false,
                                     HINSTANCE instance = NULL) = 0;
  virtual void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false) = 0;
  virtual void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList,
                                       bool bShared = false) = 0;
  virtual LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const = 0;

 protected:
  ~IMarkupTargetUI() = default;
};

}  // namespace Lattice
