// Files and directories by Windows path.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "port/include/kernel.h"
#include "port/kernel/errno_map.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"

namespace {

// True when the folder holding `linux_path` is an existing directory. A name with no slash counts
// as having one, and "/x" checks the root.
bool ParentIsDirectory(const std::string& linux_path) {
  const size_t slash = linux_path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string parent = slash == 0 ? "/" : linux_path.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error of a failed call on `linux_path`: Windows tells a missing file from a missing folder
// on the way to it.
DWORD PathError(const std::string& linux_path, int error) {
  // Only a missing name gets the parent test. For "/a/b/c" where "/a/b" is a directory the result
  // is ERROR_FILE_NOT_FOUND; otherwise it is ERROR_PATH_NOT_FOUND.
  if (error != ENOENT && error != ENOTDIR) return port::Win32ErrorFromErrno(error);
  return ParentIsDirectory(linux_path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The Linux path, or empty with ERROR_PATH_NOT_FOUND set.
std::string MapOrFail(LPCWSTR path) {
  // A null path and a path that cannot be mapped both come back empty, so callers only need to
  // test for empty.
  std::string mapped = path ? port::PathMap::ToLinux(path) : std::string();
  if (mapped.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return mapped;
}

// With no buffer, or one too small, returns the length plus the terminator. Otherwise copies the
// text with its terminator and returns the length without it. For "C:\windows" (10 chars), a size
// of 10 returns 11, and a size of 11 copies and returns 10.
UINT CopyFixedPath(const wchar_t* text, LPWSTR buffer, UINT size) {
  const UINT length = static_cast<UINT>(std::char_traits<wchar_t>::length(text));
  if (!buffer || size <= length) return length + 1;
  std::char_traits<wchar_t>::copy(buffer, text, length + 1);
  return length;
}

}  // namespace

FILE* _wfopen(const wchar_t* filename, const wchar_t* mode) {
  if (!filename || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string path = port::PathMap::ToLinux(filename);
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  std::string narrow;
  // Keeps only the standard fopen mode letters and stops at the first comma, so L"rt,ccs=UTF-8"
  // becomes "r" and then "re".
  for (const wchar_t* m = mode; *m && *m != L','; ++m) {
    if (*m == L'r' || *m == L'w' || *m == L'a' || *m == L'+' || *m == L'b' || *m == L'x') {
      narrow += static_cast<char>(*m);
    }
  }
  narrow += 'e';  // close on exec: children get only the handles they are given
  return std::fopen(path.c_str(), narrow.c_str());
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  const std::string path = MapOrFail(lpPathName);
  if (path.empty()) return FALSE;
  if (mkdir(path.c_str(), 0777) == 0) return TRUE;
  // A missing or non-directory parent maps straight to ERROR_PATH_NOT_FOUND. Other errors, EEXIST
  // included, go through FailWithErrno, and MakeSureDirectoryPathExists tests the resulting code
  // for ERROR_ALREADY_EXISTS.
  if (errno == ENOENT || errno == ENOTDIR) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return port::FailWithErrno(errno);
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  const std::string path = MapOrFail(lpPathName);
  if (path.empty()) return FALSE;
  if (rmdir(path.c_str()) == 0) return TRUE;
  // ENOTDIR, as from rmdir on a plain file, is reported as ERROR_DIRECTORY. Other failures go
  // through PathError.
  SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : PathError(path, errno));
  return FALSE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  const std::string path = MapOrFail(lpFileName);
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    SetLastError(PathError(path, errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  // Everything that is not a directory is reported as an archive file. Read-only follows the
  // owner's write bit alone.
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // Dot files count as hidden: ".profile" is hidden, while "." (size 1) and ".." are not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  const std::string path = MapOrFail(lpFileName);
  if (path.empty()) return FALSE;
  struct stat st;
  // lstat lets a symlink to a folder be unlinked rather than refused; a real directory is refused
  // with ERROR_ACCESS_DENIED.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(path.c_str()) == 0) return TRUE;
  SetLastError(PathError(path, errno));
  return FALSE;
}

BOOL WINAPI MakeSureDirectoryPathExists(LPCSTR DirPath) {
  if (!DirPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::wstring path = port::FromUtf8(DirPath);
  // Each backslash ends one level; "C:\" itself is the drive and exists.
  size_t from = path.size() >= 3 && path[1] == L':' ? 3 : 1;
  // Creates each prefix that ends at a backslash. "C:\a\b\" creates C:\a and C:\a\b, while
  // "C:\a\b" creates only C:\a, because the last part is taken as a file name.
  for (size_t slash = path.find(L'\\', from); slash != std::wstring::npos;
       slash = path.find(L'\\', slash + 1)) {
    // Doubled backslashes make no new level, so they are skipped.
    if (slash == 0 || path[slash - 1] == L'\\') continue;
    const std::wstring level = path.substr(0, slash);
    if (!CreateDirectoryW(level.c_str(), nullptr)) {
      // A level that already exists is accepted only if it is a directory; a file in the way fails
      // with ERROR_PATH_NOT_FOUND.
      if (GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
      const DWORD attributes = GetFileAttributesW(level.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
      }
    }
  }
  // Clears the ERROR_ALREADY_EXISTS left by a level that was already there.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Both directories are fixed prefix paths that do not depend on the host; CopyFixedPath sets the
// size rules.
UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return CopyFixedPath(L"C:\\windows\\system32", lpBuffer, uSize);
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return CopyFixedPath(L"C:\\windows", lpBuffer, uSize);
}

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  // NOTE: TMP and TEMP name Linux folders here, so they are not consulted as Windows does; the
  // prefix's own folder is the one Windows programs expect.
  const std::wstring temp = L"C:\\users\\" + port::PathMap::UserName() + L"\\AppData\\Local\\Temp\\";
  // The trailing backslash counts in the returned length.
  return CopyFixedPath(temp.c_str(), lpBuffer, nBufferLength);
}
