// The platform point with its "x,y" text form.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CDuiPoint : public tagPOINT {
 public:
  CDuiPoint();
  CDuiPoint(const POINT& src);
  CDuiPoint(LONG x, LONG y);
  // A packed window-message coordinate: signed low word is x, signed high word is y.
  explicit CDuiPoint(LPARAM lParam);
  explicit CDuiPoint(LPCTSTR pstrValue);

  CDuiString ToString() const;
  bool FromString(LPCTSTR pstrValue);
};

}  // namespace Lattice
