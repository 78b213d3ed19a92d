/*
 * Builds sizes from a SIZE, a rectangle's extent or "cx,cy" text, and writes the text form back.
 * Text is read through ParseIntList, so missing numbers stay 0.
 */
#include "ui/core/dui_size.h"

#include "ui/core/int_list.h"

namespace Lattice {

CDuiSize::CDuiSize() { cx = cy = 0; }

CDuiSize::CDuiSize(const SIZE& src) {
  cx = src.cx;
  cy = src.cy;
}

CDuiSize::CDuiSize(const RECT& rc) {
  // The extent is not normalized, so a rectangle with right < left gives a negative cx.
  cx = rc.right - rc.left;
  cy = rc.bottom - rc.top;
}

CDuiSize::CDuiSize(LONG _cx, LONG _cy) {
  cx = _cx;
  cy = _cy;
}

CDuiSize::CDuiSize(LPCTSTR pstrValue) { FromString(pstrValue); }

CDuiString CDuiSize::ToString() const {
  CDuiString s;
  s.SmallFormat(L"%ld,%ld", static_cast<long>(cx), static_cast<long>(cy));
  return s;
}

bool CDuiSize::FromString(LPCTSTR pstrValue) {
  cx = cy = 0;
  if (pstrValue == nullptr || *pstrValue == 0) return false;
  LONG v[2];
  ParseIntList(pstrValue, v, 2);
  cx = v[0];
  cy = v[1];
  return true;
}

}  // namespace Lattice
