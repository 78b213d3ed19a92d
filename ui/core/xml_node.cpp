/*
 * Wraps a pugixml node together with its owning document so that names and values come back wide,
 * and finds a child element or an attribute by exact wide name.
 */
#include "ui/core/xml_node.h"

#include <cwchar>

#include "ui/core/xml_document.h"

namespace Lattice {

LPCTSTR CXmlNodeUI::name() const { return m_doc ? m_doc->Wide(m_node.name()) : L""; }

LPCTSTR CXmlNodeUI::value() const { return m_doc ? m_doc->Wide(m_node.value()) : L""; }

CXmlNodeUI CXmlNodeUI::child(LPCTSTR name) const {
  // A null document or name yields an empty handle; otherwise each scanned name is converted and
  // cached by the document.
  if (m_doc == nullptr || name == nullptr) return CXmlNodeUI();
  for (pugi::xml_node n = m_node.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element && wcscmp(m_doc->Wide(n.name()), name) == 0) {
      return CXmlNodeUI(n, m_doc);
    }
  }
  return CXmlNodeUI();
}

CXmlAttributeUI CXmlNodeUI::attribute(LPCTSTR name) const {
  if (m_doc == nullptr || name == nullptr) return CXmlAttributeUI();
  for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
    if (wcscmp(m_doc->Wide(a.name()), name) == 0) return CXmlAttributeUI(a, m_doc);
  }
  return CXmlAttributeUI();
}

}  // namespace Lattice
