// Language texts of a window: one package per markup file built in it, reloaded from the
// process-wide language folder on demand; plus the process-wide string table.
#pragma once

#include <map>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/lang_package.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/core/string_or_id.h"

namespace Lattice {

struct TStringTableItem {
  int nId;
  CDuiString sText;   // text1
  CDuiString sExtra;  // text2
};

class CLangManagerUI {
 public:
  CLangManagerUI();
  ~CLangManagerUI();
  CLangManagerUI(const CLangManagerUI&) = delete;
  CLangManagerUI& operator=(const CLangManagerUI&) = delete;

  // Selects the language folder (skin-relative, such as "Lang\English") and code, and reloads
  // the string table from it.
  static void SetLanguage(LPCTSTR pstrPath, LPCTSTR pstrName);
  static CDuiString GetLangPath() { return s_sLangPath; }
  static CDuiString GetLangName() { return s_sLangName; }

  // The string table's text for id, or the empty text (the second argument is not used).
  static LPCTSTR GetString(int id, LPCTSTR pstrDefault = NULL);
  static LPCTSTR GetStringExtra(int id, LPCTSTR pstrDefault = NULL);
  static BOOL LoadStringTable();
  static BOOL LoadStringTableResource(STRINGorID xml, LPCTSTR type = NULL);
  static void ReleaseStringTable();

  // Registers a markup file built in this window and loads its package; null when the name
  // was registered before.
  CLangPackageUI* AddPackage(LPCTSTR pstrSkinFile);
  CLangPackageUI* GetPackage(LPCTSTR pstrSkinFile);
  // Deletes every package and loads them again for every registered markup file.
  void ReloadLanguage();
  void ResetPackage();

  // The language file of a markup file in the current folder ("Lang\English\MainFrame.lng").
  static CDuiString LanguageFileFor(LPCTSTR pstrSkinFile);

 private:
  CLangPackageUI* _addPackage(LPCTSTR pstrSkinFile);

  CStdStringPtrMap m_mLangPackage;  // markup name -> owned CLangPackageUI
  CStdStringPtrMap m_mSkinFile;     // markup name -> owned CDuiString copy

  static CDuiString s_sLangPath;
  static CDuiString s_sLangName;
  static std::map<int, TStringTableItem> m_mStringTable;
};

}  // namespace Lattice
