// The parsed form of an image descriptor ("file='a.png' source='0,0,16,16' corner='2,2,2,2'").
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class IRenderContextUI;

// Alignment flags of a descriptor's "align" and "valign" keys.
constexpr UINT kImageAlignCenter = 1;
constexpr UINT kImageAlignRight = 2;
constexpr UINT kImageAlignVCenter = 4;
constexpr UINT kImageAlignBottom = 8;

struct TDrawInfo {
  TDrawInfo() { Clear(); }

  // Fills the record from the descriptor and its override text. The manager supplies the DPI
  // scale (and the probe for a scaled image variant); without one nothing is scaled.
  void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify, IRenderContextUI* pManager);
  void Clear();

  CDuiString sDrawString;
  CDuiString sDrawModify;
  CDuiString sImageName;
  CDuiString sResType;
  RECT rcDest;
  RECT rcSource;
  RECT rcCorner;
  DWORD dwMask;
  BYTE uFade;
  bool bHole;
  bool bTiledX;
  bool bTiledY;
  bool bHSL;
  RECT rcPadding;
  UINT uAlign;
  int width;
  int height;
  DWORD dwFillColor;
};

}  // namespace Lattice
