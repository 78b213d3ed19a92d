// GetStockObject's objects, made once per process and never deleted.
#pragma once

#include "port/include/gdi.h"

namespace port::gdi {

// Null for an unknown index. DEFAULT_GUI_FONT is made by the font code (CreateFontIndirectW of
// StockGuiFont()); SYSTEM_FONT and the other fonts are placeholders that mean "the default font".
HGDIOBJ StockObject(int index);

// What GetObjectW reports for DEFAULT_GUI_FONT: 8-point (-11 pixels at 96 DPI) "MS Shell Dlg".
LOGFONTW StockGuiFont();

// The 1x1 bitmap every memory DC starts with (no pixels of ours).
HGDIOBJ DefaultBitmap();

}  // namespace port::gdi
