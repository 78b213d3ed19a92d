/*
 * Keeps the single resource index and the resource texts. LoadResource parses a markup document,
 * and LoadIndex copies the id and path of each Image or Xml element into the matching map;
 * GetImagePath and GetXmlPath answer from those maps. GetText answers from the text map, then from
 * the query interface, whose answer it keeps, and then from the id itself. Every map value is a
 * heap CDuiString owned by the manager, freed by the two reset methods, which the destructor
 * calls.
 */
#include "ui/core/resource_manager.h"

#include <memory>

#include "ui/core/xml_document.h"

namespace Lattice {

namespace {
// Created on first use, freed by Release; the window thread is the only user.
CResourceManager* s_pInstance = nullptr;
}  // namespace

CResourceManager::CResourceManager()
    : m_mTextResourceHashMap(83), m_pQuerypInterface(nullptr), m_mImageHashMap(83),
      m_mXmlHashMap(83) {}

CResourceManager::~CResourceManager() {
  ResetResourceMap();
  ResetTextMap();
}

CResourceManager* CResourceManager::GetInstance() {
  if (s_pInstance == nullptr) s_pInstance = new CResourceManager();
  return s_pInstance;
}

void CResourceManager::Release() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

BOOL CResourceManager::LoadResource(STRINGorID xml, LPCTSTR type) {
  CXmlDocumentUI doc;
  if (!doc.load_resource(xml, type)) return FALSE;
  return LoadIndex(doc) ? TRUE : FALSE;
}

// Only direct children of the document element's "Res" element are read; non-element nodes and
// other tags are skipped. It returns true even when nothing is added, so an empty "Res" still
// counts as loaded.
bool CResourceManager::LoadIndex(CXmlDocumentUI& doc) {
  CXmlNodeUI res = doc.document_element().child(L"Res");
  if (res.empty()) return false;
  for (CXmlNodeUI node = res.first_child(); !node.empty(); node = node.next_sibling()) {
    if (node.type() != node_element) continue;
    const CDuiString tag = node.name();
    CStdStringPtrMap* map = nullptr;
    if (tag.CompareNoCase(L"Image") == 0) {
      map = &m_mImageHashMap;
    } else if (tag.CompareNoCase(L"Xml") == 0) {
      map = &m_mXmlHashMap;
    } else {
      continue;
    }
    CXmlAttributeUI id = node.attribute(L"id");
    CXmlAttributeUI path = node.attribute(L"path");
    // An entry without id or path, or whose id is already mapped (by this document or an earlier
    // LoadResource), is skipped, so the first path for an id wins.
    if (id.empty() || path.empty() || map->Find(id.value()) != nullptr) continue;
    auto value = std::make_unique<CDuiString>(path.value());
    // Ownership passes to the map only when Insert succeeds; otherwise the unique_ptr frees the
    // string here.
    if (map->Insert(id.value(), value.get())) value.release();
  }
  return true;
}

void CResourceManager::ResetResourceMap() {
  m_mImageHashMap.DeleteAll<CDuiString>();
  m_mXmlHashMap.DeleteAll<CDuiString>();
}

LPCTSTR CResourceManager::GetImagePath(LPCTSTR lpstrId) {
  if (lpstrId == nullptr) return nullptr;
  auto* path = static_cast<CDuiString*>(m_mImageHashMap.Find(lpstrId));
  return path ? path->GetData() : nullptr;
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR lpstrId) {
  if (lpstrId == nullptr) return nullptr;
  auto* path = static_cast<CDuiString*>(m_mXmlHashMap.Find(lpstrId));
  return path ? path->GetData() : nullptr;
}

LPCTSTR CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
  if (lpstrId == nullptr) return L"";
  if (auto* text = static_cast<CDuiString*>(m_mTextResourceHashMap.Find(lpstrId))) {
    return text->GetData();
  }
  // Without a query interface nothing is cached, so every call for an unmapped id misses again and
  // returns the id.
  if (m_pQuerypInterface == nullptr) return lpstrId;
  // The answer is kept under the id; no answer keeps an empty text.
  auto text = std::make_unique<CDuiString>(m_pQuerypInterface->QueryControlText(lpstrId, lpstrType));
  // The pointer refers to the stored string, so it stays valid until the text map is reset or this
  // entry is replaced.
  LPCTSTR result = text->GetData();
  // A key stored with null data may already be present; Set replaces it.
  delete static_cast<CDuiString*>(m_mTextResourceHashMap.Set(lpstrId, text.release()));
  return result;
}

bool CResourceManager::AddText(LPCTSTR lpstrId, LPCTSTR lpstrText) {
  // Stored texts are never null, so this refuses any id already added or already answered by the
  // query interface.
  if (lpstrId == nullptr || m_mTextResourceHashMap.Find(lpstrId) != nullptr) return false;
  auto text = std::make_unique<CDuiString>(lpstrText);
  if (!m_mTextResourceHashMap.Insert(lpstrId, text.get())) return false;
  text.release();
  return true;
}

// With a query interface, ResetTextMap drops every entry, including texts added by AddText.
void CResourceManager::ReloadText() {
  // Asked texts are asked again on next use.
  if (m_pQuerypInterface != nullptr) ResetTextMap();
}

void CResourceManager::ResetTextMap() { m_mTextResourceHashMap.DeleteAll<CDuiString>(); }

}  // namespace Lattice
