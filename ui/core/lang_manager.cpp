/*
 * Holds the per-window language packages and the process-wide string table. AddPackage records a
 * markup name in m_mSkinFile and builds that file's package from the matching .lng file in the
 * current language folder. ReloadLanguage deletes the packages and rebuilds them from the recorded
 * names, so SetLanguage followed by ReloadLanguage switches a window's texts. The string table and
 * language folder are static and shared by all managers.
 */
#include "ui/core/lang_manager.h"

#include <memory>

#include "ui/core/xml_document.h"

namespace Lattice {

CDuiString CLangManagerUI::s_sLangPath;
CDuiString CLangManagerUI::s_sLangName;
std::map<int, TStringTableItem> CLangManagerUI::m_mStringTable;

namespace {

CDuiString WithBackslash(const CDuiString& folder) {
  CDuiString path = folder;
  // A trailing backslash is added when missing, so an empty folder becomes a lone backslash.
  if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != L'\\') path += L'\\';
  return path;
}

}  // namespace

CLangManagerUI::CLangManagerUI() : m_mLangPackage(83), m_mSkinFile(83) {}

// Each map is emptied with its own value type: packages through ResetPackage, then the copied
// names.
CLangManagerUI::~CLangManagerUI() {
  ResetPackage();
  m_mSkinFile.DeleteAll<CDuiString>();
}

// This affects every manager, but packages built earlier keep their texts until ReloadLanguage.
void CLangManagerUI::SetLanguage(LPCTSTR pstrPath, LPCTSTR pstrName) {
  s_sLangPath = pstrPath;
  s_sLangName = pstrName;
  LoadStringTable();
}

LPCTSTR CLangManagerUI::GetString(int id, LPCTSTR /*pstrDefault*/) {
  auto it = m_mStringTable.find(id);
  // The pointer points into the static table and stays valid only until the table is released or
  // reloaded.
  return it == m_mStringTable.end() ? L"" : it->second.sText.GetData();
}

LPCTSTR CLangManagerUI::GetStringExtra(int id, LPCTSTR /*pstrDefault*/) {
  auto it = m_mStringTable.find(id);
  return it == m_mStringTable.end() ? L"" : it->second.sExtra.GetData();
}

BOOL CLangManagerUI::LoadStringTable() {
  // Clearing first means a failed load leaves an empty table, not the previous language's texts.
  ReleaseStringTable();
  const CDuiString name = WithBackslash(s_sLangPath) + L"StringTable.lng";
  return LoadStringTableResource(name.GetData());
}

BOOL CLangManagerUI::LoadStringTableResource(STRINGorID xml, LPCTSTR type) {
  CXmlDocumentUI doc;
  if (!doc.load_resource(xml, type)) return FALSE;
  CXmlNodeUI root = doc.child(L"Language");
  if (root.empty()) return FALSE;
  for (CXmlNodeUI node = root.first_child(); !node.empty(); node = node.next_sibling()) {
    // Non-element nodes and elements not named String, compared in any ASCII case, are skipped.
    if (node.type() != node_element || CDuiString(node.name()).CompareNoCase(L"String") != 0) {
      continue;
    }
    const int id = node.attribute(L"id").as_int();
    // The first entry for an id wins. Later duplicates in the file are ignored, and so are ids
    // already loaded by an earlier call that did not clear the table.
    if (m_mStringTable.count(id) != 0) continue;
    m_mStringTable.emplace(id, TStringTableItem{id, node.attribute(L"text1").as_string(),
                                                node.attribute(L"text2").as_string()});
  }
  return TRUE;
}

void CLangManagerUI::ReleaseStringTable() { m_mStringTable.clear(); }

// Replaces the last extension with .lng, so "MainFrame.xml" becomes "MainFrame.lng", and a name
// without a dot is kept as it is. A dot in a folder part also counts: "skin.v2\main" becomes
// "skin.lng".
CDuiString CLangManagerUI::LanguageFileFor(LPCTSTR pstrSkinFile) {
  CDuiString name = pstrSkinFile;
  const int dot = name.ReverseFind(L'.');
  if (dot >= 0) name = name.Left(dot) + L".lng";
  return WithBackslash(s_sLangPath) + name;
}

CLangPackageUI* CLangManagerUI::AddPackage(LPCTSTR pstrSkinFile) {
  // The name is recorded before its package is built, so a later ReloadLanguage retries it even if
  // this build returns null.
  if (pstrSkinFile == nullptr || m_mSkinFile.Find(pstrSkinFile) != nullptr) return nullptr;
  // The unique_ptr owns the copy until Insert succeeds, so a failed insert frees it.
  auto name = std::make_unique<CDuiString>(pstrSkinFile);
  if (!m_mSkinFile.Insert(pstrSkinFile, name.get())) return nullptr;
  name.release();
  return _addPackage(pstrSkinFile);
}

CLangPackageUI* CLangManagerUI::_addPackage(LPCTSTR pstrSkinFile) {
  // An existing package for the name stays in place, and null is returned.
  if (pstrSkinFile == nullptr || m_mLangPackage.Find(pstrSkinFile) != nullptr) return nullptr;
  auto package = std::make_unique<CLangPackageUI>();
  package->SetSkinFile(pstrSkinFile);
  // A file that cannot be read leaves the package empty; controls then keep their markup texts.
  package->LoadResource(LanguageFileFor(pstrSkinFile).GetData());
  // If the insert fails, the unique_ptr deletes the package.
  if (!m_mLangPackage.Insert(pstrSkinFile, package.get())) return nullptr;
  return package.release();
}

CLangPackageUI* CLangManagerUI::GetPackage(LPCTSTR pstrSkinFile) {
  if (pstrSkinFile == nullptr) return nullptr;
  return static_cast<CLangPackageUI*>(m_mLangPackage.Find(pstrSkinFile));
}

void CLangManagerUI::ReloadLanguage() {
  ResetPackage();
  // ResetPackage leaves m_mSkinFile intact, so its names drive the rebuild; the callback builds
  // one package for each name it receives.
  m_mSkinFile.FindIf([this](LPCTSTR name, LPVOID) {
    _addPackage(name);
    return false;
  });
}

void CLangManagerUI::ResetPackage() { m_mLangPackage.DeleteAll<CLangPackageUI>(); }

}  // namespace Lattice
