// The application's profile values: HKEY_CURRENT_USER\Software\<company>\<app>\<section>.
#include <memory>

#include "ui/host/application.h"

namespace Lattice {

namespace {

// Owns one registry handle that OpenSection fills through Out(). The destructor closes it, so each
// return path of the profile methods releases the key. Copying is deleted so the handle is closed
// only once.
class ScopedKey {
 public:
  ScopedKey() = default;
  ~ScopedKey() {
    if (m_hKey != NULL) ::RegCloseKey(m_hKey);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY* Out() { return &m_hKey; }
  HKEY Get() const { return m_hKey; }

 private:
  HKEY m_hKey = NULL;
};

// Fails, leaving out empty, until SetRegistryKey has set both the company and application names.
// Writers create the section key if it is absent, with read and write access. Readers only open
// it, so reading a missing section fails and the caller returns its default.
bool OpenSection(const CUIAppRegistryKey& key, LPCTSTR lpszSection, bool bWrite,
                 ScopedKey& out) {
  if (!key.IsSet()) return false;
  const CDuiString sPath = key.GetSectionPath(lpszSection);
  if (bWrite) {
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, sPath, 0, NULL, REG_OPTION_NON_VOLATILE,
                             KEY_READ | KEY_WRITE, NULL, out.Out(), NULL) == ERROR_SUCCESS;
  }
  return ::RegOpenKeyExW(HKEY_CURRENT_USER, sPath, 0, KEY_READ, out.Out()) == ERROR_SUCCESS;
}

}  // namespace

// Returns nDefault when the section or value is missing or the value is not a REG_DWORD. A
// negative default comes back as its UINT bit pattern, so -1 returns 0xFFFFFFFF.
UINT CUIApplication::GetProfileIntW(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, false, key)) return static_cast<UINT>(nDefault);
  DWORD dwType = 0;
  DWORD dwValue = 0;
  DWORD cbData = sizeof(dwValue);
  if (::RegQueryValueExW(key.Get(), lpszEntry, NULL, &dwType, reinterpret_cast<LPBYTE>(&dwValue),
                         &cbData) != ERROR_SUCCESS ||
      dwType != REG_DWORD)
    return static_cast<UINT>(nDefault);
  return dwValue;
}

bool CUIApplication::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, true, key)) return false;
  // The int is stored by its bit pattern: -1 is written as 0xFFFFFFFF, and GetProfileIntW returns
  // it as that UINT.
  const DWORD dwValue = static_cast<DWORD>(nValue);
  return ::RegSetValueExW(key.Get(), lpszEntry, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dwValue),
                          sizeof(dwValue)) == ERROR_SUCCESS;
}

CDuiString CUIApplication::GetProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                             LPCTSTR lpszDefault) {
  const CDuiString sDefault = lpszDefault != NULL ? lpszDefault : L"";
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, false, key)) return sDefault;
  DWORD dwType = 0;
  DWORD cbData = 0;
  // The first query passes a null buffer, so it only fetches the type and byte size. REG_EXPAND_SZ
  // is accepted, but the string is returned without its variables expanded.
  if (::RegQueryValueExW(key.Get(), lpszEntry, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS ||
      (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
    return sDefault;
  // String sizes count two bytes per character, as on Windows.
  const DWORD nChars = cbData / 2 + 1;
  // One character more than the stored size leaves room for a terminator the stored data may lack.
  // For example, cbData 10 gives nChars 6 and a 12-byte buffer.
  auto buffer = std::make_unique<TCHAR[]>(nChars);
  DWORD cbBuffer = nChars * 2;
  if (::RegQueryValueExW(key.Get(), lpszEntry, NULL, &dwType,
                         reinterpret_cast<LPBYTE>(buffer.get()), &cbBuffer) != ERROR_SUCCESS)
    return sDefault;
  // Forces termination in the spare last slot, so a stored string without its own terminator still
  // ends inside the buffer.
  buffer[nChars - 1] = L'\0';
  return CDuiString(buffer.get());
}

bool CUIApplication::WriteProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                         LPCTSTR lpszValue) {
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, true, key)) return false;
  const LPCTSTR value = lpszValue != NULL ? lpszValue : L"";
  // The size counts the terminator, so "abc" is written as 8 bytes. A null value is stored as an
  // empty string.
  const DWORD cbData = static_cast<DWORD>((wcslen(value) + 1) * 2);
  return ::RegSetValueExW(key.Get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          cbData) == ERROR_SUCCESS;
}

bool CUIApplication::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                                      UINT* pBytes) {
  // The outputs are cleared first, so every later false return leaves *ppData null and *pBytes 0.
  if (ppData == NULL || pBytes == NULL) return false;
  *ppData = NULL;
  *pBytes = 0;
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, false, key)) return false;
  DWORD dwType = 0;
  DWORD cbData = 0;
  if (::RegQueryValueExW(key.Get(), lpszEntry, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS ||
      dwType != REG_BINARY)
    return false;
  // At least one byte is allocated, so an empty binary value still yields a non-null block with
  // *pBytes set to 0.
  auto data = std::make_unique<BYTE[]>(cbData > 0 ? cbData : 1);
  if (::RegQueryValueExW(key.Get(), lpszEntry, NULL, &dwType, data.get(), &cbData) !=
      ERROR_SUCCESS)
    return false;
  *ppData = data.release();  // the caller deletes it with delete[]
  *pBytes = cbData;
  return true;
}

bool CUIApplication::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData,
                                        UINT nBytes) {
  ScopedKey key;
  if (!OpenSection(m_RegistryKey, lpszSection, true, key)) return false;
  // Writes nBytes from pData as REG_BINARY, creating the section key if it does not exist.
  return ::RegSetValueExW(key.Get(), lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

}  // namespace Lattice
