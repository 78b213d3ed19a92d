// Decoding into premultiplied bitmaps, the mask rule, and the manager's caches.
#include <gtest/gtest.h>

#include "tests/render/render_test_util.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;
using Lattice::TImageInfo;
using render_test::EncodePng;
using render_test::Rgba;

// Reads one stored AARRGGBB value straight from the bitmap's pixel memory. GetObjectW fills bmBits
// for a DIB section, and GdiFlush lets queued GDI work finish before the read. Rows are taken as
// nX values apart, which holds because 32-bit rows need no padding.
uint32_t PixelOf(const TImageInfo* info, int x, int y) {
  BITMAP bm = {};
  EXPECT_NE(::GetObjectW(info->hBitmap, sizeof(bm), &bm), 0);
  ::GdiFlush();
  return static_cast<const uint32_t*>(bm.bmBits)[y * info->nX + x];
}

// Lets ImagePtr hand records back through FreeImage, the engine's own release, rather than plain
// delete.
struct ImageDeleter {
  void operator()(TImageInfo* p) const { CRenderEngine::FreeImage(p); }
};
using ImagePtr = std::unique_ptr<TImageInfo, ImageDeleter>;

// The PNG is copied because LoadImageFromMemory takes a non-const LPBYTE. The copy is freed when
// Decode returns, so the returned record cannot keep pointing at these bytes.
ImagePtr Decode(const std::string& png, DWORD mask) {
  std::string copy = png;
  return ImagePtr(CRenderEngine::LoadImageFromMemory(reinterpret_cast<LPBYTE>(copy.data()),
                                                     static_cast<DWORD>(copy.size()), mask));
}

// The four pixels are half-transparent orange, opaque magenta, opaque dark grey and fully
// transparent, so premultiplying, masking and the zero-alpha case are all covered in one row.
TEST(ImageDecode, PremultipliesAndMasks) {
  const std::string png = EncodePng(4, 1, [](int x, int) {
    const Rgba px[] = {{200, 100, 50, 128}, {255, 0, 255, 255}, {10, 20, 30, 255}, {9, 9, 9, 0}};
    return px[x];
  });
  // The three cases are no mask, a mask without its alpha byte, and the full stored value of the
  // magenta pixel. Only the last one clears that pixel to 0.
  struct Case {
    DWORD mask;
    uint32_t magenta;  // stored value of the opaque magenta pixel
  };
  // Without an alpha byte the mask matches no opaque pixel.
  for (const Case& c : {Case{0, 0xFFFF00FF}, Case{0x00FF00FF, 0xFFFF00FF},
                        Case{0xFFFF00FF, 0x00000000}}) {
    ImagePtr info = Decode(png, c.mask);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nX, 4);
    EXPECT_EQ(info->nY, 1);
    // bAlpha is true in every case because pixels 0 and 3 are not opaque, whatever the mask does.
    EXPECT_TRUE(info->bAlpha);
    // The decoded pixels are expected to live only in hBitmap, with neither pixel buffer pointer
    // set.
    EXPECT_EQ(info->pBits, nullptr);
    EXPECT_EQ(info->pSrcBits, nullptr);
    // 200*128/255 = 100, 100*128/255 = 50, 50*128/255 = 25 (remainders dropped)
    EXPECT_EQ(PixelOf(info.get(), 0, 0), 0x80643219u);
    // On a failure, the mask of the failing case is printed in hex.
    EXPECT_EQ(PixelOf(info.get(), 1, 0), c.magenta) << std::hex << c.mask;
    // An opaque pixel keeps its channels unchanged: 10, 20, 30 become 0x0A, 0x14, 0x1E.
    EXPECT_EQ(PixelOf(info.get(), 2, 0), 0xFF0A141Eu);
    // Alpha 0 premultiplies every channel to 0, so the 9,9,9 colour leaves nothing behind.
    EXPECT_EQ(PixelOf(info.get(), 3, 0), 0u);
  }
}

// Pattern is opaque, and a 3 x 2 image has no magenta pixel, so 0xFFFF00FF matches nothing.
// Stored(1,1) is 0xFF010100 (red 1, green 1, blue 1^1 = 0), which does match a pixel and clears
// it.
TEST(ImageDecode, AlphaFlagFollowsPixels) {
  const std::string opaque = EncodePng(3, 2, render_test::Pattern);
  EXPECT_FALSE(Decode(opaque, 0xFFFF00FF)->bAlpha);
  // the mask hits an opaque pixel: now it counts as translucent
  EXPECT_TRUE(Decode(opaque, render_test::Stored(1, 1))->bAlpha);
}

// Both calls omit the mask argument. Bytes that are not an image and a null pointer with size 0
// must each return null.
TEST(ImageDecode, RejectsGarbage) {
  std::string junk = "not an image at all";
  EXPECT_EQ(CRenderEngine::LoadImageFromMemory(reinterpret_cast<LPBYTE>(junk.data()),
                                               static_cast<DWORD>(junk.size())),
            nullptr);
  EXPECT_EQ(CRenderEngine::LoadImageFromMemory(nullptr, 0), nullptr);
}

// Files written through this fixture are the ones the manager's lookups by bare name find.
class ImageCacheTest : public render_test::SkinDir {};

// Pixel 0 of a.png is opaque magenta. The mask clears it, so the record reports bAlpha even though
// the file itself is fully opaque.
TEST_F(ImageCacheTest, SameKeyIsDecodedOnceAndTheFirstMaskWins) {
  Write("a.png", EncodePng(2, 1, [](int x, int) {
          return x == 0 ? Rgba{255, 0, 255, 255} : Rgba{1, 2, 3, 255};
        }));
  CPaintManagerUI pm;
  const TImageInfo* first = pm.GetImageEx(L"a.png", nullptr, 0xFFFF00FF);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->dwMask, 0xFFFF00FFu);
  EXPECT_TRUE(first->bAlpha);
  // a different mask under the same key gets the same record, masked as first registered
  EXPECT_EQ(pm.GetImageEx(L"a.png", nullptr, 0), first);
  EXPECT_EQ(pm.GetImage(L"a.png"), first);
  // size and fill colour are part of the key
  const TImageInfo* sized = pm.GetImageEx(L"a.png", nullptr, 0, 4, 2, 0xFF);
  ASSERT_NE(sized, nullptr);
  EXPECT_NE(sized, first);
  EXPECT_EQ(pm.GetImage(L"a.png-4-2-000000FF"), sized);

  // Only the plain-key record is removed; the lookup afterwards confirms it is gone.
  pm.RemoveImage(L"a.png");
  EXPECT_EQ(pm.GetImage(L"a.png"), nullptr);
}

TEST_F(ImageCacheTest, MissingFilesAndBadResourceNames) {
  CPaintManagerUI pm;
  EXPECT_EQ(pm.GetImageEx(L"absent.png"), nullptr);
  EXPECT_EQ(pm.AddImage(L""), nullptr);
  WritePattern("b.png", 2, 2);
  EXPECT_EQ(pm.AddImage(L"b.png", L"PNG"), nullptr);  // a resource name must be a number
  RECT rc = {0, 0, 10, 10};
  render_test::Canvas canvas(10, 10);
  // DrawImageString returns false when the file cannot be loaded or when no manager is given. A
  // bare name without file='...' is accepted as the file name.
  EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.dc(), &pm, rc, rc, L"file='absent.png'"));
  EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.dc(), nullptr, rc, rc, L"b.png"));
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.dc(), &pm, rc, rc, L"b.png"));
}

// The last AddImage argument places the record where manager b also finds it, even though b never
// added it.
TEST_F(ImageCacheTest, SharedImagesAreSeenByEveryManager) {
  WritePattern("c.png", 2, 2);
  CPaintManagerUI a;
  CPaintManagerUI b;
  const TImageInfo* shared = a.AddImage(L"c.png", nullptr, 0, 0, 0, 0, false, true);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(b.GetImage(L"c.png"), shared);
  // an own entry hides the shared one
  const TImageInfo* own = b.AddImage(L"c.png");
  EXPECT_NE(own, shared);
  EXPECT_EQ(b.GetImage(L"c.png"), own);
  // After RemoveAllImages(true), a finds no c.png at all, neither its own nor a shared one.
  a.RemoveAllImages(true);
  EXPECT_EQ(a.GetImage(L"c.png"), nullptr);
}

// Draw infos are keyed by the pair of descriptor and modifier strings. An empty pair yields null,
// and rcSource is parsed from the modifier.
TEST_F(ImageCacheTest, DrawInfosAreCachedPerPair) {
  CPaintManagerUI pm;
  EXPECT_EQ(pm.GetDrawInfo(L"", L""), nullptr);
  const Lattice::TDrawInfo* one = pm.GetDrawInfo(L"file='x.png'", L"source='0,0,1,1'");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(pm.GetDrawInfo(L"file='x.png'", L"source='0,0,1,1'"), one);
  EXPECT_EQ(one->rcSource.right, 1);
  EXPECT_NE(pm.GetDrawInfo(L"file='x.png'", L""), one);
}

// ReloadImages refreshes each record in place, so the pointers held by callers stay valid. Entries
// whose file has vanished are dropped.
TEST_F(ImageCacheTest, ReloadKeepsRecordsAndDropsWhatFails) {
  WritePattern("r.png", 2, 2);
  WritePattern("gone.png", 2, 2);
  CPaintManagerUI pm;
  const TImageInfo* kept = pm.GetImageEx(L"r.png");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(pm.GetImageEx(L"gone.png"), nullptr);
  ASSERT_NE(pm.GetDrawInfo(L"r.png", L""), nullptr);
  WritePattern("r.png", 5, 3);
  // The fixture's skin folder is root_/skin.
  std::filesystem::remove(root_ / "skin" / "gone.png");
  pm.ReloadImages();
  EXPECT_EQ(pm.GetImage(L"r.png"), kept);  // the same record with the new pixels
  EXPECT_EQ(kept->nX, 5);
  EXPECT_EQ(kept->nY, 3);
  EXPECT_EQ(pm.GetImage(L"gone.png"), nullptr);
}

// 144 DPI over 96 gives 150 %. dest is scaled (10 becomes 15), but source and corner stay in the
// unscaled file's pixels until a @150 file exists.
TEST_F(ImageCacheTest, ScaledWindowsPreferAScaledVariant) {
  CPaintManagerUI pm;
  pm.GetDPIObj()->SetScale(144);  // 150 %
  ASSERT_EQ(pm.GetDPIObj()->GetScale(), 150u);
  const wchar_t* text = L"file='btn.png' source='0,0,10,10' corner='2,2,2,2' dest='0,0,10,10'";
  const Lattice::TDrawInfo* plain = pm.GetDrawInfo(text, L"");
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->sImageName, L"btn.png");
  EXPECT_EQ(plain->rcDest.right, 15);
  EXPECT_EQ(plain->rcSource.right, 10);
  EXPECT_EQ(plain->rcCorner.left, 2);

  WritePattern("btn@150.png", 15, 15);
  // Without clearing, the cached draw info for this same pair would be returned and the new file
  // never probed.
  pm.RemoveAllDrawInfos();
  const Lattice::TDrawInfo* scaled = pm.GetDrawInfo(text, L"");
  // Once the variant is chosen, source and corner scale with it: 10 × 1.5 = 15 and 2 × 1.5 = 3.
  EXPECT_STREQ(scaled->sImageName, L"btn@150.png");
  EXPECT_EQ(scaled->rcSource.right, 15);
  EXPECT_EQ(scaled->rcCorner.left, 3);
}

}  // namespace
