/*
 * Reads one attribute's name and value as wide text through its document's conversion cache. It
 * turns the value into numbers, flags, colors and geometry, and returns the given default when the
 * handle is null.
 */
#include "ui/core/xml_attribute.h"

#include <cstdint>

#include "ui/core/int_list.h"
#include "ui/core/xml_document.h"

namespace Lattice {

// Without a document there is nothing to convert, so the empty string is returned.
LPCTSTR CXmlAttributeUI::name() const { return m_doc ? m_doc->Wide(m_attr.name()) : L""; }

LPCTSTR CXmlAttributeUI::value() const { return m_doc ? m_doc->Wide(m_attr.value()) : L""; }

CXmlAttributeUI CXmlAttributeUI::next_attribute() const {
  return CXmlAttributeUI(m_attr.next_attribute(), m_doc);
}

LPCTSTR CXmlAttributeUI::as_string(LPCTSTR def) const { return empty() ? def : value(); }

int CXmlAttributeUI::as_int(int def) const {
  if (empty()) return def;
  return ParseInt(value(), nullptr, true);
}

bool CXmlAttributeUI::as_bool(bool def) const {
  if (empty()) return def;
  // A present but empty value gives a NUL here, so the result is false, not def.
  const TCHAR c = value()[0];
  return c == L'1' || c == L't' || c == L'T' || c == L'y' || c == L'Y';
}

DWORD CXmlAttributeUI::as_uicolor() const {
  return empty() ? 0 : ParseHexColor(value(), true);
}

CDuiPoint CXmlAttributeUI::as_point(const CDuiPoint& def) const {
  if (empty() || *value() == 0) return def;
  return CDuiPoint(value());
}

CDuiSize CXmlAttributeUI::as_size(const CDuiSize& def) const {
  if (empty() || *value() == 0) return def;
  return CDuiSize(value());
}

CDuiRect CXmlAttributeUI::as_rect(const CDuiRect& def) const {
  if (empty() || *value() == 0) return def;
  return CDuiRect(value());
}

}  // namespace Lattice
