// An XML document parsed by pugixml, with the skin lookup for loading it by name. Texts are
// handed out wide; each is converted once and kept until the document is loaded again.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <unordered_map>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/string_or_id.h"
#include "ui/core/xml_node.h"

namespace Lattice {

class CXmlDocumentUI {
 public:
  CXmlDocumentUI();
  ~CXmlDocumentUI();
  CXmlDocumentUI(const CXmlDocumentUI&) = delete;
  CXmlDocumentUI& operator=(const CXmlDocumentUI&) = delete;

  // All return true on success; on failure the reason is kept for GetError.
  // A skin file by relative name: loose files under the resource folder or the skin archive.
  bool load_file(LPCTSTR name);
  bool load_buffer(const void* contents, size_t size);
  bool load_string(LPCTSTR contents);
  // A numeric id is read from the module (or the resource module) as a resource of the given
  // type; a name starting with "<" is markup text; any other name goes to load_file.
  bool load_resource(STRINGorID xml, LPCTSTR type, HINSTANCE module = NULL);

  LPCTSTR GetError() const { return m_sError.GetData(); }
  LPCTSTR GetFileName() const { return m_sFileName.GetData(); }

  CXmlNodeUI first_child() const { return CXmlNodeUI(m_doc.first_child(), this); }
  CXmlNodeUI child(LPCTSTR name) const;
  // The first element child of the document (the markup root).
  CXmlNodeUI document_element() const { return CXmlNodeUI(m_doc.document_element(), this); }

  // Wide form of a text owned by this document (names and values of its nodes).
  LPCTSTR Wide(const char* text) const;

 private:
  bool Fail(LPCTSTR error);
  bool Finish(const pugi::xml_parse_result& result);

  pugi::xml_document m_doc;
  CDuiString m_sError;
  CDuiString m_sFileName;
  mutable std::unordered_map<const char*, std::wstring> m_wide;
};

}  // namespace Lattice
