// Answers texts for controls whose text is a resource id the resource index does not hold.
#pragma once

#include "port/win32.h"

namespace Lattice {

class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  // The text for id (of the given type), or null when there is none.
  virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

}  // namespace Lattice
