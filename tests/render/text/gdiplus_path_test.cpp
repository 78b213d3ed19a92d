// Plain text in a layered window, or with the GDI+ text switch on, goes through GDI+: the glyphs
// carry alpha FE whatever the colour's alpha, the style flags become the string format, and a
// measure is one pixel larger than the text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cwchar>
#include <set>

#include "port/include/gdiplus_lite.h"
#include "tests/render/render_test_util.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;
using render_test::Canvas;

// Draw scans this whole area, so any canvas passed to Draw must be at least kW x kH.
constexpr int kW = 200;
constexpr int kH = 60;

// kLayered and kSwitch are both expected to route text through GDI+; kGdi is the plain path.
enum class Mode { kGdi, kLayered, kSwitch };

class GdiplusPathTest : public ::testing::TestWithParam<Mode> {
 protected:
  // Set once before any test of the suite, with overwrite on, so every window here uses the
  // headless backend.
  static void SetUpTestSuite() { ::setenv("LATTICE_BACKEND", "headless", 1); }

  // A second RegisterClassW fails once the class exists; the result is ignored, so every test
  // reuses the class.
  void SetUp() override {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"GdiplusPathTest";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, L"GdiplusPathTest", L"", WS_POPUP, 0, 0, kW, kH, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // The manager is bound to the window before the layered or GDI+ switch is set.
    pm_.Init(hwnd_);
    if (GetParam() == Mode::kLayered) pm_.SetLayered(true);
    if (GetParam() == Mode::kSwitch) pm_.SetUseGdiplusText(true);
    // Only kLayered makes the window layered; the text switch leaves IsLayered false.
    ASSERT_EQ(GetParam() == Mode::kLayered, pm_.IsLayered());
  }
  void TearDown() override {
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
  }

  // True for both kLayered and kSwitch.
  bool Gdiplus() const { return GetParam() != Mode::kGdi; }

  // Draws on a transparent canvas; returns the canvas's ink box and its alpha values.
  RECT Draw(Canvas& canvas, const wchar_t* text, DWORD colour, UINT style, RECT rc) {
    // Font index -1 selects the default font. alphas_ keeps collecting across every Draw in a
    // test.
    CRenderEngine::DrawText(canvas.dc(), &pm_, rc, text, colour, -1, style);
    // The box starts inverted, with left kW and right 0, so the first inked pixel sets it. If
    // nothing is drawn, it stays inverted.
    RECT box{kW, kH, 0, 0};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The canvas starts at 0, so any nonzero value is ink, and its top byte is the alpha.
        if (canvas.at(x, y) == 0) continue;
        alphas_.insert(canvas.at(x, y) >> 24);
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                   std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box;
  }

  HWND hwnd_ = nullptr;
  CPaintManagerUI pm_;
  std::set<uint32_t> alphas_;
};

// With GDI+ a fully covered red pixel becomes 0xFEFE0000: red 255 premultiplied by alpha 254 gives
// 255*254/255 = 254.
TEST_P(GdiplusPathTest, GlyphAlphaTellsThePath) {
  Canvas canvas(kW, kH, 0);
  // A colour written without an alpha byte, as skins do.
  Draw(canvas, L"Install Now", 0x00FF0000, DT_SINGLELINE, RECT{0, 0, kW, kH});
  ASSERT_FALSE(alphas_.empty());
  // The last element of the ordered set is the largest alpha seen.
  EXPECT_EQ(Gdiplus() ? 0xFEu : 0xFFu, *alphas_.rbegin());
  if (Gdiplus()) {
    bool full = false;
    for (int y = 0; y < kH && !full; ++y) {
      for (int x = 0; x < kW && !full; ++x) full = canvas.at(x, y) == 0xFEFE0000u;
    }
    EXPECT_TRUE(full) << "fully covered pixels hold red at alpha FE";
  }
}

// The rectangle is inset on every side, so a left-aligned, centred or right-aligned run can each
// be told apart from the others.
TEST_P(GdiplusPathTest, StyleFlagsAlignTheText) {
  const RECT rc{20, 5, 180, 55};
  struct Case {
    UINT style;
    int h;  // -1 left, 0 centre, 1 right
    int v;  // -1 top, 0 centre, 1 bottom
  } cases[] = {
      {DT_SINGLELINE, -1, -1},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
  };
  for (const Case& c : cases) {
    Canvas canvas(kW, kH, 0);
    const RECT ink = Draw(canvas, L"Install", 0xFF000000, c.style, rc);
    SCOPED_TRACE(testing::Message() << "style " << c.style);
    const int slack = 4;  // side bearings and the font's space above and below the glyphs
    switch (c.h) {
      case -1: EXPECT_LE(ink.left, rc.left + slack); break;
      case 0: EXPECT_NEAR((ink.left + ink.right) / 2.0, (rc.left + rc.right) / 2.0, 2); break;
      default: EXPECT_GE(ink.right, rc.right - slack); break;
    }
    // Selects the default font into the canvas DC only long enough to read its metrics, then
    // restores the previous object.
    const TEXTMETRICW tm = [&] {
      TEXTMETRICW out = {};
      HGDIOBJ old = ::SelectObject(canvas.dc(), pm_.GetFont(-1));
      ::GetTextMetricsW(canvas.dc(), &out);
      ::SelectObject(canvas.dc(), old);
      return out;
    }();
    switch (c.v) {
      case -1: EXPECT_LT(ink.bottom, rc.top + tm.tmHeight + slack); break;
      case 0:
        // Vertical centring may be off by up to a quarter of the line height.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (rc.top + rc.bottom) / 2.0, tm.tmHeight / 4.0);
        break;
      default: EXPECT_GT(ink.top, rc.bottom - tm.tmHeight - slack); break;
    }
    // For every style the ink must stay inside the rectangle horizontally.
    EXPECT_GE(ink.left, rc.left);
    EXPECT_LE(ink.right, rc.right);
  }
}

TEST_P(GdiplusPathTest, MeasureAddsOnePixel) {
  // A 4 x 4 canvas is enough because DT_CALCRECT only measures and does not draw.
  Canvas canvas(4, 4);
  RECT rc{5, 7, 500, 100};
  CRenderEngine::DrawText(canvas.dc(), &pm_, rc, L"Install Now", 0xFF000000, -1,
                          DT_SINGLELINE | DT_CALCRECT);
  const SIZE extent = CRenderEngine::GetTextSize(canvas.dc(), &pm_, L"Install Now", -1, 0);
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.top, 7);
  // The right edge is left plus the GDI extent, plus one pixel on the GDI+ path.
  EXPECT_EQ(rc.right, 5 + extent.cx + (Gdiplus() ? 1 : 0));
  if (Gdiplus()) {
    // The height is the laid-out line's, truncated, plus one.
    HGDIOBJ old = ::SelectObject(canvas.dc(), pm_.GetFont(-1));
    // Measures with the font selected into the DC, in a box of rc's size: 500-5 = 495 by 100-7 =
    // 93.
    Gdiplus::Graphics graphics(canvas.dc());
    Gdiplus::Font font(canvas.dc());
    Gdiplus::RectF box;
    graphics.MeasureString(L"Install Now", -1, &font, Gdiplus::RectF(5, 7, 495, 93),
                           Gdiplus::StringFormat::GenericTypographic(), &box);
    ::SelectObject(canvas.dc(), old);
    EXPECT_EQ(rc.bottom, 7 + static_cast<LONG>(box.Height) + 1);
  } else {
    EXPECT_EQ(rc.bottom, 7 + extent.cy);
  }
}

// With the single-bit hint every GDI+ glyph pixel carries alpha FE. The GDI path ignores the hint
// and keeps several alpha values.
TEST_P(GdiplusPathTest, SingleBitHintDrawsWholePixelsOnlyThroughGdiplus) {
  pm_.SetGdiplusTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
  Canvas canvas(kW, kH, 0);
  Draw(canvas, L"Install Now", 0xFF000000, DT_SINGLELINE, RECT{0, 0, kW, kH});
  if (Gdiplus()) {
    EXPECT_EQ((std::set<uint32_t>{0xFE}), alphas_);
  } else {
    EXPECT_GT(alphas_.size(), 1u) << "the GDI's text keeps its greyscale edges";
  }
}

// Each instance is named after its mode, so test names read Paths/GdiplusPathTest.X/Gdi and so on.
INSTANTIATE_TEST_SUITE_P(Paths, GdiplusPathTest,
                         ::testing::Values(Mode::kGdi, Mode::kLayered, Mode::kSwitch),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           switch (info.param) {
                             case Mode::kGdi: return "Gdi";
                             case Mode::kLayered: return "Layered";
                             default: return "Switch";
                           }
                         });

}  // namespace
