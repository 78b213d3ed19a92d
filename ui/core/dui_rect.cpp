/*
 * Rectangle arithmetic on the platform RECT fields, plus the "l,t,r,b" text form read through
 * ParseIntList. Union, IntersectRect and AlignRect treat right and bottom as exclusive, so a
 * rectangle with left >= right or top >= bottom counts as empty. IsNull instead tests whether all
 * four fields are zero.
 */
#include "ui/core/dui_rect.h"

#include <algorithm>

#include "ui/core/int_list.h"

namespace Lattice {

namespace {
// These bits have the same values as the platform's draw-text flags, so callers may pass those
// flags unchanged.
constexpr UINT kAlignCenter = 0x1;   // DT_CENTER
constexpr UINT kAlignVCenter = 0x4;  // DT_VCENTER
}  // namespace

CDuiRect::CDuiRect() { left = top = right = bottom = 0; }

CDuiRect::CDuiRect(const RECT& src) {
  left = src.left;
  top = src.top;
  right = src.right;
  bottom = src.bottom;
}

CDuiRect::CDuiRect(LONG iLeft, LONG iTop, LONG iRight, LONG iBottom) {
  left = iLeft;
  top = iTop;
  right = iRight;
  bottom = iBottom;
}

CDuiRect::CDuiRect(LPCTSTR pstrValue) { FromString(pstrValue); }

CDuiString CDuiRect::ToString() const {
  CDuiString sRect;
  sRect.SmallFormat(L"%ld,%ld,%ld,%ld", static_cast<long>(left), static_cast<long>(top),
                    static_cast<long>(right), static_cast<long>(bottom));
  return sRect;
}

bool CDuiRect::FromString(LPCTSTR pstrValue) {
  // Resetting first means null or empty text yields an all-zero rectangle and false.
  Empty();
  if (pstrValue == nullptr || *pstrValue == 0) return false;
  LONG v[4];
  ParseIntList(pstrValue, v, 4);
  left = v[0];
  top = v[1];
  right = v[2];
  bottom = v[3];
  return true;
}

// These are negative when the edges are swapped; call Normalize first where a positive extent is
// needed.
int CDuiRect::GetWidth() const { return right - left; }
int CDuiRect::GetHeight() const { return bottom - top; }

void CDuiRect::Empty() { left = top = right = bottom = 0; }

bool CDuiRect::IsNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }

// Takes the bounding box without Union's empty checks, so Join of (0,0,0,0) with (5,5,10,10) gives
// (0,0,10,10).
void CDuiRect::Join(const RECT& rc) {
  left = std::min(left, rc.left);
  top = std::min(top, rc.top);
  right = std::max(right, rc.right);
  bottom = std::max(bottom, rc.bottom);
}

// Moves the rectangle so its corner is at 0,0 and keeps its size.
void CDuiRect::ResetOffset() { Offset(-left, -top); }

void CDuiRect::Normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void CDuiRect::Offset(int cx, int cy) {
  left += cx;
  right += cx;
  top += cy;
  bottom += cy;
}

void CDuiRect::Inflate(int cx, int cy) {
  left -= cx;
  right += cx;
  top -= cy;
  bottom += cy;
}

void CDuiRect::Deflate(int cx, int cy) { Inflate(-cx, -cy); }

// An empty operand is ignored, and two empty operands give all zeros. For example, (0,0,0,0) with
// (5,5,10,10) takes (5,5,10,10), where Join would keep the corner at 0,0.
void CDuiRect::Union(const RECT& rc) {
  const bool thisEmpty = left >= right || top >= bottom;
  const bool otherEmpty = rc.left >= rc.right || rc.top >= rc.bottom;
  if (otherEmpty) {
    if (thisEmpty) Empty();
    return;
  }
  if (thisEmpty) {
    *this = rc;
    return;
  }
  Join(rc);
}

// The overlap is the larger left and top with the smaller right and bottom: (0,0,10,10) and
// (5,5,20,20) give (5,5,10,10). Edges that only touch, such as right 10 and left 10, count as no
// overlap and zero this rectangle.
BOOL CDuiRect::IntersectRect(const RECT& a, const RECT& b) {
  const LONG l = std::max(a.left, b.left);
  const LONG t = std::max(a.top, b.top);
  const LONG r = std::min(a.right, b.right);
  const LONG btm = std::min(a.bottom, b.bottom);
  if (l >= r || t >= btm) {
    Empty();
    return FALSE;
  }
  left = l;
  top = t;
  right = r;
  bottom = btm;
  return TRUE;
}

POINT CDuiRect::CenterPoint() const {
  POINT pt;
  // Integer division truncates, so left 0 and right 5 give x 2.
  pt.x = (left + right) / 2;
  pt.y = (top + bottom) / 2;
  return pt;
}

void CDuiRect::AlignRect(const RECT& rc, UINT uAlign) {
  const int w = GetWidth();
  const int h = GetHeight();
  if (uAlign & kAlignCenter) {
    const int c = (rc.left + rc.right) / 2;
    // Using w / 2 on both sides drops an odd pixel: width 5 centred on 10 becomes 8..12, which is
    // width 4.
    left = c - w / 2;
    right = c + w / 2;
  } else {
    left = rc.left;
    right = rc.left + w;
  }
  if (uAlign & kAlignVCenter) {
    const int c = (rc.top + rc.bottom) / 2;
    top = c - h / 2;
    bottom = c + h / 2;
  } else {
    top = rc.top;
    bottom = rc.top + h;
  }
}

}  // namespace Lattice
