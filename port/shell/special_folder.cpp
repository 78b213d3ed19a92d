// Shell special folders: fixed places in the prefix, as a fresh Windows installation has them.

#include <string>

#include "port/include/kernel.h"
#include "port/include/shell.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"

namespace {

// The Windows path of a folder, empty for one we do not know.
std::wstring FolderPath(int csidl) {
  const std::wstring profile = L"C:\\users\\" + port::PathMap::UserName();
  // Masking off CSIDL_FLAG_CREATE lets a request that asks for creation still match its folder's
  // case.
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return profile + L"\\Desktop";
    case CSIDL_PERSONAL: return profile + L"\\Documents";
    case CSIDL_APPDATA: return profile + L"\\AppData\\Roaming";
    case CSIDL_LOCAL_APPDATA: return profile + L"\\AppData\\Local";
    case CSIDL_PROFILE: return profile;
    case CSIDL_COMMON_APPDATA: return L"C:\\ProgramData";
    case CSIDL_WINDOWS: return L"C:\\windows";
    case CSIDL_SYSTEM: return L"C:\\windows\\system32";
    case CSIDL_PROGRAM_FILES: return L"C:\\Program Files";
    case CSIDL_PROGRAM_FILESX86: return L"C:\\Program Files (x86)";
    default: return {};
  }
}

// Fills pszPath; returns the Windows error (ERROR_SUCCESS when the folder is there).
DWORD GetFolder(int csidl, bool create, LPWSTR pszPath) {
  const std::wstring path = FolderPath(csidl);
  if (path.empty()) return ERROR_INVALID_PARAMETER;
  if (path.size() >= MAX_PATH) return ERROR_INSUFFICIENT_BUFFER;
  // Creation is requested either by the explicit argument or by the flag inside csidl. The
  // trailing backslash makes the whole path count as directories to create.
  if (create || (csidl & CSIDL_FLAG_CREATE)) {
    MakeSureDirectoryPathExists(port::ToUtf8(path + L"\\").c_str());
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that exists as a plain file fails just as a missing one does.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Copies the terminator too; the size check above keeps the copy within MAX_PATH characters.
  std::char_traits<wchar_t>::copy(pszPath, path.c_str(), path.size() + 1);
  return ERROR_SUCCESS;
}

}  // namespace

BOOL WINAPI SHGetSpecialFolderPathW(HWND, LPWSTR pszPath, int csidl, BOOL fCreate) {
  // A null buffer fails before any folder is looked up or created.
  if (!pszPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD error = GetFolder(csidl, fCreate != FALSE, pszPath);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Here creation comes only from CSIDL_FLAG_CREATE inside csidl; the token and flags arguments are
// ignored.
HRESULT WINAPI SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  const DWORD error = GetFolder(csidl, false, pszPath);
  if (error == ERROR_SUCCESS) return S_OK;
  if (error == ERROR_INVALID_PARAMETER) return E_INVALIDARG;
  // Other errors take the HRESULT_FROM_WIN32 form: the failure bit and Win32 facility over the
  // error code.
  return static_cast<HRESULT>(0x80070000u | error);
}
