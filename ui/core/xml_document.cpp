/*
 * Parses XML from a buffer, a wide string, a skin file or a module resource into a pugixml tree,
 * and hands out handles whose texts are converted to wide once through Wide and cached. Every load
 * clears that cache first. Every failed load drops the tree and records a message for GetError, so
 * a half-parsed tree is never kept.
 */
#include "ui/core/xml_document.h"

#include <cwchar>

#include "ui/core/resources.h"

namespace Lattice {

namespace {

// Keeps every node kind, including comments, processing instructions, the declaration and the
// doctype, so first_child can return a non-element node.
constexpr unsigned kParseOptions = pugi::parse_full;

LPCTSTR ErrorText(SkinReadStatus status) {
  switch (status) {
    case SkinReadStatus::kOk: return L"";
    case SkinReadStatus::kOpenFileFailed: return L"Error opening file";
    case SkinReadStatus::kEmpty: return L"File is empty";
    case SkinReadStatus::kTooLarge: return L"File too large";
    case SkinReadStatus::kReadFailed: return L"Could not read file";
    case SkinReadStatus::kOpenZipFailed: return L"Error opening zip file";
    case SkinReadStatus::kNotInZip: return L"Could not find ziped file";
    case SkinReadStatus::kUnzipFailed: return L"Could not unzip file";
  }
  return L"";
}

}  // namespace

CXmlDocumentUI::CXmlDocumentUI() = default;
CXmlDocumentUI::~CXmlDocumentUI() = default;

LPCTSTR CXmlDocumentUI::Wide(const char* text) const {
  if (text == nullptr || *text == 0) return L"";
  // Keyed by the text's address, not its contents. Map nodes stay put on rehash, so the returned
  // pointers last until the next load clears the map.
  auto it = m_wide.find(text);
  if (it == m_wide.end()) it = m_wide.emplace(text, pugi::as_wide(text)).first;
  return it->second.c_str();
}

bool CXmlDocumentUI::Fail(LPCTSTR error) {
  m_sError = error;
  return false;
}

bool CXmlDocumentUI::Finish(const pugi::xml_parse_result& result) {
  if (!result) {
    // A partial tree is not a document.
    m_wide.clear();
    m_doc.reset();
    CDuiString error;
    error = result.description();
    m_sError = error;
    return false;
  }
  m_sError.Empty();
  return true;
}

bool CXmlDocumentUI::load_buffer(const void* contents, size_t size) {
  // Converted texts point into the old tree; forget them before it goes.
  m_wide.clear();
  if (contents == nullptr) {
    m_doc.reset();
    return Fail(L"No data");
  }
  return Finish(m_doc.load_buffer(contents, size, kParseOptions, pugi::encoding_auto));
}

bool CXmlDocumentUI::load_string(LPCTSTR contents) {
  m_wide.clear();
  if (contents == nullptr) contents = L"";
  // pugixml takes the length in bytes, hence the multiplication by the wchar_t size.
  return Finish(m_doc.load_buffer(contents, wcslen(contents) * sizeof(wchar_t), kParseOptions,
                                  pugi::encoding_wchar));
}

bool CXmlDocumentUI::load_file(LPCTSTR name) {
  // The name is recorded even when reading fails.
  m_sFileName = name;
  SkinData data;
  const SkinReadStatus status = ReadSkinFile(name, kMaxMarkupFileSize, data);
  if (status != SkinReadStatus::kOk) {
    m_wide.clear();
    m_doc.reset();
    return Fail(ErrorText(status));
  }
  return load_buffer(data.bytes.get(), data.size);
}

bool CXmlDocumentUI::load_resource(STRINGorID xml, LPCTSTR type, HINSTANCE module) {
  if (xml.IsId()) {
    SkinData data;
    if (!ReadModuleResource(module, xml, type, data)) {
      m_wide.clear();
      m_doc.reset();
      return Fail(L"Could not load resource");
    }
    return load_buffer(data.bytes.get(), data.size);
  }
  // A null name falls through to load_file.
  if (xml.m_lpstr != nullptr && xml.m_lpstr[0] == L'<') return load_string(xml.m_lpstr);
  return load_file(xml.m_lpstr);
}

CXmlNodeUI CXmlDocumentUI::child(LPCTSTR name) const {
  for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling()) {
    // Only element children are compared, so a leading declaration or comment is passed over.
    if (n.type() == pugi::node_element && name != nullptr && wcscmp(Wide(n.name()), name) == 0) {
      return CXmlNodeUI(n, this);
    }
  }
  return CXmlNodeUI();
}

}  // namespace Lattice
