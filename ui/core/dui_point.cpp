/*
 * Builds points from coordinates, a packed message parameter or "x,y" text, and writes them back
 * as "x,y". Text is read through ParseIntList, so a missing or unreadable number becomes 0.
 */
#include "ui/core/dui_point.h"

#include "ui/core/int_list.h"

namespace Lattice {

CDuiPoint::CDuiPoint() { x = y = 0; }

CDuiPoint::CDuiPoint(const POINT& src) {
  x = src.x;
  y = src.y;
}

CDuiPoint::CDuiPoint(LONG _x, LONG _y) {
  x = _x;
  y = _y;
}

CDuiPoint::CDuiPoint(LPARAM lParam) {
  x = GET_X_LPARAM(lParam);
  y = GET_Y_LPARAM(lParam);
}

CDuiPoint::CDuiPoint(LPCTSTR pstrValue) { FromString(pstrValue); }

CDuiString CDuiPoint::ToString() const {
  CDuiString s;
  s.SmallFormat(L"%ld,%ld", static_cast<long>(x), static_cast<long>(y));
  return s;
}

bool CDuiPoint::FromString(LPCTSTR pstrValue) {
  x = y = 0;
  // Null or empty text leaves 0,0 and returns false. Any other text returns true, even when it
  // holds no digits.
  if (pstrValue == nullptr || *pstrValue == 0) return false;
  LONG v[2];
  ParseIntList(pstrValue, v, 2);
  x = v[0];
  y = v[1];
  return true;
}

}  // namespace Lattice
