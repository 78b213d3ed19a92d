/*
 * Answers version queries with one fixed release built from kMajor, kMinor and kBuild.
 * GetVersionExW and RtlGetVersion check the caller's declared structure size and then share Fill,
 * and the IsWindows…OrGreater checks compare against the same constants.
 */
#include <cwchar>

#include "port/win32.h"

namespace {
constexpr DWORD kMajor = 10;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 19045;

void Fill(OSVERSIONINFOW* info) {
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = L'\0';
  // The extended fields are written only when the caller declared the larger structure, so a plain
  // OSVERSIONINFOW is not written past its end.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
}
}  // namespace

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (lpVersionInformation == nullptr ||
      (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
       lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Fill(lpVersionInformation);
  return TRUE;
}

LONG WINAPI RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation) {
  if (lpVersionInformation == nullptr ||
      (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
       lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)))
    return static_cast<LONG>(0xC000000DL);  // STATUS_INVALID_PARAMETER
  Fill(lpVersionInformation);
  return 0;
}

bool IsWindowsVersionOrGreater(WORD wMajorVersion, WORD wMinorVersion, WORD wServicePackMajor) {
  // Compares major, then minor, then requires no service pack: (6, 3, 0) is true because 10 > 6,
  // while (10, 0, 1) is false.
  if (kMajor != wMajorVersion) return kMajor > wMajorVersion;
  if (kMinor != wMinorVersion) return kMinor > wMinorVersion;
  return wServicePackMajor == 0;
}

bool IsWindows8Point1OrGreater() { return IsWindowsVersionOrGreater(6, 3, 0); }
bool IsWindows10OrGreater() { return IsWindowsVersionOrGreater(10, 0, 0); }
