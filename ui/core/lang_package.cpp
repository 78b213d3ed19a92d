/*
 * Loads one markup file's language texts from a Language XML document into three id-keyed maps:
 * texts, tooltips and tip values. Each Text element may give any of the three attributes, and each
 * kind is added on its own. Lookups return the empty text for ids without an entry.
 */
#include "ui/core/lang_package.h"

#include "ui/core/xml_document.h"

namespace Lattice {

namespace {

BOOL AddOnce(std::map<int, CDuiString>& map, int id, LPCTSTR text) {
  // try_emplace inserts only a new id, so the first text for an id is kept and FALSE reports a
  // duplicate.
  return map.try_emplace(id, text).second ? TRUE : FALSE;
}

LPCTSTR Lookup(const std::map<int, CDuiString>& map, int id) {
  auto it = map.find(id);
  // The pointer points into the map's string and stays valid until ResetResource or destruction.
  return it == map.end() ? L"" : it->second.GetData();
}

}  // namespace

CLangPackageUI::CLangPackageUI() = default;
CLangPackageUI::~CLangPackageUI() = default;

BOOL CLangPackageUI::LoadResource(STRINGorID xml, LPCTSTR type) {
  CXmlDocumentUI doc;
  // A document that can't be loaded or lacks a Language root returns FALSE, and the maps keep what
  // they held.
  if (!doc.load_resource(xml, type)) return FALSE;
  CXmlNodeUI root = doc.child(L"Language");
  if (root.empty()) return FALSE;
  // Loading never clears the maps, so a second file adds only ids not yet present; call
  // ResetResource first to replace texts.
  for (CXmlNodeUI node = root.first_child(); !node.empty(); node = node.next_sibling()) {
    if (node.type() != node_element || CDuiString(node.name()).CompareNoCase(L"Text") != 0) {
      continue;
    }
    CXmlAttributeUI id = node.attribute(L"id");
    // Elements without an id attribute are skipped entirely.
    if (id.empty()) continue;
    const int nId = id.as_int();
    if (CXmlAttributeUI a = node.attribute(L"text")) AddText(nId, a.value());
    if (CXmlAttributeUI a = node.attribute(L"tooltip")) AddToolTip(nId, a.value());
    if (CXmlAttributeUI a = node.attribute(L"tipvalue")) AddTipValue(nId, a.value());
  }
  return TRUE;
}

void CLangPackageUI::ResetResource() {
  m_mTexts.clear();
  m_mToolTips.clear();
  m_mTipValues.clear();
}

BOOL CLangPackageUI::AddText(int id, LPCTSTR pstrText) { return AddOnce(m_mTexts, id, pstrText); }
BOOL CLangPackageUI::AddToolTip(int id, LPCTSTR pstrText) {
  return AddOnce(m_mToolTips, id, pstrText);
}
BOOL CLangPackageUI::AddTipValue(int id, LPCTSTR pstrText) {
  return AddOnce(m_mTipValues, id, pstrText);
}

LPCTSTR CLangPackageUI::GetText(int id) const { return Lookup(m_mTexts, id); }
LPCTSTR CLangPackageUI::GetToolTip(int id) const { return Lookup(m_mToolTips, id); }
LPCTSTR CLangPackageUI::GetTipValue(int id) const { return Lookup(m_mTipValues, id); }

}  // namespace Lattice
