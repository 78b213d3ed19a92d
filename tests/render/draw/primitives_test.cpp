// Colour fills, gradients, outlines and the clip guard on a memory bitmap.
#include <gtest/gtest.h>

#include "tests/render/render_test_util.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CRenderClip;
using Lattice::CRenderEngine;
using render_test::Canvas;

// Extracts one byte of an ARGB pixel: shift 24 is alpha, 16 red, 8 green, 0 blue.
int Channel(uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xFF); }

// A zero alpha draws nothing. An opaque colour fills exactly the half-open rectangle, so x = 4
// changes and x = 5 does not. Black at 0x80 over white leaves red at 255 * (1 - 128/255) = 127,
// and the result stays opaque.
TEST(DrawColor, AlphaDecides) {
  Canvas canvas(10, 10, 0xFFFFFFFF);
  CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 10, 10}, 0x00FF0000);
  EXPECT_EQ(canvas.at(5, 5), 0xFFFFFFFFu);
  CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 5, 10}, 0xFF0000FF);
  EXPECT_EQ(canvas.at(4, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.at(5, 0), 0xFFFFFFFFu);
  CRenderEngine::DrawColor(canvas.dc(), RECT{5, 0, 10, 10}, 0x80000000);
  EXPECT_NEAR(Channel(canvas.at(7, 7), 16), 127, 1);  // half black over white
  EXPECT_EQ(Channel(canvas.at(7, 7), 24), 0xFF);
}

// With both alphas zero nothing changes.
TEST(DrawGradient, OpacityIsTheMeanOfTheAlphas) {
  Canvas canvas(16, 8, 0xFFFFFFFF);
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 16, 8}, 0x00000000, 0x00000000, false, 64);
  EXPECT_EQ(canvas.at(8, 4), 0xFFFFFFFFu);
  // FF and 00 give opacity 127: black at 127/255 over white
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 16, 8}, 0xFF000000, 0x00000000, true, 64);
  // 255 - 127 = 128 of green survives the half-black blend.
  EXPECT_NEAR(Channel(canvas.at(8, 4), 8), 128, 2);
}

// With false the first colour is at the left edge and the second at the right. With true the
// colours run from top to bottom.
TEST(DrawGradient, RunsFromFirstToSecond) {
  Canvas canvas(64, 4);
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 64, 4}, 0xFFFF0000, 0xFF0000FF, false, 64);
  EXPECT_GT(Channel(canvas.at(0, 0), 16), 240);
  EXPECT_LT(Channel(canvas.at(0, 0), 0), 15);
  EXPECT_GT(Channel(canvas.at(63, 3), 0), 240);
  EXPECT_LT(Channel(canvas.at(63, 3), 16), 15);
  Canvas vertical(4, 64);
  CRenderEngine::DrawGradient(vertical.dc(), RECT{0, 0, 4, 64}, 0xFF00FF00, 0xFF000000, true, 64);
  EXPECT_GT(Channel(vertical.at(2, 0), 8), 240);
  EXPECT_LT(Channel(vertical.at(2, 63), 8), 15);
}

// A 1-pixel outline is drawn inside the rectangle, so the right and bottom strokes sit at 8, not
// at the exclusive 9.
TEST(DrawRect, OutlineInsideTheRectangle) {
  Canvas canvas(10, 10, 0xFFFFFFFF);
  CRenderEngine::DrawRect(canvas.dc(), RECT{1, 1, 9, 9}, 1, 0xFFFF0000);
  EXPECT_EQ(canvas.at(1, 1), 0xFFFF0000u);
  EXPECT_EQ(canvas.at(8, 8), 0xFFFF0000u);  // the last pixel inside the rectangle
  EXPECT_EQ(canvas.at(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);
}

// The line covers x = 0..4 and leaves its end point at x = 5 untouched. The alpha byte is masked
// off, so only the colour of the line pixels is checked.
TEST(DrawLine, EndPointExcluded) {
  Canvas canvas(10, 3, 0xFFFFFFFF);
  CRenderEngine::DrawLine(canvas.dc(), RECT{0, 1, 5, 1}, 1, 0xFF00FF00);
  EXPECT_EQ(canvas.at(0, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(canvas.at(4, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(canvas.at(5, 1), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(2, 0), 0xFFFFFFFFu);
}

// The inner clip is the intersection of 0..6 and 3..10, that is 3..6. Between UseOldClipBegin and
// UseOldClipEnd the outer clip applies again, so blue reaches (2,2) but not (7,7).
TEST(RenderClip, NarrowsAndRestores) {
  Canvas canvas(10, 10, 0xFFFFFFFF);
  {
    CRenderClip outer;
    CRenderClip::GenerateClip(canvas.dc(), RECT{0, 0, 6, 6}, outer);
    {
      CRenderClip inner;
      CRenderClip::GenerateClip(canvas.dc(), RECT{3, 3, 10, 10}, inner);
      CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFF000000);
      EXPECT_EQ(canvas.at(3, 3), 0xFF000000u);
      EXPECT_EQ(canvas.at(5, 5), 0xFF000000u);
      EXPECT_EQ(canvas.at(6, 6), 0xFFFFFFFFu);  // outside the outer clip
      EXPECT_EQ(canvas.at(2, 2), 0xFFFFFFFFu);
      CRenderClip::UseOldClipBegin(canvas.dc(), inner);
      CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFF0000FF);
      CRenderClip::UseOldClipEnd(canvas.dc(), inner);
      EXPECT_EQ(canvas.at(2, 2), 0xFF0000FFu);
      EXPECT_EQ(canvas.at(7, 7), 0xFFFFFFFFu);
    }
    // With inner gone, the outer clip 0..6 is back.
    CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFFFF0000);
    EXPECT_EQ(canvas.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(7, 7), 0xFFFFFFFFu);
  }
  // Once outer is gone too, the whole canvas can be drawn on.
  CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFF00FF00);
  EXPECT_EQ(canvas.at(9, 9), 0xFF00FF00u);
}

// The child's rectangle is intersected with the parent's rounded region, so the corner pixel (0,0)
// stays white although the child covers it.
TEST(RenderClip, ChildClipKeepsARoundedParentsCorners) {
  Canvas canvas(20, 20, 0xFFFFFFFF);
  {
    CRenderClip parent;
    CRenderClip::GenerateRoundClip(canvas.dc(), RECT{0, 0, 20, 20}, RECT{0, 0, 19, 19}, 10, 10,
                                   parent);
    CRenderClip child;
    CRenderClip::GenerateClip(canvas.dc(), RECT{0, 0, 20, 10}, child);
    CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFF000000);
  }
  EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);  // cut by the parent's corner
  EXPECT_EQ(canvas.at(19, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(10, 0), 0xFF000000u);
  EXPECT_EQ(canvas.at(10, 15), 0xFFFFFFFFu);  // outside the child

  // Back from the old clip, the child's clip is again inside the parent's.
  Canvas again(20, 20, 0xFFFFFFFF);
  // The parent 0..10 and the child 5..20 leave 5..10. After a UseOldClip pair, drawing must again
  // be limited to that intersection.
  CRenderClip parent;
  CRenderClip::GenerateClip(again.dc(), RECT{0, 0, 10, 20}, parent);
  CRenderClip child;
  CRenderClip::GenerateClip(again.dc(), RECT{5, 0, 20, 20}, child);
  CRenderClip::UseOldClipBegin(again.dc(), child);
  CRenderClip::UseOldClipEnd(again.dc(), child);
  CRenderEngine::DrawColor(again.dc(), again.all(), 0xFF000000);
  EXPECT_EQ(again.at(7, 5), 0xFF000000u);
  EXPECT_EQ(again.at(12, 5), 0xFFFFFFFFu);
}

// A 10 x 10 corner ellipse removes (0,0), while the centre and the middle of the top edge are
// filled.
TEST(RenderClip, RoundClipCutsTheCorners) {
  Canvas canvas(20, 20, 0xFFFFFFFF);
  {
    CRenderClip clip;
    CRenderClip::GenerateRoundClip(canvas.dc(), RECT{0, 0, 20, 20}, RECT{0, 0, 19, 19}, 10, 10,
                                   clip);
    CRenderEngine::DrawColor(canvas.dc(), canvas.all(), 0xFF000000);
  }
  EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(10, 10), 0xFF000000u);
  EXPECT_EQ(canvas.at(10, 0), 0xFF000000u);
}

}  // namespace
