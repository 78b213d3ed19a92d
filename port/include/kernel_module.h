// Kernel services about the program itself: module handles, file name and resources, run-time
// library lookup, named mutexes, critical sections, tick count, language ids, COM/OLE start-up,
// platform version and the current directory.
#pragma once

#include "port/include/win_types.h"

extern "C++" {

// ---------------------------------------------------------------------------------------------
// Modules and resources
// ---------------------------------------------------------------------------------------------

// Resource types. An icon resource linked here holds the bytes of an .ico (or .png) file as they
// are; it is found as RT_GROUP_ICON under its id (there are no separate RT_ICON entries).
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
// The executable's own path as a Windows path (Z:\...). Truncates to nSize - 1 characters and
// sets ERROR_INSUFFICIENT_BUFFER when the buffer is too small, like Windows.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
BOOL WINAPI FreeResource(HGLOBAL hResData);

// Libraries: answered from a table of functions the platform layer provides; unknown names fail
// with ERROR_MOD_NOT_FOUND, unknown entries with ERROR_PROC_NOT_FOUND.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// ---------------------------------------------------------------------------------------------
// Synchronisation
// ---------------------------------------------------------------------------------------------

// A named mutex is visible to every process of the user; a second CreateMutexW of the same name
// returns a handle and sets ERROR_ALREADY_EXISTS. The name lives as long as some handle to it is
// open in some process (a crashed process lets go of its handles). Ownership (bInitialOwner,
// waits) is not modelled.
HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCWSTR lpName);

// A recursive lock. LockSemaphore holds the platform lock between Initialize... and Delete...;
// the other fields keep Windows' layout and are informational.
typedef struct _RTL_CRITICAL_SECTION {
  PVOID DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                  DWORD dwSpinCount);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Milliseconds since an arbitrary start, on a monotonic clock (wraps after 49.7 days).
DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();
// nNumber * nNumerator / nDenominator through a 64-bit product, rounded half away from zero;
// -1 when nDenominator is 0 or the result does not fit.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---------------------------------------------------------------------------------------------
// Language
// ---------------------------------------------------------------------------------------------

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_CHINESE 0x04
#define LANG_GERMAN 0x07
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02

// From the first of LC_ALL, LC_MESSAGES, LANG that is set ("zh_CN.UTF-8" gives 0x0804,
// "de_DE" 0x0407); C, POSIX, unset or unknown give 0x0409.
LANGID WINAPI GetSystemDefaultLangID();
LANGID WINAPI GetUserDefaultLangID();
LANGID WINAPI GetUserDefaultUILanguage();

// ---------------------------------------------------------------------------------------------
// COM and OLE: per-thread initialisation counts; drop targets are accepted and never called.
// ---------------------------------------------------------------------------------------------

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)

struct IDropTarget;

HRESULT WINAPI CoInitialize(LPVOID pvReserved);
HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void WINAPI CoUninitialize();
HRESULT WINAPI OleInitialize(LPVOID pvReserved);
void WINAPI OleUninitialize();
HRESULT WINAPI RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT WINAPI RevokeDragDrop(HWND hwnd);

// ---------------------------------------------------------------------------------------------
// Platform version: this platform reports Windows 10 (10.0.19045).
// ---------------------------------------------------------------------------------------------

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW, RTL_OSVERSIONINFOW, *PRTL_OSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

// dwOSVersionInfoSize must be the size of one of the two records above.
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
LONG WINAPI RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation);
bool IsWindowsVersionOrGreater(WORD wMajorVersion, WORD wMinorVersion, WORD wServicePackMajor);
bool IsWindows8Point1OrGreater();
bool IsWindows10OrGreater();

// ---------------------------------------------------------------------------------------------
// Current directory (Windows paths)
// ---------------------------------------------------------------------------------------------

// Returns the length without the terminator; when the buffer is too small, the size needed
// including the terminator (and nothing is written).
DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName);

}  // extern "C++"

namespace port {

// Links a resource into the module table; called by the code that lattice_add_resource()
// generates (before main). `type` and `name` are strings or MAKEINTRESOURCEW ids; string names
// are matched ignoring case, "#130" matches id 130. The data must stay valid for the process.
bool RegisterModuleResource(const wchar_t* type, const wchar_t* name, const void* data,
                            std::size_t size);

// Adds `proc` as `library`!`name` for LoadLibraryW/GetProcAddress (library names are matched
// ignoring case and any directory). Another area registers its functions (e.g. "msimg32.dll"
// AlphaBlend) from code that is sure to run before they are looked up. Thread-safe.
void RegisterLibraryProc(const wchar_t* library, const char* name, FARPROC proc);

// Where shcore.dll's GetDpiForMonitor learns a monitor's DPI: the window manager (port/user), which
// knows the monitors, installs its answer before main; 0 from it means "no such monitor". Without a
// source every monitor answers 96.
using MonitorDpiSource = UINT (*)(HMONITOR monitor);
void SetMonitorDpiSource(MonitorDpiSource source);

// Function pointer conversions without -Wcast-function-type complaints (void (*)() converts to
// and from every function type).
template <class F>
FARPROC AsFarProc(F* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace port
