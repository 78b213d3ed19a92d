// A non-owning handle to a node of a loaded CXmlDocumentUI; a null handle tests as empty.
#pragma once

#include <pugixml.hpp>

#include "port/win32.h"
#include "ui/core/xml_attribute.h"

namespace Lattice {

class CXmlDocumentUI;

enum XmlNodeType {
  node_null = pugi::node_null,
  node_document = pugi::node_document,
  node_element = pugi::node_element,
  node_pcdata = pugi::node_pcdata,
  node_cdata = pugi::node_cdata,
  node_comment = pugi::node_comment,
  node_pi = pugi::node_pi,
  node_declaration = pugi::node_declaration,
  node_doctype = pugi::node_doctype,
};

class CXmlNodeUI {
 public:
  CXmlNodeUI() = default;
  CXmlNodeUI(pugi::xml_node node, const CXmlDocumentUI* doc) : m_node(node), m_doc(doc) {}

  bool empty() const { return m_node.empty(); }
  explicit operator bool() const { return !empty(); }

  XmlNodeType type() const { return static_cast<XmlNodeType>(m_node.type()); }
  LPCTSTR name() const;
  LPCTSTR value() const;

  CXmlNodeUI parent() const { return CXmlNodeUI(m_node.parent(), m_doc); }
  CXmlNodeUI first_child() const { return CXmlNodeUI(m_node.first_child(), m_doc); }
  CXmlNodeUI next_sibling() const { return CXmlNodeUI(m_node.next_sibling(), m_doc); }
  // First child element with exactly this name.
  CXmlNodeUI child(LPCTSTR name) const;

  // Attribute with exactly this name.
  CXmlAttributeUI attribute(LPCTSTR name) const;
  CXmlAttributeUI first_attribute() const {
    return CXmlAttributeUI(m_node.first_attribute(), m_doc);
  }

 private:
  pugi::xml_node m_node;
  const CXmlDocumentUI* m_doc = nullptr;
};

}  // namespace Lattice
