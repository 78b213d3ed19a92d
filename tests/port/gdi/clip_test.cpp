/*
 * Checks regions and DC clipping: how regions combine and what complexity each result reports,
 * rounded-rectangle regions, offsetting and equality, and how IntersectClipRect, ExcludeClipRect,
 * SelectClipRgn and ExtSelectClipRgn limit drawing. It also checks that a clip given in logical
 * units is applied in device pixels under a viewport origin, that blits and pen lines obey a
 * rounded clip, and that SaveDC and RestoreDC bring back clip, colours, selected objects and
 * origin. Drawing results are read as Mask rows after Flood.
 */
#include <gtest/gtest.h>

#include "tests/support/canvas.h"

namespace {

using Rows = std::vector<std::string>;

// The rectangle reaches far beyond any canvas, so only the clip decides what gets painted.
void Flood(Canvas& canvas, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{-100, -100, 100, 100};
  FillRect(canvas.dc(), &all, brush);
  DeleteObject(brush);
}

TEST(Regions, CombineModes) {
  // Results of combining a = (0,0)-(4,4) with b = (2,2)-(6,6); for RGN_XOR the shared (2,2)-(4,4)
  // drops out, so (3,3) is outside although the box spans both, and for RGN_COPY (4,4) is outside
  // because right and bottom are exclusive.
  struct Case {
    int mode;
    int complexity;
    RECT box;
    POINT inside;
    POINT outside;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {3, 3}, {1, 1}},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {5, 5}, {5, 0}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {0, 0}, {3, 3}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {1, 1}, {3, 3}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {3, 3}, {4, 4}},
  };
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.complexity, CombineRgn(out, a, b, c.mode));
    RECT box{};
    EXPECT_EQ(c.complexity, GetRgnBox(out, &box));
    EXPECT_EQ(c.box.left, box.left);
    EXPECT_EQ(c.box.top, box.top);
    EXPECT_EQ(c.box.right, box.right);
    EXPECT_EQ(c.box.bottom, box.bottom);
    EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y));
    EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y));
    DeleteObject(out);
  }
  // The destination may be one of the sources.
  EXPECT_EQ(NULLREGION, CombineRgn(a, a, a, RGN_DIFF));
  // cases[0].box is only scratch space for the box here.
  EXPECT_EQ(NULLREGION, GetRgnBox(a, &cases[0].box));
  DeleteObject(b);
  EXPECT_EQ(ERROR, CombineRgn(a, a, b, RGN_OR));  // b is stale now
  DeleteObject(a);
}

TEST(Regions, OffsetEqualAndRoundedCorners) {
  // Corners of 6x6 are cut from (0,0)-(11,11); the box ends at 10, the corner pixels (0,0) and
  // (9,9) are out, while edge middles and (1,1) are in.
  HRGN round = CreateRoundRectRgn(0, 0, 11, 11, 6, 6);
  RECT box{};
  EXPECT_EQ(COMPLEXREGION, GetRgnBox(round, &box));
  EXPECT_EQ(10, box.right);  // one pixel inside the given right and bottom
  EXPECT_EQ(10, box.bottom);
  EXPECT_FALSE(PtInRegion(round, 0, 0));
  EXPECT_FALSE(PtInRegion(round, 9, 9));
  EXPECT_TRUE(PtInRegion(round, 5, 0));
  EXPECT_TRUE(PtInRegion(round, 0, 5));
  EXPECT_TRUE(PtInRegion(round, 1, 1));
  HRGN moved = CreateRoundRectRgn(3, 4, 14, 15, 6, 6);
  EXPECT_FALSE(EqualRgn(round, moved));
  // Offsetting by (3, 4) makes the region equal to the one built directly at (3,4)-(14,15).
  EXPECT_EQ(COMPLEXREGION, OffsetRgn(round, 3, 4));
  EXPECT_TRUE(EqualRgn(round, moved));
  DeleteObject(round);
  DeleteObject(moved);
  EXPECT_FALSE(PtInRegion(round, 5, 5));  // deleted
}

TEST(Clip, IntersectExcludeAndSelect) {
  Canvas canvas(6, 4);
  EXPECT_EQ(SIMPLEREGION, IntersectClipRect(canvas.dc(), 1, 1, 5, 3));
  // Excluding column 2 splits the clip (1,1)-(5,3) in two, so it becomes complex.
  EXPECT_EQ(COMPLEXREGION, ExcludeClipRect(canvas.dc(), 2, 0, 3, 4));
  Flood(canvas, RGB(0, 0, 255));
  EXPECT_EQ((Rows{"......", ".#.##.", ".#.##.", "......"}), canvas.Mask(Gdi(RGB(0, 0, 255))));

  RECT box{};
  EXPECT_EQ(COMPLEXREGION, GetClipBox(canvas.dc(), &box));
  EXPECT_EQ(1, box.left);
  EXPECT_EQ(5, box.right);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 and copies the clip, which leaves out the excluded column.
  EXPECT_EQ(1, GetClipRgn(canvas.dc(), copy));
  EXPECT_FALSE(PtInRegion(copy, 2, 1));

  // No clip: GetClipRgn answers 0 and the box is the whole bitmap.
  EXPECT_EQ(SIMPLEREGION, SelectClipRgn(canvas.dc(), nullptr));
  EXPECT_EQ(0, GetClipRgn(canvas.dc(), copy));
  EXPECT_EQ(SIMPLEREGION, GetClipBox(canvas.dc(), &box));
  EXPECT_EQ(6, box.right);
  EXPECT_EQ(4, box.bottom);

  // ExtSelectClipRgn combines with the current clip; the region handle stays the caller's.
  HRGN left = CreateRectRgn(0, 0, 3, 4);
  HRGN top = CreateRectRgn(0, 0, 6, 2);
  EXPECT_EQ(SIMPLEREGION, SelectClipRgn(canvas.dc(), left));
  // Columns 0-2 AND rows 0-1 is one rectangle, hence SIMPLEREGION.
  EXPECT_EQ(SIMPLEREGION, ExtSelectClipRgn(canvas.dc(), top, RGN_AND));
  canvas.Fill(0);
  Flood(canvas, RGB(255, 0, 0));
  EXPECT_EQ((Rows{"###...", "###...", "......", "......"}), canvas.Mask(Gdi(RGB(255, 0, 0))));
  HRGN corner = CreateRectRgn(5, 3, 6, 4);
  // ORing the single pixel (5,3) makes the clip complex and stretches its box to the bitmap's
  // corner.
  EXPECT_EQ(COMPLEXREGION, ExtSelectClipRgn(canvas.dc(), corner, RGN_OR));
  EXPECT_EQ(COMPLEXREGION, GetClipBox(canvas.dc(), &box));
  EXPECT_EQ(6, box.right);
  EXPECT_EQ(4, box.bottom);
  DeleteObject(corner);
  DeleteObject(left);
  DeleteObject(top);
  DeleteObject(copy);
}

TEST(Clip, ClipIsInDevicePixelsWhileDrawingUsesTheOrigin) {
  Canvas canvas(6, 4, true);
  SetViewportOrgEx(canvas.dc(), 2, 1, nullptr);
  // With origin (2, 1) the logical rectangle (0,0)-(2,2) covers device columns 2-3 of rows 1-2,
  // while GetClipBox still reports it in logical units.
  EXPECT_EQ(SIMPLEREGION, IntersectClipRect(canvas.dc(), 0, 0, 2, 2));  // logical
  RECT box{};
  GetClipBox(canvas.dc(), &box);
  EXPECT_EQ(0, box.left);
  EXPECT_EQ(0, box.top);
  EXPECT_EQ(2, box.right);
  EXPECT_EQ(2, box.bottom);
  Flood(canvas, RGB(0, 255, 0));
  EXPECT_EQ((Rows{"......", "..##..", "..##..", "......"}), canvas.Mask(Gdi(RGB(0, 255, 0))));
  // PtVisible takes logical points: (1,1) is inside the clip and (2,1) is not.
  EXPECT_TRUE(PtVisible(canvas.dc(), 1, 1));
  EXPECT_FALSE(PtVisible(canvas.dc(), 2, 1));
}

TEST(Clip, RoundedRegionClipsBlitsAndLines) {
  Canvas src(10, 10);
  src.Fill(0xFFFFFFFF);
  Canvas canvas(10, 10, true);
  HRGN round = CreateRoundRectRgn(0, 0, 11, 11, 8, 8);
  SelectClipRgn(canvas.dc(), round);
  std::string top_row;
  // Row 0 of the region is recorded before the handle is deleted, for comparison with the line
  // drawn later.
  for (int x = 0; x < 10; ++x) top_row += PtInRegion(round, x, 0) ? '#' : '.';
  DeleteObject(round);  // the DC keeps its own copy
  ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 10, 10, src.dc(), 0, 0, SRCCOPY));
  // All four corners stay zero because they lie outside the rounded clip.
  EXPECT_EQ(0u, canvas.at(0, 0));
  EXPECT_EQ(0u, canvas.at(9, 0));
  EXPECT_EQ(0u, canvas.at(0, 9));
  EXPECT_EQ(0u, canvas.at(9, 9));
  EXPECT_EQ(0xFFFFFFFFu, canvas.at(5, 0));
  EXPECT_EQ(0xFFFFFFFFu, canvas.at(5, 5));

  // Lines through Cairo are clipped the same way.
  canvas.Fill(0);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  // The line along row 0 is compared with the recorded region row; its end at x = 10 is off the
  // 10-wide canvas.
  LineTo(canvas.dc(), 10, 0);
  EXPECT_EQ(top_row, canvas.Mask(Gdi(RGB(255, 0, 0)))[0]);
  EXPECT_EQ('.', top_row[0]);
  EXPECT_EQ('#', top_row[5]);
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

TEST(SaveDc, RestoresClipColoursObjectsAndOrigin) {
  Canvas canvas(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  // Levels count from 1 on a fresh DC.
  const int level = SaveDC(canvas.dc());
  EXPECT_EQ(1, level);
  IntersectClipRect(canvas.dc(), 0, 0, 1, 1);
  SetTextColor(canvas.dc(), RGB(9, 9, 9));
  SetBkMode(canvas.dc(), TRANSPARENT);
  SelectObject(canvas.dc(), brush);
  SetViewportOrgEx(canvas.dc(), 1, 1, nullptr);
  EXPECT_EQ(2, SaveDC(canvas.dc()));
  // With origin (1, 1) this rectangle lies in device (6,6)-(7,7), outside the clip (0,0)-(1,1), so
  // the clip becomes empty until restored.
  IntersectClipRect(canvas.dc(), 5, 5, 6, 6);
  EXPECT_TRUE(RestoreDC(canvas.dc(), -1));  // back to the first changes
  RECT box{};
  EXPECT_EQ(SIMPLEREGION, GetClipBox(canvas.dc(), &box));
  // After restoring, the clip is device (0,0)-(1,1) again, which reads as logical x = -1 under
  // origin (1, 1).
  EXPECT_EQ(-1, box.left);
  // Restoring level 1 returns to the state before the first SaveDC and consumes it, so a second
  // restore to it fails.
  EXPECT_TRUE(RestoreDC(canvas.dc(), level));
  EXPECT_FALSE(RestoreDC(canvas.dc(), level));  // that state is gone now
  EXPECT_EQ(0u, GetTextColor(canvas.dc()));
  EXPECT_EQ(OPAQUE, GetBkMode(canvas.dc()));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(canvas.dc(), OBJ_BRUSH));
  POINT origin{};
  GetViewportOrgEx(canvas.dc(), &origin);
  EXPECT_EQ(0, origin.x);
  // With the clip gone the flood covers the whole canvas, and the canvas bitmap is still selected.
  Flood(canvas, RGB(2, 2, 2));
  EXPECT_EQ(Rows(4, "####"), canvas.Mask(Gdi(RGB(2, 2, 2))));
  EXPECT_EQ(canvas.bitmap(), GetCurrentObject(canvas.dc(), OBJ_BITMAP));
  DeleteObject(brush);
}

}  // namespace
