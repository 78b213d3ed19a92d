// The resource set of the paint manager: one per window, one shared by all windows of the process.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/render/font_info.h"

namespace Lattice {

// Owns its font records (and their font objects) and the texts of its default attribute lists
// and styles. Images and parsed image descriptions are kept by the image cache.
struct TResInfo {
  TResInfo() = default;
  // A window's set starts with the default colours of the shared one.
  explicit TResInfo(const TResInfo* pColoursFrom);
  ~TResInfo();
  TResInfo(const TResInfo&) = delete;
  TResInfo& operator=(const TResInfo&) = delete;

  // Frees the fonts (the default font's object too) and the texts.
  void Release();
  void RemoveAllFonts();
  void RemoveAllStrings(CStdStringPtrMap& map);

  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
  DWORD m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
  DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
  TFontInfo m_DefaultFontInfo;
  CStdStringPtrMap m_CustomFonts;   // id in decimal -> owned TFontInfo
  CStdStringPtrMap m_AttrHash;      // tag name -> owned CDuiString
  CStdStringPtrMap m_StyleHash;     // style name -> owned CDuiString
};

}  // namespace Lattice
