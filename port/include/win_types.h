// Base Windows types, handle types and the macros every area uses. Widths follow Windows: DWORD,
// LONG and UINT are 32 bits on every platform; the *_PTR types are pointer sized. wchar_t is the
// character type (32 bits here; every length counts characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define WINAPIV
// These definitions make Windows spellings compile here; the calling-convention macros above
// expand to nothing, so they have no effect on the generated code.
#define CONST const
#define VOID void

#ifndef TRUE
// The guards let an earlier definition from another header stand without a redefinition error.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// BOOL is an int, not bool, so any nonzero value counts as true; test against FALSE rather than
// comparing with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD, LONG and ULONG use fixed-width types so they stay 32 bits even where long is 64, which
// keeps structures such as RECT at 16 bytes.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef wchar_t WCHAR;
typedef float FLOAT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef intptr_t SSIZE_T;
typedef BYTE BOOLEAN;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef INT* LPINT;
typedef UINT* LPUINT;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
// Builds are always wide: TCHAR is WCHAR, and _T and TEXT below add the L prefix.
typedef WCHAR TCHAR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
// WPARAM and LPARAM are pointer sized, so a pointer can travel through them without loss.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// HRESULT is signed, so every code with the top bit set is negative; SUCCEEDED and FAILED rely on
// exactly that sign test.
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
typedef WORD ATOM;
typedef WORD LANGID;
typedef DWORD LCID;
typedef ULONG_PTR SIZE_T_PTR;

#ifndef _T
// Both macros only add the L prefix, so _T("a") is the wide literal L"a".
#define _T(x) L##x
#define TEXT(x) L##x
#endif

// Handles: each kind is a distinct pointer type, as with STRICT on Windows. The platform layer
// keeps the objects behind them in per-type tables; a stale handle fails, it never crashes.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef HANDLE* PHANDLE;
// Each use creates its own struct and a pointer typedef to it, so handle kinds are distinct types;
// passing an HDC where an HWND is expected does not compile.
#define LATTICE_DECLARE_HANDLE(name) \
  struct name##__ {                  \
    int unused;                      \
  };                                 \
  typedef struct name##__* name
LATTICE_DECLARE_HANDLE(HWND);
LATTICE_DECLARE_HANDLE(HINSTANCE);
LATTICE_DECLARE_HANDLE(HKEY);
LATTICE_DECLARE_HANDLE(HDC);
LATTICE_DECLARE_HANDLE(HICON);
LATTICE_DECLARE_HANDLE(HBRUSH);
LATTICE_DECLARE_HANDLE(HFONT);
LATTICE_DECLARE_HANDLE(HBITMAP);
LATTICE_DECLARE_HANDLE(HPEN);
LATTICE_DECLARE_HANDLE(HRGN);
LATTICE_DECLARE_HANDLE(HMENU);
LATTICE_DECLARE_HANDLE(HMONITOR);
LATTICE_DECLARE_HANDLE(HRSRC);
LATTICE_DECLARE_HANDLE(HPALETTE);
LATTICE_DECLARE_HANDLE(HACCEL);
LATTICE_DECLARE_HANDLE(HIMAGELIST);
// These are aliases rather than distinct types, so HMODULE and HINSTANCE, and likewise HCURSOR and
// HICON, convert to each other freely.
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// HGDIOBJ is void*, so any handle pointer converts to it implicitly, but converting back needs an
// explicit cast.
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HKEY* PHKEY;
typedef LONG LSTATUS;
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;

// This is a generic function-pointer type; callers must cast it to the real signature before
// calling through it.
typedef INT_PTR(WINAPI* FARPROC)();

// The all-bits-set pointer differs from null, so results that report failure this way must be
// compared with this value and not with nullptr.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

// Blend description shared by AlphaBlend and per-pixel layered window updates.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

typedef struct tagPOINTS {
  SHORT x;
  SHORT y;
} POINTS;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES;

// The fields are 4, 2, 2 and 8 bytes, 16 bytes in total.
typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID, IID, CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// The first argument goes in the low byte and the second in the high byte, each masked first; for
// example, MAKEWORD(0x34, 0x12) is 0x1234 and MAKELONG(1, 2) is 0x00020001.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast through short sign-extends the word, so a low word of 0xFFFF gives -1; coordinates left
// of or above the origin depend on this.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Red goes in the low byte and blue in the third; for example, RGB(0x11, 0x22, 0x33) is
// 0x00332211, and GetRValue of that gives back 0x11.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// An integer id is stored in the pointer itself and fits in 16 bits, so IS_INTRESOURCE tells an id
// from a real string pointer by checking that nothing is set above the low word.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// The primary language takes the low 10 bits and the sublanguage the bits above; for example,
// MAKELANGID(9, 1) is 0x409, and PRIMARYLANGID gives back 9.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)

// HRESULT values.
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Any non-negative code succeeds, S_FALSE included; E_FAIL, which is 0x80004005, is negative as a
// LONG and so counts as failure.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Error codes (GetLastError, registry results).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_READY 21L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOT_LOCKED 158L
#define ERROR_TIMEOUT 1460L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_CANCELLED 1223L

extern "C++" {
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);
BOOL WINAPI CloseHandle(HANDLE hObject);
}
