// Windows error codes for the errno values our system calls produce.
#pragma once

#include "port/include/win_types.h"

namespace port {

// ENOENT maps to ERROR_FILE_NOT_FOUND; callers that know a directory level is missing say
// ERROR_PATH_NOT_FOUND themselves.
DWORD Win32ErrorFromErrno(int error);

// Sets the last error from `error` and returns FALSE, for one-line failure paths.
BOOL FailWithErrno(int error);

}  // namespace port
