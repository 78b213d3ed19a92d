// The process-wide skin source settings of the paint manager.
#include "ui/host/paint_manager.h"

#include "ui/core/resources.h"

namespace Lattice {

namespace {
// This name marks an archive loaded from memory, and SetResourceZip compares against it to refuse
// a second one.
constexpr LPCTSTR kMemoryZipName = L"membuffer";
}

HINSTANCE CPaintManagerUI::GetInstance() { return m_hInstance; }

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { m_hInstance = hInst; }

// Returns the module's directory with its trailing backslash, so "dir\app.exe" gives "dir\". The
// result is empty when no instance is set.
CDuiString CPaintManagerUI::GetInstancePath() {
  if (m_hInstance == NULL) return CDuiString();
  TCHAR szModule[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(m_hInstance, szModule, MAX_PATH);
  CDuiString sInstancePath = szModule;
  const int pos = sInstancePath.ReverseFind(L'\\');
  if (pos >= 0) sInstancePath = sInstancePath.Left(pos + 1);
  return sInstancePath;
}

CDuiString CPaintManagerUI::GetCurrentPath() {
  TCHAR szPath[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, szPath);
  return CDuiString(szPath);
}

void CPaintManagerUI::SetCurrentPath(LPCTSTR pStrPath) { ::SetCurrentDirectoryW(pStrPath); }

// Falls back to the program instance when no separate resource module is set.
HINSTANCE CPaintManagerUI::GetResourceDll() {
  return m_hResourceInstance != NULL ? m_hResourceInstance : m_hInstance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { m_hResourceInstance = hInst; }

const CDuiString& CPaintManagerUI::GetResourcePath() { return m_pStrResourcePath; }

// A missing trailing separator is added, so "skin" becomes "skin\", and GetResourcePath() +
// GetResourceZip() forms a valid path. Null or empty input leaves the path empty.
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  m_pStrResourcePath = pStrPath != NULL ? pStrPath : L"";
  if (m_pStrResourcePath.IsEmpty()) return;
  const TCHAR last = m_pStrResourcePath.GetAt(m_pStrResourcePath.GetLength() - 1);
  if (last != L'\\' && last != L'/') m_pStrResourcePath += L'\\';
}

const CDuiString& CPaintManagerUI::GetResourceZip() { return m_pStrResourceZip; }
const CDuiString& CPaintManagerUI::GetResourceZipPwd() { return m_pStrResourceZipPwd; }
bool CPaintManagerUI::IsCachedResourceZip() { return m_bCachedResourceZip; }
HANDLE CPaintManagerUI::GetResourceZipHandle() { return m_hResourceZip; }

// Only a cached archive holds an open handle, so an uncached setting has nothing to close.
void CPaintManagerUI::CloseResourceZip() {
  if (m_bCachedResourceZip && m_hResourceZip != NULL) {
    CloseSkinZip(static_cast<HZIP>(m_hResourceZip));
    m_hResourceZip = NULL;
  }
}

void CPaintManagerUI::SetResourceZip(LPVOID pVoid, unsigned int len, LPCTSTR password) {
  // The first archive in memory stays in force.
  if (m_pStrResourceZip == kMemoryZipName) return;
  CloseResourceZip();
  m_pStrResourceZip = kMemoryZipName;
  m_bCachedResourceZip = true;
  m_pStrResourceZipPwd = password != NULL ? password : L"";
  // Read in place: the block (the program's own resource) stays valid for the whole run.
  m_hResourceZip = OpenSkinZip(pVoid, len, m_pStrResourceZipPwd);
}

// Repeating the same name and mode does nothing. Only cached mode opens the archive now, resolved
// against the resource path, so SetResourcePath must come first.
void CPaintManagerUI::SetResourceZip(LPCTSTR pStrPath, bool bCachedResourceZip, LPCTSTR password) {
  const LPCTSTR name = pStrPath != NULL ? pStrPath : L"";
  if (m_pStrResourceZip == name && m_bCachedResourceZip == bCachedResourceZip) return;
  CloseResourceZip();
  m_pStrResourceZip = name;
  m_bCachedResourceZip = bCachedResourceZip;
  m_pStrResourceZipPwd = password != NULL ? password : L"";
  if (m_bCachedResourceZip) {
    const CDuiString sFile = GetResourcePath() + GetResourceZip();
    m_hResourceZip = OpenSkinZip(sFile, m_pStrResourceZipPwd);
  }
}

void CPaintManagerUI::SetResourceType(int nType) { m_nResType = nType; }
int CPaintManagerUI::GetResourceType() { return m_nResType; }

}  // namespace Lattice
