// A decoded image: a 32-bit top-down BGRA bitmap with premultiplied colour channels.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

// Records are made by CRenderEngine's loaders and freed with CRenderEngine::FreeImage; the
// image caches of the paint manager own the ones they hold.
struct TImageInfo {
  HBITMAP hBitmap = nullptr;
  LPBYTE pBits = nullptr;     // not kept by the loader
  LPBYTE pSrcBits = nullptr;  // new[] copy of the pixels, only for entries registered with HSL
  int nX = 0;
  int nY = 0;
  bool bAlpha = false;  // some pixel is translucent or masked out: draw by blending
  bool bUseHSL = false;
  CDuiString sResType;
  DWORD dwMask = 0;
  int delay = 0;
};

}  // namespace Lattice
