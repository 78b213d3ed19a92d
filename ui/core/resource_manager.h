// The process-wide resource index: image and markup ids mapped to skin paths, and resource texts.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/query_control_text.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/core/string_or_id.h"

namespace Lattice {

class CXmlDocumentUI;

class CResourceManager {
 public:
  static CResourceManager* GetInstance();
  // Frees the instance (the next GetInstance makes a new one).
  static void Release();

  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Loads an index document; 1 when it has a "Res" element, else 0.
  BOOL LoadResource(STRINGorID xml, LPCTSTR type = NULL);
  void ResetResourceMap();
  LPCTSTR GetImagePath(LPCTSTR lpstrId);
  LPCTSTR GetXmlPath(LPCTSTR lpstrId);

  void SetLanguage(LPCTSTR pstrLanguage) { m_sLauguage = pstrLanguage; }
  LPCTSTR GetLanguage() { return m_sLauguage; }
  // Resource text for an id: mapped, else asked from the query interface (and kept), else the
  // id itself; a null id gives the empty text.
  LPCTSTR GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = NULL);
  void ReloadText();
  void ResetTextMap();
  void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
  // Adds a resource text for id unless it is already present.
  bool AddText(LPCTSTR lpstrId, LPCTSTR lpstrText);

 private:
  CResourceManager();
  ~CResourceManager();
  bool LoadIndex(CXmlDocumentUI& doc);

  CStdStringPtrMap m_mTextResourceHashMap;
  IQueryControlText* m_pQuerypInterface;
  CStdStringPtrMap m_mImageHashMap;
  CStdStringPtrMap m_mXmlHashMap;
  CDuiString m_sLauguage;
};

}  // namespace Lattice
