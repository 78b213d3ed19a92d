// The language texts of one markup file: text, tooltip and tip value by control resource id.
#pragma once

#include <map>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/string_or_id.h"

namespace Lattice {

class CXmlNodeUI;

class CLangPackageUI {
 public:
  CLangPackageUI();
  ~CLangPackageUI();
  CLangPackageUI(const CLangPackageUI&) = delete;
  CLangPackageUI& operator=(const CLangPackageUI&) = delete;

  void SetSkinFile(LPCTSTR pstrSkinFile) { m_sSkinFile = pstrSkinFile; }
  LPCTSTR GetSkinFile() const { return m_sSkinFile; }

  // Reads a language file (module resource id, markup text starting with "<", or skin file
  // name); 1 when it has a "Language" element, else 0. Earlier entries win.
  BOOL LoadResource(STRINGorID xml, LPCTSTR type = NULL);
  void ResetResource();

  // Each adds when the id is absent (1), else leaves the entry (0).
  BOOL AddText(int id, LPCTSTR pstrText);
  BOOL AddToolTip(int id, LPCTSTR pstrText);
  BOOL AddTipValue(int id, LPCTSTR pstrText);
  // The stored text, or the empty text.
  LPCTSTR GetText(int id) const;
  LPCTSTR GetToolTip(int id) const;
  LPCTSTR GetTipValue(int id) const;

 private:
  CDuiString m_sSkinFile;
  std::map<int, CDuiString> m_mTexts;
  std::map<int, CDuiString> m_mToolTips;
  std::map<int, CDuiString> m_mTipValues;
};

}  // namespace Lattice
