/*
 * Reads and changes the working directory, translating between Linux and Windows path forms
 * through PathMap and turning getcwd and chdir failures into Windows return values and error
 * codes.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "port/kernel/path_map.h"
#include "port/win32.h"

DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof(buffer)) == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const std::wstring path = port::PathMap::ToWindows(buffer);
  // A null or too-small buffer returns the size needed including the null, while success returns
  // the length without it; for example, "C:\a" returns 5 when the buffer is too small and 4 on
  // success.
  if (lpBuffer == nullptr || path.size() + 1 > nBufferLength)
    return static_cast<DWORD>(path.size() + 1);
  wmemcpy(lpBuffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (lpPathName == nullptr || *lpPathName == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = port::PathMap::ToLinux(lpPathName);
  if (::chdir(path.c_str()) != 0) {
    SetLastError(errno == ENOTDIR  ? static_cast<DWORD>(ERROR_DIRECTORY)
                 : errno == EACCES ? static_cast<DWORD>(ERROR_ACCESS_DENIED)
                                   : static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return FALSE;
  }
  return TRUE;
}
