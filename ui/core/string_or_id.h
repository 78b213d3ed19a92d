// An argument that is either a zero-terminated name or a numeric resource id below 65,536 kept
// in the pointer, as the platform's resource calls take them.
#pragma once

#include "port/win32.h"

namespace Lattice {

class STRINGorID {
 public:
  STRINGorID(LPCTSTR lpString) : m_lpstr(lpString) {}
  STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCE(nID)) {}

  bool IsId() const { return m_lpstr != nullptr && IS_INTRESOURCE(m_lpstr); }

  LPCTSTR m_lpstr;
};

}  // namespace Lattice
