/*
 * Holds the skin source settings in static members and opens or closes the kept-open archive as
 * they change. Both SetResourceZip overloads close a kept archive before recording a new one. The
 * file overload opens the archive at once only when it is to be kept open; otherwise each lookup
 * opens it itself. The memory overload always keeps its handle. Reset restores the start values
 * defined below.
 */
#include "ui/core/skin_settings.h"

#include "ui/core/resources.h"

namespace Lattice {

namespace {
// Recorded as the archive name while a memory block is in use; the memory overload compares
// against it to refuse a second block.
constexpr LPCTSTR kMemoryZipName = L"membuffer";
}

HINSTANCE CSkinSettings::s_hInstance = NULL;
HINSTANCE CSkinSettings::s_hResourceInstance = NULL;
CDuiString CSkinSettings::s_sResourcePath;
CDuiString CSkinSettings::s_sResourceZip;
CDuiString CSkinSettings::s_sResourceZipPwd;
bool CSkinSettings::s_bCachedResourceZip = true;
HANDLE CSkinSettings::s_hResourceZip = NULL;
int CSkinSettings::s_nResType = 1;

HINSTANCE CSkinSettings::GetInstance() { return s_hInstance; }

void CSkinSettings::SetInstance(HINSTANCE hInst) { s_hInstance = hInst; }

CDuiString CSkinSettings::GetInstancePath() {
  if (s_hInstance == NULL) return CDuiString();
  // The extra zero slot keeps the text terminated even when the module path fills all MAX_PATH
  // characters.
  TCHAR szModule[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(s_hInstance, szModule, MAX_PATH);
  CDuiString sInstancePath = szModule;
  const int pos = sInstancePath.ReverseFind(L'\\');
  // The trailing backslash is kept, for example "C:\app\app.exe" gives "C:\app\".
  if (pos >= 0) sInstancePath = sInstancePath.Left(pos + 1);
  return sInstancePath;
}

CDuiString CSkinSettings::GetCurrentPath() {
  // When the directory does not fit, the call writes nothing and the zeroed buffer gives an empty
  // path.
  TCHAR szPath[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, szPath);
  return CDuiString(szPath);
}

void CSkinSettings::SetCurrentPath(LPCTSTR pStrPath) { ::SetCurrentDirectoryW(pStrPath); }

HINSTANCE CSkinSettings::GetResourceDll() {
  return s_hResourceInstance != NULL ? s_hResourceInstance : s_hInstance;
}

void CSkinSettings::SetResourceDll(HINSTANCE hInst) { s_hResourceInstance = hInst; }

const CDuiString& CSkinSettings::GetResourcePath() { return s_sResourcePath; }

void CSkinSettings::SetResourcePath(LPCTSTR pStrPath) {
  s_sResourcePath = pStrPath != NULL ? pStrPath : L"";
  if (s_sResourcePath.IsEmpty()) return;
  const TCHAR last = s_sResourcePath.GetAt(s_sResourcePath.GetLength() - 1);
  // A separator is added so file names can be appended directly: "skins" becomes "skins\", while
  // "skins/" is left as it is.
  if (last != L'\\' && last != L'/') s_sResourcePath += L'\\';
}

const CDuiString& CSkinSettings::GetResourceZip() { return s_sResourceZip; }
const CDuiString& CSkinSettings::GetResourceZipPwd() { return s_sResourceZipPwd; }
bool CSkinSettings::IsCachedResourceZip() { return s_bCachedResourceZip; }
HANDLE CSkinSettings::GetResourceZipHandle() { return s_hResourceZip; }

// Only a kept-open handle is closed; when lookups open the archive per call, the handle is already
// null.
void CSkinSettings::CloseResourceZip() {
  if (s_bCachedResourceZip && s_hResourceZip != NULL) {
    CloseSkinZip(static_cast<HZIP>(s_hResourceZip));
    s_hResourceZip = NULL;
  }
}

void CSkinSettings::SetResourceZip(LPVOID pVoid, unsigned int len, LPCTSTR password) {
  // The first archive in memory stays in force.
  if (s_sResourceZip == kMemoryZipName) return;
  CloseResourceZip();
  s_sResourceZip = kMemoryZipName;
  // A memory archive always counts as kept open, since lookups cannot reopen it from a file.
  s_bCachedResourceZip = true;
  s_sResourceZipPwd = password != NULL ? password : L"";
  // Read in place: the block (the program's own resource) stays valid for the whole run.
  s_hResourceZip = OpenSkinZip(pVoid, len, s_sResourceZipPwd);
}

void CSkinSettings::SetResourceZip(LPCTSTR pStrPath, bool bCachedResourceZip, LPCTSTR password) {
  const LPCTSTR name = pStrPath != NULL ? pStrPath : L"";
  // A call with the same name and caching mode returns here, keeping the current handle and
  // password.
  if (s_sResourceZip == name && s_bCachedResourceZip == bCachedResourceZip) return;
  CloseResourceZip();
  s_sResourceZip = name;
  s_bCachedResourceZip = bCachedResourceZip;
  s_sResourceZipPwd = password != NULL ? password : L"";
  // The resource path is joined now, so it must be set before this call; when the archive is not
  // kept open, the handle stays null.
  if (s_bCachedResourceZip) {
    const CDuiString sFile = GetResourcePath() + GetResourceZip();
    s_hResourceZip = OpenSkinZip(sFile, s_sResourceZipPwd);
  }
}

void CSkinSettings::Reset() {
  CloseResourceZip();
  s_hInstance = NULL;
  s_hResourceInstance = NULL;
  s_sResourcePath.Empty();
  s_sResourceZip.Empty();
  s_sResourceZipPwd.Empty();
  s_bCachedResourceZip = true;
  s_hResourceZip = NULL;
  s_nResType = 1;
}

void CSkinSettings::SetResourceType(int nType) { s_nResType = nType; }
int CSkinSettings::GetResourceType() { return s_nResType; }

}  // namespace Lattice
