// Shell calls that reach outside the program: ShellExecuteW and the folder browser. Every request
// is written to the journal (LATTICE_JOURNAL) as one line:
//   "ShellExecute <verb> <file> <parameters> <show> <directory>"   ("open" when the verb is null)
//   "FolderBrowser <title> <chosen Windows path, empty when cancelled>"
#pragma once

#include "port/include/win_types.h"

extern "C++" {

// ShellExecuteW results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// "open" hands web addresses, documents and folders to xdg-open and starts programs (.exe, or a
// file that is itself a program) directly; a web address without a scheme ("host/path", unless a
// local file has that relative name) is opened as "https://host/path"; "runas" always starts the program directly with the parameters
// (there is no elevation; the program already runs with the rights it has). Under the headless
// backend URLs and documents are only journaled, never handed to a desktop viewer. Returns a value
// above 32 on success.
HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile,
                               LPCWSTR lpParameters, LPCWSTR lpDirectory, INT nShowCmd);

typedef struct _SHITEMID {
  USHORT cb;
  BYTE abID[1];
} SHITEMID;

// An item list made by SHBrowseForFolderW holds the chosen folder's path; free it with
// CoTaskMemFree.
typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;  // receives the chosen folder's name (MAX_PATH characters)
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;  // not called
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *PBROWSEINFOW, *LPBROWSEINFOW;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200

// The folder browser: zenity --file-selection --directory on a display; under the headless
// backend the answer is LATTICE_FOLDER_BROWSER_ANSWER (a Windows or Linux path; unset or empty
// cancels). The call blocks until the user has chosen. Null when cancelled.
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// Copies the path (MAX_PATH characters) of an item list made by SHBrowseForFolderW.
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb);
void WINAPI CoTaskMemFree(LPVOID pv);

}  // extern "C++"
