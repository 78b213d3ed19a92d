// A non-owning handle to an attribute of a loaded CXmlDocumentUI; a null handle tests as empty.
#pragma once

#include <pugixml.hpp>

#include "port/win32.h"
#include "ui/core/dui_point.h"
#include "ui/core/dui_rect.h"
#include "ui/core/dui_size.h"

namespace Lattice {

class CXmlDocumentUI;

class CXmlAttributeUI {
 public:
  CXmlAttributeUI() = default;
  CXmlAttributeUI(pugi::xml_attribute attr, const CXmlDocumentUI* doc) : m_attr(attr), m_doc(doc) {}

  bool empty() const { return m_attr.empty(); }
  explicit operator bool() const { return !empty(); }

  LPCTSTR name() const;
  LPCTSTR value() const;
  CXmlAttributeUI next_attribute() const;

  LPCTSTR as_string(LPCTSTR def = L"") const;
  // Decimal or 0x-hexadecimal after optional blanks and sign, clamped to 32 bits.
  int as_int(int def = 0) const;
  // True exactly when the value starts with 1, t, T, y or Y.
  bool as_bool(bool def = false) const;
  // "#AARRGGBB", "0xAARRGGBB" or bare hexadecimal; no alpha is added. 0 when missing.
  DWORD as_uicolor() const;
  CDuiPoint as_point(const CDuiPoint& def = CDuiPoint()) const;
  CDuiSize as_size(const CDuiSize& def = CDuiSize()) const;
  CDuiRect as_rect(const CDuiRect& def = CDuiRect()) const;

 private:
  pugi::xml_attribute m_attr;
  const CXmlDocumentUI* m_doc = nullptr;
};

}  // namespace Lattice
