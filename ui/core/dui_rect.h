// The platform rectangle with helpers; right and bottom are exclusive.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CDuiRect : public tagRECT {
 public:
  CDuiRect();
  CDuiRect(const RECT& src);
  CDuiRect(LONG iLeft, LONG iTop, LONG iRight, LONG iBottom);
  explicit CDuiRect(LPCTSTR pstrValue);

  CDuiString ToString() const;
  bool FromString(LPCTSTR pstrValue);

  int GetWidth() const;
  int GetHeight() const;
  void Empty();
  bool IsNull() const;
  void Join(const RECT& rc);
  void ResetOffset();
  void Normalize();
  void Offset(int cx, int cy);
  void Inflate(int cx, int cy);
  void Deflate(int cx, int cy);
  void Union(const RECT& rc);
  // Becomes the intersection of a and b; nonzero when it is not empty.
  BOOL IntersectRect(const RECT& a, const RECT& b);
  POINT CenterPoint() const;
  // Places this rectangle (same width and height) in rc: DT_CENTER (1) centres horizontally,
  // DT_VCENTER (4) vertically, otherwise it sits at rc's left/top.
  void AlignRect(const RECT& rc, UINT uAlign);
};

}  // namespace Lattice
