/*
 * Checks the geometry wrappers CDuiRect, CDuiSize and CDuiPoint. It covers reading and printing
 * their comma-separated text forms, rectangle alignment, intersection, union, join, normalising,
 * inflating and offsetting, and building points and sizes from packed LPARAM values and from
 * rectangles. ExpectRect compares the four edges of a RECT in one call.
 */
#include <gtest/gtest.h>

#include "ui/core/dui_point.h"
#include "ui/core/dui_rect.h"
#include "ui/core/dui_size.h"

using namespace Lattice;

namespace {

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

TEST(Geometry, RectTextForm) {
  // Commas, blanks and semicolons separate numbers. Missing numbers become 0, a fifth number is
  // ignored, out-of-range values clamp to the LONG limits, and empty or null text fails.
  const struct {
    const wchar_t* text;
    bool ok;
    LONG v[4];
  } cases[] = {
      {L"10,20,30,40", true, {10, 20, 30, 40}},
      {L"10, 20, 30, 40", true, {10, 20, 30, 40}},
      {L"10;20;30;40", true, {10, 20, 30, 40}},
      {L"10,20", true, {10, 20, 0, 0}},
      {L"-5,+6,7,8,9", true, {-5, 6, 7, 8}},
      {L"99999999999,-99999999999,0,1", true, {2147483647, -2147483647 - 1, 0, 1}},
      {L"10,", true, {10, 0, 0, 0}},
      {L"", false, {0, 0, 0, 0}},
      {nullptr, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starting from 1,2,3,4 shows that a parse, even a failed one, resets every edge rather than
    // leaving the old values.
    CDuiRect r(1, 2, 3, 4);
    EXPECT_EQ(r.FromString(c.text), c.ok) << (c.text ? c.text : L"(null)");
    ExpectRect(r, c.v[0], c.v[1], c.v[2], c.v[3]);
  }
  EXPECT_STREQ(CDuiRect(-1, 2, 300, 4).ToString().GetData(), L"-1,2,300,4");
  EXPECT_STREQ(CDuiSize(L"600,400").ToString().GetData(), L"600,400");
  EXPECT_STREQ(CDuiPoint(L" 7,-8").ToString().GetData(), L"7,-8");
  // Exactly one character is skipped after a number, so a blank before the comma ends it.
  EXPECT_STREQ(CDuiPoint(L"7 ,8").ToString().GetData(), L"7,0");
  CDuiSize sz(5, 5);
  EXPECT_FALSE(sz.FromString(L""));
  // A failed parse still zeroes the size instead of keeping 5,5.
  EXPECT_EQ(sz.cx, 0);
}

TEST(Geometry, RectOperations) {
  CDuiRect r(0, 0, 5, 5);
  r.AlignRect(CDuiRect(0, 0, 10, 10), 0x1 | 0x4);
  ExpectRect(r, 3, 3, 7, 7);  // odd extent comes out one pixel smaller
  r = CDuiRect(0, 0, 5, 6);
  // With flags 0 the rectangle moves to the container's top-left corner (10,20) and keeps its 5 x
  // 6 size.
  r.AlignRect(CDuiRect(10, 20, 30, 40), 0);
  ExpectRect(r, 10, 20, 15, 26);

  CDuiRect i;
  EXPECT_TRUE(i.IntersectRect(CDuiRect(0, 0, 10, 10), CDuiRect(5, 5, 20, 20)));
  ExpectRect(i, 5, 5, 10, 10);
  // The rectangles only touch at x = 10 and share no area, so the intersection fails and leaves i
  // null.
  EXPECT_FALSE(i.IntersectRect(CDuiRect(0, 0, 10, 10), CDuiRect(10, 0, 20, 10)));
  EXPECT_TRUE(i.IsNull());

  CDuiRect u(0, 0, 0, 0);
  u.Union(CDuiRect(5, 5, 10, 10));
  ExpectRect(u, 5, 5, 10, 10);
  u.Union(CDuiRect(100, 100, 100, 200));  // empty: ignored
  ExpectRect(u, 5, 5, 10, 10);
  CDuiRect j(0, 0, 0, 0);
  j.Join(CDuiRect(5, 5, 10, 10));  // no emptiness test
  ExpectRect(j, 0, 0, 10, 10);
  // Union of two inverted, and so empty, rectangles gives a null result.
  CDuiRect e(3, 3, 1, 1);
  e.Union(CDuiRect(4, 4, 2, 2));
  EXPECT_TRUE(e.IsNull());

  // Normalize swaps inverted edge pairs, so left 10 and right 0 become 0 and 10.
  CDuiRect n(10, 20, 0, 5);
  n.Normalize();
  ExpectRect(n, 0, 5, 10, 20);
  // Inflate widens each side by 2 and 3, and Deflate undoes it. ResetOffset then moves the
  // top-left corner to 0,0 and keeps the 10 x 15 size.
  n.Inflate(2, 3);
  ExpectRect(n, -2, 2, 12, 23);
  n.Deflate(2, 3);
  n.Offset(5, 5);
  ExpectRect(n, 5, 10, 15, 25);
  n.ResetOffset();
  ExpectRect(n, 0, 0, 10, 15);
  // (-3 + 0) / 2 = -1.5, which comes out as -1.
  const POINT c = CDuiRect(-3, -3, 0, 0).CenterPoint();
  EXPECT_EQ(c.x, -1);  // truncates toward zero
}

TEST(Geometry, PointFromPackedCoordinates) {
  // -5 packed as a 16-bit low word reads back as -5, so the low word is sign-extended, and the
  // high word gives y = 300.
  const CDuiPoint p(static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-5), 300)));
  EXPECT_EQ(p.x, -5);
  EXPECT_EQ(p.y, 300);
  // The size of a rectangle is its extent: 25 - 10 = 15 and 40 - 10 = 30.
  const CDuiSize s(CDuiRect(10, 10, 25, 40));
  EXPECT_EQ(s.cx, 15);
  EXPECT_EQ(s.cy, 30);
}

}  // namespace
