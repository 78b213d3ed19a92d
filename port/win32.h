// The one include for Windows services. On Windows it is the real SDK; elsewhere it is our own
// platform layer, which declares exactly the subset the program calls, with the documented names,
// signatures and constant values.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Before windows.h, whose older winsock.h would otherwise clash with libcurl's winsock2.h.
#include <winsock2.h>
#include <windows.h>
#include <windowsx.h>
// windowsx.h's message crackers are function-like macros over common words; the framework uses
// GET_X_LPARAM and GET_Y_LPARAM only, and names a member SelectFont.
#undef SelectFont
#include <objidl.h>
#include <versionhelpers.h>
#include <shlobj.h>
#include <shellapi.h>
#include <commctrl.h>
#include <imagehlp.h>
#include <olectl.h>
#include <richedit.h>
#include <textserv.h>
#include <imm.h>
#else
#include "port/include/win_types.h"
#include "port/include/kernel.h"
#include "port/include/kernel_module.h"
#include "port/include/shell.h"
#include "port/include/shell_ui.h"
#include "port/include/gdi.h"
#include "port/include/gdi_text.h"
#include "port/include/user.h"
#include "port/include/user_dialogs.h"
#include "port/include/richedit.h"
#include "port/include/imm.h"
#endif
