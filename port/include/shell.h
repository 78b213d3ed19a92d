// Shell special folders. The user's folders live under C:\users\<login> in the prefix.
#pragma once

#include "port/include/win_types.h"

extern "C++" {

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_PROGRAM_FILESX86 0x002a
#define CSIDL_FLAG_CREATE 0x8000

// Writes the folder's path (at most MAX_PATH characters with the terminator). With fCreate the
// folder and its parents are made; without it, a folder that does not exist gives FALSE. The
// prefix is given the usual folders (desktop, documents, windows\system32, program files) the
// first time it is used, as a fresh Windows installation has them.
BOOL WINAPI SHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate);

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Same folders; S_OK, E_INVALIDARG for an unknown folder, or an HRESULT made of the Windows
// error (0x80070000 | code) when the folder is missing and was not to be created.
HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);

}  // extern "C++"
