// Input-method contexts, as far as the rich edit asks for them: the window's context and the
// place of its composition window. This platform has no input method, so a window never has a
// context (characters arrive as WM_CHAR).
#pragma once

#include "port/include/textserv.h"  // HIMC
#include "port/include/win_types.h"

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002

extern "C++" {

typedef struct tagCOMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

HIMC WINAPI ImmGetContext(HWND hWnd);
BOOL WINAPI ImmReleaseContext(HWND hWnd, HIMC hIMC);
BOOL WINAPI ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);

}  // extern "C++"
