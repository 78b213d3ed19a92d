/*
 * Holds the process's startup settings: where skin resources come from, single-instance use and
 * the registry key. InitInstance must run first; it starts COM and OLE, hands the module to
 * CPaintManagerUI, loads resources for the chosen type and enforces single instance. Run then
 * attaches the main window and enters the message loop, and ExitInstance deletes that window and
 * shuts down in reverse order. The last constructed instance is reachable through UIGetApp.
 */
#include "ui/host/application.h"

#include "ui/core/resource_manager.h"
#include "ui/host/frame_window.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

namespace {
// Points at the most recently constructed application; the destructor clears it only if it still
// points at that object.
CUIApplication* g_pApplication = NULL;
}

CUIApplication* UIGetApp() { return g_pApplication; }

void CUIAppRegistryKey::Set(LPCTSTR pstrCompany, LPCTSTR pstrApp) {
  m_sCompany = pstrCompany != NULL ? pstrCompany : L"";
  m_sApp = pstrApp != NULL ? pstrApp : L"";
}

CDuiString CUIAppRegistryKey::GetSectionPath(LPCTSTR pstrSection) const {
  CDuiString sPath = L"Software\\";
  sPath += m_sCompany;
  sPath += L"\\";
  sPath += m_sApp;
  // With company X, app Y and section Z the path is Software\X\Y\Z; a null or empty section leaves
  // Software\X\Y.
  if (pstrSection != NULL && *pstrSection != L'\0') {
    sPath += L"\\";
    sPath += pstrSection;
  }
  return sPath;
}

CUIApplication::CUIApplication()
    : m_pMainWnd(NULL),
      m_nResType(RESTYPE_NONE),
      m_bCachedZip(false),
      m_nZipResID(0),
      m_bSingleApp(false),
      m_hSingleMutex(NULL),
      m_uSingleInstanceMsg(0) {
  g_pApplication = this;
}

CUIApplication::~CUIApplication() {
  if (g_pApplication == this) g_pApplication = NULL;
}

bool CUIApplication::SetSingleApplication(bool bSingle, LPCTSTR pstrName) {
  // An empty name is rejected and leaves the previous settings untouched.
  if (pstrName == NULL || *pstrName == L'\0') return false;
  m_bSingleApp = bSingle;
  m_sSingleAppName = pstrName;
  return true;
}

void CUIApplication::SetResType_File(LPCTSTR pstrPath) {
  m_nResType = RESTYPE_FILE;
  m_sResPath = pstrPath;
}

void CUIApplication::SetResType_Resource(LPCTSTR pstrPath, LPCTSTR pstrResName,
                                         LPCTSTR pstrResType) {
  m_nResType = RESTYPE_RESOURCE;
  m_sResPath = pstrPath;
  m_sResName = pstrResName;
  m_sResTypeName = pstrResType;
}

void CUIApplication::SetResType_ZIP(LPCTSTR pstrPath, LPCTSTR pstrZipFileName, bool bCachedZip,
                                    LPCTSTR pstrPassword) {
  m_nResType = RESTYPE_ZIP;
  m_sResPath = pstrPath;
  m_sZipFileName = pstrZipFileName;
  m_bCachedZip = bCachedZip;
  m_sZipPassword = pstrPassword;
}

void CUIApplication::SetResType_ZipResource(LPCTSTR pstrPath, LPCTSTR pstrPassword, UINT nResID,
                                            LPCTSTR pstrResType) {
  m_nResType = RESTYPE_ZIPRESOURCE;
  m_sResPath = pstrPath;
  m_sZipPassword = pstrPassword;
  m_nZipResID = nResID;
  m_sZipResType = pstrResType;
}

void CUIApplication::SetRegistryKey(LPCTSTR lpszCompany, LPCTSTR lpszApp) {
  m_RegistryKey.Set(lpszCompany, lpszApp);
}

bool CUIApplication::InitInstance(HINSTANCE hInstance) {
  if (FAILED(::CoInitialize(NULL))) return false;
  ::OleInitialize(NULL);

  // The instance must be set before its path is read, and the path before InitResource, which
  // builds every resource path from it.
  CPaintManagerUI::SetInstance(hInstance);
  m_sAppPath = CPaintManagerUI::GetInstancePath();
  InitResource();

  if (m_bSingleApp && !m_sSingleAppName.IsEmpty()) {
    // Registering the message under the same name gives every instance the same message id.
    m_uSingleInstanceMsg = ::RegisterWindowMessageW(m_sSingleAppName);
    m_hSingleMutex = ::CreateMutexW(NULL, FALSE, m_sSingleAppName);
    // The mutex name is already taken by another instance; the handle is kept in m_hSingleMutex
    // either way.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
      // The whole single-instance protocol: tell the running instance, then give up.
      DWORD dwRecipients = BSM_APPLICATIONS;
      ::BroadcastSystemMessageW(BSF_NOHANG, &dwRecipients, m_uSingleInstanceMsg, 0, 0);
      return false;
    }
  }
  return true;
}

void CUIApplication::InitResource() {
  CPaintManagerUI::SetResourceType(m_nResType);
  switch (CPaintManagerUI::GetResourceType()) {
    case RESTYPE_FILE:
      CPaintManagerUI::SetResourcePath(m_sAppPath + m_sResPath);
      CResourceManager::GetInstance()->LoadResource(L"res.xml", NULL);
      break;
    case RESTYPE_ZIP:
      CPaintManagerUI::SetResourcePath(m_sAppPath + m_sResPath);
      // NOTE: the archive file is opened cached and without password, whatever was configured.
      CPaintManagerUI::SetResourceZip(m_sAppPath + m_sZipFileName, true, NULL);
      break;
    case RESTYPE_RESOURCE:
      CPaintManagerUI::SetResourcePath(m_sAppPath + m_sResPath);
      CResourceManager::GetInstance()->LoadResource(STRINGorID(m_sResName.GetData()),
                                                    m_sResTypeName);
      break;
    case RESTYPE_ZIPRESOURCE: {
      CPaintManagerUI::SetResourcePath(m_sAppPath + m_sResPath);
      const HINSTANCE hModule = CPaintManagerUI::GetResourceDll();
      // Only the low 16 bits are used, as MAKEINTRESOURCE holds an id below 65,536.
      HRSRC hResource = ::FindResourceW(hModule, MAKEINTRESOURCEW(m_nZipResID & 0xFFFF),
                                        m_sZipResType);
      // Without the resource, neither the archive nor the index is loaded.
      if (hResource == NULL) break;
      HGLOBAL hGlobal = ::LoadResource(hModule, hResource);
      const DWORD dwSize = ::SizeofResource(hModule, hResource);
      if (hGlobal != NULL && dwSize != 0) {
        // Read in place from the program's image, valid for the life of the process.
        CPaintManagerUI::SetResourceZip(::LockResource(hGlobal), dwSize, m_sZipPassword);
      }
      // The index is optional; the skin of this program has none.
      CResourceManager::GetInstance()->LoadResource(L"res.xml", NULL);
      if (hGlobal != NULL) ::FreeResource(hGlobal);
      break;
    }
    default:
      break;
  }
}

void CUIApplication::Run() {
  if (m_pMainWnd != NULL) m_pMainWnd->SetApplication(this);
  CPaintManagerUI::MessageLoop();
}

int CUIApplication::ExitInstance() {
  if (m_pMainWnd != NULL) {
    // The main window is owned here and is deleted before the paint manager is terminated.
    delete m_pMainWnd;
    m_pMainWnd = NULL;
  }
  if (m_hSingleMutex != NULL) {
    ::CloseHandle(m_hSingleMutex);
    m_hSingleMutex = NULL;
  }
  // COM and OLE are released last, after Term, the reverse of InitInstance's start-up order.
  CPaintManagerUI::Term();
  ::OleUninitialize();
  ::CoUninitialize();
  return 0;
}

}  // namespace Lattice
