// Kernel services for the install engine: code-page conversions, files and directories, the
// system directory, private-profile (ini) files, the registry, anonymous pipes, processes, threads
// and waits. Paths are Windows paths; port/kernel/path_map.h says how they reach the Linux file
// system.
#pragma once

#include <cstdio>

#include "port/include/win_types.h"

// Error codes used by these calls that the base header does not carry.
#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_BAD_PIPE
#define ERROR_BAD_PIPE 230L
#endif
#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif
#ifndef ERROR_BADDB
#define ERROR_BADDB 1009L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

// Names the documented signatures use (a repeated identical typedef is allowed).
typedef const CHAR* PCSTR;
typedef const CHAR* LPCCH;
typedef const WCHAR* LPCWCH;

extern "C++" {

// ---------------------------------------------------------------------------------------------
// Code pages. CP_ACP, CP_OEMCP and CP_THREAD_ACP are UTF-8 on this platform. "UTF-16" text is
// wchar_t text: one wchar_t per code point here.
// ---------------------------------------------------------------------------------------------

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

// Windows' contract: a length of -1 means "up to and including the terminator"; a destination
// size of 0 asks for the size needed; a destination that is too small fails with
// ERROR_INSUFFICIENT_BUFFER. Invalid input becomes U+FFFD unless the *_ERR_INVALID_CHARS flag
// asks for ERROR_NO_UNICODE_TRANSLATION.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);

// ---------------------------------------------------------------------------------------------
// Files and directories
// ---------------------------------------------------------------------------------------------

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

// The C runtime's wide fopen: the path is mapped, the mode is the usual "rb", "wb", "ab", "r+",
// ... ("t" and ",ccs=..." are accepted and ignored). Sets errno and returns null on failure.
FILE* _wfopen(const wchar_t* filename, const wchar_t* mode);

// One level only: ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when the
// parent does not.
BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName);
// Files are ARCHIVE (plus READONLY without the owner's write permission, HIDDEN for dot names);
// directories DIRECTORY. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when there is nothing.
DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);

// Image-help library: creates every level of the directory part of DirPath, that is everything
// up to the last backslash (a name after it is taken to be a file). DirPath is UTF-8 here.
BOOL WINAPI MakeSureDirectoryPathExists(PCSTR DirPath);

// "C:\windows\system32". Returns the length; when uSize is too small, the size needed including
// the terminator (and nothing is written).
UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
// The user's temporary folder "C:\users\<login>\AppData\Local\Temp\" (with its backslash), made
// with the prefix. Returns the length; when nBufferLength is too small, the size needed including
// the terminator (and nothing is written).
DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);

// ---------------------------------------------------------------------------------------------
// Private profiles (ini files, UTF-8, CRLF lines). A file name without a directory lives in the
// Windows directory. Writes are atomic and serialised across threads and processes.
// ---------------------------------------------------------------------------------------------

// A null key deletes the section, a null string deletes the key. The file and the section are
// created when needed; a missing folder fails with ERROR_PATH_NOT_FOUND.
BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                       LPCWSTR lpFileName);
// A null section lists the section names, a null key the section's keys (each terminated, the
// list ends with an extra terminator). Returns the characters copied without the terminator;
// nSize - 1 (nSize - 2 for lists) when the answer was cut.
DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                  LPCWSTR lpFileName);

// ---------------------------------------------------------------------------------------------
// Registry. Hives are text files in the prefix (HKLM.reg, HKCU.reg, export format 5.00), read
// afresh by every call so other processes' writes are seen, and rewritten atomically under a
// lock. Key and value names ignore case. There is one registry view: KEY_WOW64_* are accepted
// and ignored.
//
// Sizes of string data (REG_SZ, REG_EXPAND_SZ) count Windows bytes, two per character, as the
// same code computes them on Windows: a set stores the first cbData / 2 characters up to the
// first zero; a query answers (length + 1) * 2 and copies at most *lpcbData / 2 characters.
// The data pointer of a string is a wchar_t array with room for *lpcbData / 2 characters (so a
// wchar_t[260] goes with 520, as on Windows; sizeof of that array would claim twice its room).
// ---------------------------------------------------------------------------------------------

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Registry calls return their error code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA,
// ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED, ...) rather than setting the last error.
LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                             PHKEY phkResult);
LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                               DWORD dwOptions, REGSAM samDesired,
                               LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition);
LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                              const BYTE* lpData, DWORD cbData);
LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData);
LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise, as Windows answers).
LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LSTATUS WINAPI RegCloseKey(HKEY hKey);

// ---------------------------------------------------------------------------------------------
// Pipes and handle I/O
// ---------------------------------------------------------------------------------------------

typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

#define HANDLE_FLAG_INHERIT 0x00000001
#define HANDLE_FLAG_PROTECT_FROM_CLOSE 0x00000002

// An anonymous pipe; nSize is a hint for the buffer (0 for the default). Both ends are closed by
// CloseHandle.
BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe,
                       LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD nSize);
BOOL WINAPI SetHandleInformation(HANDLE hObject, DWORD dwMask, DWORD dwFlags);
BOOL WINAPI GetHandleInformation(HANDLE hObject, LPDWORD lpdwFlags);
// Blocking reads and writes (lpOverlapped must be null). A read at the end of a pipe whose write
// ends are all closed fails with ERROR_BROKEN_PIPE; a write to a pipe without readers fails with
// ERROR_NO_DATA.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// Looks without consuming: copies up to nBufferSize waiting bytes (lpBuffer may be null) and
// reports how many are waiting. Anonymous pipes have no messages: *lpBytesLeftThisMessage is 0.
BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize,
                          LPDWORD lpBytesRead, LPDWORD lpTotalBytesAvail,
                          LPDWORD lpBytesLeftThisMessage);

// ---------------------------------------------------------------------------------------------
// Processes
// ---------------------------------------------------------------------------------------------

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USESTDHANDLES 0x00000100

#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000

#define STILL_ACTIVE 259

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// The command line is split as Inno-style setup programs read it: white space separates,
// double quotes group and are removed, backslashes are ordinary characters. The program
// (lpApplicationName, else the first token) is a Windows path; a regular file is started whatever
// its mode bits (the owner's execute bit is added). A file that is neither an ELF binary nor a
// "#!" script fails with ERROR_BAD_EXE_FORMAT; a missing one with ERROR_FILE_NOT_FOUND. With
// STARTF_USESTDHANDLES a null standard handle reads or writes nothing (/dev/null). The child gets
// its own process group so TerminateProcess also ends what it started. CREATE_SUSPENDED is not
// supported (ERROR_NOT_SUPPORTED).
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                           DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Fails with ERROR_ACCESS_DENIED when the process has already ended, as Windows does.
BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD WINAPI GetProcessId(HANDLE Process);
DWORD WINAPI GetCurrentProcessId();

// ---------------------------------------------------------------------------------------------
// Threads and waits
// ---------------------------------------------------------------------------------------------

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

// The thread runs detached: closing its handle at once is fine. dwCreationFlags must be 0
// (CREATE_SUSPENDED fails with ERROR_NOT_SUPPORTED).
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId);
// The C runtime's variant; the result is the thread handle (0 on failure).
uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start_address)(void*),
                         void* arglist, unsigned initflag, unsigned* thrdaddr);
BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Process-unique ids, never 0; the same value CreateThread reported for the thread, and the id
// its message queue, its windows (GetWindowThreadProcessId) and PostThreadMessageW know.
DWORD WINAPI GetCurrentThreadId();
void WINAPI Sleep(DWORD dwMilliseconds);

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// Waits for a process or a thread to end, blocking without polling; WAIT_FAILED with
// ERROR_INVALID_HANDLE for anything else.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// ---------------------------------------------------------------------------------------------
// Global memory (what the clipboard exchanges). A GMEM_MOVEABLE block is reached through
// GlobalLock; a GMEM_FIXED block's handle is its address. Stale handles fail with
// ERROR_INVALID_HANDLE.
// ---------------------------------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// TRUE while the block is still locked; FALSE with NO_ERROR when this was the last lock.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
// Null on success, the handle on failure.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

}  // extern "C++"
