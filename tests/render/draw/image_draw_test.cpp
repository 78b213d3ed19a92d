// Placing and drawing image descriptors: nine-grid pieces, tiling, destination rules.
#include <gtest/gtest.h>

#include "tests/render/render_test_util.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;
using render_test::Canvas;
using render_test::Stored;

// Every pixel a draw must not touch is compared with this, so it has to equal the colour Canvas
// fills with when no colour is given.
constexpr uint32_t kBackground = 0xFF102030;

// Draw passes the whole canvas as the paint rectangle, so only the item rectangle and the
// descriptor decide where pixels land.
class ImageDrawTest : public render_test::SkinDir {
 protected:
  bool Draw(Canvas& canvas, RECT item, const wchar_t* image) {
    return CRenderEngine::DrawImageString(canvas.dc(), &pm_, item, canvas.all(), image);
  }
  CPaintManagerUI pm_;
};

// The image is 160 x 80, but the source takes only the top 40 rows. The item is exactly 160 x 40,
// so the nine-grid stretches nothing and each pixel is a 1:1 copy shifted by the item origin
// (5,5). (4,4) and (165,45) sit just outside the half-open item and must stay background.
TEST_F(ImageDrawTest, NineGridAtSourceSizeReproducesTheSource) {
  WritePattern("btn_setup.png", 160, 80);
  Canvas canvas(170, 50);
  ASSERT_TRUE(Draw(canvas, RECT{5, 5, 165, 45},
                   L"file='btn_setup.png' source='0,0,160,40' corner='5,5,5,5'"));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 160; ++x) {
      ASSERT_EQ(canvas.at(x + 5, y + 5), Stored(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.at(4, 4), kBackground);
  EXPECT_EQ(canvas.at(165, 45), kBackground);
}

// The item is 40 wider than the source: the 150-pixel middle stretches to 190 while the 5-pixel
// corner columns copy 1:1. Destination 195..199 therefore maps to source 155..159, and column 194,
// the last stretched one, still shows source column 154.
TEST_F(ImageDrawTest, StretchedNineGridKeepsItsBorders) {
  WritePattern("btn_setup.png", 160, 40);
  Canvas canvas(200, 40);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 200, 40},
                   L"file='btn_setup.png' source='0,0,160,40' corner='5,5,5,5'"));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 5; ++x) {
      ASSERT_EQ(canvas.at(x, y), Stored(x, y)) << x << "," << y;              // left column
      ASSERT_EQ(canvas.at(195 + x, y), Stored(155 + x, y)) << x << "," << y;  // right column
    }
  }
  // the stretched top edge still starts and ends with the source's edge pixels
  EXPECT_EQ(canvas.at(5, 0), Stored(5, 0));
  EXPECT_EQ(canvas.at(194, 4), Stored(154, 4));
}

// With no corners the whole 10-pixel image is the tile. It repeats at 0, 10, 20 and 30, and the
// last copy is cut to 5 pixels by the item's right edge at 35.
TEST_F(ImageDrawTest, XTiledMiddleCutsTheLastTile) {
  WritePattern("tile.png", 10, 4);
  Canvas canvas(40, 4);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 35, 4}, L"file='tile.png' xtiled='true'"));
  for (int x = 0; x < 35; ++x) {
    for (int y = 0; y < 4; ++y) ASSERT_EQ(canvas.at(x, y), Stored(x % 10, y)) << x << "," << y;
  }
  EXPECT_EQ(canvas.at(35, 0), kBackground);
}

// The middle of the destination is 2..11, ten pixels, so it holds two whole 4-pixel tiles and a
// 2-pixel cut one. Example: x = 10 gives source column 2 + (8 % 4) = 2. Corners are not tiled, so
// the bottom-right pixel (13,13) is source (7,7).
TEST_F(ImageDrawTest, DoublyTiledMiddleInsideCorners) {
  WritePattern("grid.png", 8, 8);  // 2-pixel corners leave a 4 x 4 tile
  Canvas canvas(20, 20);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 14, 14},
                   L"file='grid.png' corner='2,2,2,2' xtiled='true' ytiled='true'"));
  for (int y = 2; y < 12; ++y) {
    for (int x = 2; x < 12; ++x) {
      ASSERT_EQ(canvas.at(x, y), Stored(2 + (x - 2) % 4, 2 + (y - 2) % 4)) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.at(13, 13), Stored(7, 7));
}

// dest is relative to the item's origin: with item left 10, dest 0..15 lands at 10..25. In the
// second case the item's right edge at 20 cuts the destination, so the 15-pixel source is squeezed
// into 10. align without dest draws nothing. Right/bottom gives 40 - 15 = 25 and 30 - 15 = 15.
// Centre gives (10 + 40 - 15) / 2 = 17 and (10 + 30 - 15) / 2 = 12 after truncation. A source
// larger than the bitmap is cut to its 15 x 15.
TEST_F(ImageDrawTest, DestinationRules) {
  WritePattern("box.png", 15, 15);
  struct Case {
    const wchar_t* image;
    RECT item;
    RECT expected;  // where the image must land (empty: nothing drawn)
    bool squeezed = false;  // the source is stretched into a smaller destination
  };
  const Case cases[] = {
      {L"file='box.png' source='0,0,15,15' dest='0,0,15,15'", {10, 10, 40, 30}, {10, 10, 25, 25}},
      {L"file='box.png' source='0,0,15,15' dest='0,0,15,15'", {10, 10, 20, 30}, {10, 10, 20, 25},
       true},
      {L"file='box.png' align='right'", {10, 10, 40, 30}, {}},
      {L"file='box.png' dest='0,0,15,15' align='right' valign='bottom'", {10, 10, 40, 30},
       {25, 15, 40, 30}},
      {L"file='box.png' dest='0,0,15,15' align='center' valign='vcenter'", {10, 10, 40, 30},
       {17, 12, 32, 27}},
      {L"file='box.png' dest='0,0,15,15' padding='3,2,1,1'", {10, 10, 40, 30}, {12, 11, 27, 26}},
      {L"file='box.png' source='0,0,99,99'", {0, 0, 15, 15}, {0, 0, 15, 15}},  // cut to the bitmap
  };
  // Each case gets a fresh canvas. Every pixel outside the expected rectangle must be background.
  // Inside it, unsqueezed cases must be a 1:1 copy offset by the expected origin, while squeezed
  // ones are checked only at their top-left pixel.
  for (const Case& c : cases) {
    Canvas canvas(50, 40);
    ASSERT_TRUE(Draw(canvas, c.item, c.image)) << c.image;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 50; ++x) {
        // A half-open test, so an empty expected rectangle makes every pixel count as outside.
        const bool inside = x >= c.expected.left && x < c.expected.right && y >= c.expected.top &&
                            y < c.expected.bottom;
        if (!inside) {
          ASSERT_EQ(canvas.at(x, y), kBackground)
              << x << "," << y << " " << testing::PrintToString(c.image);
        } else if (!c.squeezed) {
          ASSERT_EQ(canvas.at(x, y), Stored(x - c.expected.left, y - c.expected.top))
              << x << "," << y;
        }
      }
    }
    if (c.squeezed) {
      EXPECT_EQ(canvas.at(c.expected.left, c.expected.top), Stored(0, 0));
    }
  }
}

// The item covers the whole canvas, but the paint rectangle is 5..10. Pixels inside the item yet
// outside the paint rectangle, (4,4) and (10,10), must stay background.
TEST_F(ImageDrawTest, OnlyThePaintRectangleIsCopiedOnTheFastPath) {
  WritePattern("p.png", 20, 20);
  Canvas canvas(20, 20);
  const RECT item = {0, 0, 20, 20};
  const RECT paint = {5, 5, 10, 10};
  ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.dc(), &pm_, item, paint, L"p.png"));
  EXPECT_EQ(canvas.at(5, 5), Stored(5, 5));
  EXPECT_EQ(canvas.at(9, 9), Stored(9, 9));
  EXPECT_EQ(canvas.at(10, 10), kBackground);
  EXPECT_EQ(canvas.at(4, 4), kBackground);
}

// The canvas starts opaque black. White at alpha 128 blended over it leaves the blue channel near
// 128.
TEST_F(ImageDrawTest, TranslucentImagesBlendAndFadeApplies) {
  Write("half.png", render_test::EncodePng(2, 1, [](int, int) {
          return render_test::Rgba{255, 255, 255, 128};
        }));
  WritePattern("solid.png", 2, 1);
  Canvas canvas(4, 1, 0xFF000000);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 2, 1}, L"half.png"));
  // premultiplied white at 128 over black
  EXPECT_NEAR(static_cast<int>(canvas.at(0, 0) & 0xFF), 128, 1);
  // A fade of 0 must leave the canvas untouched, even for a fully opaque image.
  ASSERT_TRUE(Draw(canvas, RECT{2, 0, 4, 1}, L"file='solid.png' fade='0'"));
  EXPECT_EQ(canvas.at(2, 0), 0xFF000000u);
}

// With 2-pixel corners on a 6 x 6 image, the middle piece covers 2..3 on both axes. The hole
// leaves it background, while the corners and edges are still drawn.
TEST_F(ImageDrawTest, HoleLeavesTheMiddle) {
  WritePattern("frame.png", 6, 6);
  Canvas canvas(6, 6);
  ASSERT_TRUE(Draw(canvas, RECT{0, 0, 6, 6}, L"file='frame.png' corner='2,2,2,2' hole='true'"));
  EXPECT_EQ(canvas.at(2, 2), kBackground);
  EXPECT_EQ(canvas.at(3, 3), kBackground);
  EXPECT_EQ(canvas.at(0, 0), Stored(0, 0));
  EXPECT_EQ(canvas.at(3, 0), Stored(3, 0));
  EXPECT_EQ(canvas.at(5, 5), Stored(5, 5));
}

}  // namespace
