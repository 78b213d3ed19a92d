// CUIApplication: the framework's process-wide start-up and shut-down object. The program derives
// its application from it, makes one global instance, configures the single-instance name and the
// skin source, then calls InitInstance, Run and ExitInstance in that order.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CUIFrameWnd;

// The registry key under which the profile operations keep their values:
// HKEY_CURRENT_USER\Software\<company>\<application>.
class CUIAppRegistryKey {
 public:
  void Set(LPCTSTR pstrCompany, LPCTSTR pstrApp);
  bool IsSet() const { return !m_sCompany.IsEmpty() && !m_sApp.IsEmpty(); }
  CDuiString GetSectionPath(LPCTSTR pstrSection) const;

 private:
  CDuiString m_sCompany;
  CDuiString m_sApp;
};

class CUIApplication {
 public:
  CUIApplication();
  CUIApplication(const CUIApplication&) = delete;
  CUIApplication& operator=(const CUIApplication&) = delete;
  virtual ~CUIApplication();

  // Skin source kinds (the values of the resource type).
  enum { RESTYPE_NONE = 0, RESTYPE_FILE = 1, RESTYPE_ZIP = 2, RESTYPE_RESOURCE = 3,
         RESTYPE_ZIPRESOURCE = 4 };

  // False (and nothing stored) for a null or empty name.
  bool SetSingleApplication(bool bSingle, LPCTSTR pstrName);

  virtual void SetResType_File(LPCTSTR pstrPath);
  virtual void SetResType_Resource(LPCTSTR pstrPath, LPCTSTR pstrResName, LPCTSTR pstrResType);
  virtual void SetResType_ZIP(LPCTSTR pstrPath, LPCTSTR pstrZipFileName, bool bCachedZip,
                              LPCTSTR pstrPassword);
  // NOTE: the password comes second.
  virtual void SetResType_ZipResource(LPCTSTR pstrPath, LPCTSTR pstrPassword, UINT nResID,
                                      LPCTSTR pstrResType);

  virtual bool InitInstance(HINSTANCE hInstance);
  virtual void Run();

  // Profile values under the key set by SetRegistryKey, one subkey per section.
  virtual UINT GetProfileIntW(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  virtual bool WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  virtual CDuiString GetProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                       LPCTSTR lpszDefault = NULL);
  virtual bool WriteProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  // *ppData receives a new[] block the caller deletes; false when the value is missing.
  virtual bool GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                                UINT* pBytes);
  virtual bool WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData,
                                  UINT nBytes);

  virtual int ExitInstance();
  virtual void InitResource();

  void SetRegistryKey(LPCTSTR lpszCompany, LPCTSTR lpszApp);
  void SetAppName(LPCTSTR pstrName) { m_sAppName = pstrName != NULL ? pstrName : L""; }
  LPCTSTR GetAppName() const { return m_sAppName; }
  CDuiString GetAppPath() const { return m_sAppPath; }
  CUIFrameWnd* GetMainWnd() const { return m_pMainWnd; }
  // The id registered under the single-instance name (0 without a single-instance check).
  UINT GetSingleInstanceMessage() const { return m_uSingleInstanceMsg; }

 protected:
  CUIAppRegistryKey m_RegistryKey;
  CUIFrameWnd* m_pMainWnd;  // owned; deleted in ExitInstance
  CDuiString m_sAppPath;
  CDuiString m_sAppName;
  int m_nResType;
  CDuiString m_sResPath;
  CDuiString m_sResName;
  CDuiString m_sResTypeName;
  CDuiString m_sZipFileName;
  bool m_bCachedZip;
  CDuiString m_sZipPassword;
  UINT m_nZipResID;
  CDuiString m_sZipResType;
  bool m_bSingleApp;
  CDuiString m_sSingleAppName;
  HANDLE m_hSingleMutex;
  UINT m_uSingleInstanceMsg;
};

// The most recently constructed application object.
CUIApplication* UIGetApp();

}  // namespace Lattice
