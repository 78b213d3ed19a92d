// The process-wide settings that say where skin files come from: the program module, a separate
// resource module, the resource folder and the skin archive (a file, opened per lookup or kept
// open, or a memory block read in place). the paint manager offers them under its own names; the
// skin file lookups read them here. Written on the main thread at start-up, before any window.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CSkinSettings {
 public:
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE hInst);
  // The folder of the program module, ending in a backslash; empty without a module.
  static CDuiString GetInstancePath();
  static CDuiString GetCurrentPath();
  static void SetCurrentPath(LPCTSTR pStrPath);
  // The resource module, or the program module when none is set.
  static HINSTANCE GetResourceDll();
  static void SetResourceDll(HINSTANCE hInst);
  // Ends in a backslash unless empty.
  static const CDuiString& GetResourcePath();
  static void SetResourcePath(LPCTSTR pStrPath);
  static const CDuiString& GetResourceZip();
  static const CDuiString& GetResourceZipPwd();
  static bool IsCachedResourceZip();
  // The open skin archive while it is kept open (a zip reader handle), else null.
  static HANDLE GetResourceZipHandle();
  static void SetResourceZip(LPVOID pVoid, unsigned int len, LPCTSTR password = NULL);
  static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false,
                             LPCTSTR password = NULL);
  static void SetResourceType(int nType);
  static int GetResourceType();
  // Closes a kept-open archive (at process end).
  static void CloseResourceZip();
  // Every setting back to its start value (a kept-open archive is closed): a fresh start within
  // one process.
  static void Reset();

 private:
  static HINSTANCE s_hInstance;
  static HINSTANCE s_hResourceInstance;
  static CDuiString s_sResourcePath;
  static CDuiString s_sResourceZip;
  static CDuiString s_sResourceZipPwd;
  static bool s_bCachedResourceZip;
  static HANDLE s_hResourceZip;
  static int s_nResType;
};

}  // namespace Lattice
