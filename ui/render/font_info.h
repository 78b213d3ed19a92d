// A font made from markup (or a window's default font) with its metrics.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

struct TFontInfo {
  int id = -1;  // -1 for a default font
  HFONT hFont = NULL;
  CDuiString sFontName;
  int iSize = 0;  // unscaled pixels
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  bool bDefault = false;
  TEXTMETRICW tm = {};  // all zero until measured
};

}  // namespace Lattice
