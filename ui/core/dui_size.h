// The platform size with its "cx,cy" text form.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CDuiSize : public tagSIZE {
 public:
  CDuiSize();
  CDuiSize(const SIZE& src);
  CDuiSize(const RECT& rc);
  CDuiSize(LONG cx, LONG cy);
  explicit CDuiSize(LPCTSTR pstrValue);

  CDuiString ToString() const;
  bool FromString(LPCTSTR pstrValue);
};

}  // namespace Lattice
