/*
 * Input method calls are stubs: no context exists and each call fails.
 */
#include "port/win32.h"

HIMC WINAPI ImmGetContext(HWND) { return NULL; }

BOOL WINAPI ImmReleaseContext(HWND, HIMC) { return FALSE; }

BOOL WINAPI ImmSetCompositionWindow(HIMC, LPCOMPOSITIONFORM) { return FALSE; }
