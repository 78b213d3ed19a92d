/*
 * Maps each errno value to the closest Windows code through one switch. Several values share a
 * code, such as EPERM, EROFS and EISDIR all becoming ERROR_ACCESS_DENIED, and any value not listed
 * becomes ERROR_INVALID_FUNCTION.
 */
#include "port/kernel/errno_map.h"

#include <cerrno>

#include "port/include/kernel.h"

namespace port {

DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    // A write to a pipe whose read end is closed fails with EPIPE, which is reported as
    // ERROR_NO_DATA.
    case EPIPE: return ERROR_NO_DATA;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_INVALID_FUNCTION;
  }
}

BOOL FailWithErrno(int error) {
  SetLastError(Win32ErrorFromErrno(error));
  return FALSE;
}

}  // namespace port
