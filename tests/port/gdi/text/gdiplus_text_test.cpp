// GDI+ strings: alpha of the brush kept in the pixels, alignment inside the layout rectangle,
// wrapping, clipping and ellipsis trimming, rendering hints, and measuring that agrees with the
// GDI's extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <set>

#include "port/include/gdiplus_lite.h"
#include "port/win32.h"
#include "text_canvas.h"

namespace {

// A transparent canvas: what the brush leaves, alpha included, is what the test sees.
TextCanvas AlphaCanvas(int width, int height, int font_height, int weight = FW_NORMAL) {
  // The background is transparent, so Ink and Alphas see the alpha the brush leaves and not just
  // the colour.
  return TextCanvas(width, height, L"微软雅黑", font_height, weight, false, false,
                    TextCanvas::kTransparent);
}

// Collects the distinct alpha bytes, the top 8 bits of each raw pixel, found in the given area.
std::set<uint32_t> Alphas(const TextCanvas& canvas, int width, int height) {
  std::set<uint32_t> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.insert(canvas.Raw(x, y) >> 24);
  }
  return out;
}

// Starts from a copy of the generic typographic format, then overrides the flags, both alignments
// and the trimming; the defaults give near/near with no trimming.
Gdiplus::StringFormat Format(INT flags,
                             Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear,
                             Gdiplus::StringAlignment line = Gdiplus::StringAlignmentNear,
                             Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingNone) {
  Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
  format.SetFormatFlags(flags);
  format.SetAlignment(align);
  format.SetLineAlignment(line);
  format.SetTrimming(trimming);
  return format;
}

TEST(GdiplusText, BrushAlphaStaysInThePixelsAndTheFontOutlivesItsHandle) {
  TextCanvas canvas = AlphaCanvas(120, 40, -28, FW_BOLD);
  Gdiplus::Graphics graphics(canvas.dc());
  // The GDI+ font is taken from the font currently selected into the DC, the canvas's own font.
  Gdiplus::Font font(canvas.dc());
  // The GDI+ font keeps its own reference: the HFONT may go away.
  HGDIOBJ held = SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(held);
  ASSERT_EQ(Gdiplus::Ok, font.GetLastStatus());
  // The canvas font was made with height -28, which gives an em size of 28.
  EXPECT_FLOAT_EQ(28.0f, font.GetSize());

  // An alpha of 0xFE rather than 0xFF shows whether the brush's alpha reaches the pixels: fully
  // covered red premultiplies to 0xFF * 0xFE / 0xFF = 0xFE, so the pixel becomes 0xFEFE0000.
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE, 0xFF, 0x00, 0x00));
  const Gdiplus::StringFormat format = Format(Gdiplus::StringFormatFlagsNoWrap);
  ASSERT_EQ(Gdiplus::Ok, graphics.DrawString(L"HM", -1, &font, Gdiplus::RectF(4, 4, 100, 32),
                                             &format, &brush));
  // Fully covered pixels hold the brush premultiplied; none is more opaque than the brush.
  const std::set<uint32_t> alphas = Alphas(canvas, 120, 40);
  EXPECT_EQ(0xFEu, *alphas.rbegin());
  bool full = false;
  for (int y = 0; y < 40 && !full; ++y) {
    for (int x = 0; x < 120 && !full; ++x) full = canvas.Raw(x, y) == 0xFEFE0000u;
  }
  EXPECT_TRUE(full);
  // More than two alphas means at least one edge value between 0 and 0xFE.
  EXPECT_GT(alphas.size(), 2u) << "greyscale edges expected by default";

  // Single-bit hints draw whole pixels only.
  canvas.Clear();
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
  graphics.DrawString(L"HM", -1, &font, Gdiplus::RectF(4, 4, 100, 32), &format, &brush);
  // With this hint each pixel is either untouched (0) or fully covered (0xFE), with nothing in
  // between.
  EXPECT_EQ((std::set<uint32_t>{0x00, 0xFE}), Alphas(canvas, 120, 40));

  EXPECT_EQ(Gdiplus::InvalidParameter,
            graphics.DrawString(L"x", -1, nullptr, Gdiplus::RectF(), &format, &brush));
  EXPECT_EQ(Gdiplus::InvalidParameter,
            graphics.DrawString(L"x", -1, &font, Gdiplus::RectF(), &format, nullptr));
  // held was the canvas's font and has been deleted above, so a font built from that handle
  // reports InvalidParameter.
  Gdiplus::Font stale(canvas.dc(), reinterpret_cast<HFONT>(held));
  EXPECT_EQ(Gdiplus::InvalidParameter, stale.GetLastStatus());
}

TEST(GdiplusText, AlignmentPlacesTheMeasuredBox) {
  TextCanvas canvas = AlphaCanvas(200, 80, -16);
  Gdiplus::Graphics graphics(canvas.dc());
  Gdiplus::Font font(canvas.dc());
  const wchar_t* text = L"Install Now";
  const int extent = canvas.Extent(text);
  const Gdiplus::RectF rect(10, 10, 180, 60);
  struct Case {
    Gdiplus::StringAlignment align;
    Gdiplus::StringAlignment line;
    double x;       // expected left of the box, from the extent
    double factor;  // of the free height above the box
  } cases[] = {
      {Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, 10, 0},
      {Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, 10 + (180 - extent) / 2.0,
       0.5},
      {Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentFar, 190.0 - extent, 1},
  };
  // The single line fits in 180 px, so the placement must be the same with and without NoWrap.
  for (INT flags : {0, static_cast<INT>(Gdiplus::StringFormatFlagsNoWrap)}) {
    for (const Case& c : cases) {
      const Gdiplus::StringFormat format = Format(flags, c.align, c.line);
      Gdiplus::RectF box;
      ASSERT_EQ(Gdiplus::Ok, graphics.MeasureString(text, -1, &font, rect, &format, &box));
      SCOPED_TRACE(testing::Message() << "align " << c.align << " flags " << flags);
      // One line measures what the GDI measures.
      EXPECT_FLOAT_EQ(static_cast<float>(extent), box.Width);
      EXPECT_NEAR(c.x, box.X, 0.5);
      // The top is 10 for near, 10 + (60 - h) / 2 for centre and 10 + 60 - h for far, within half
      // a pixel.
      EXPECT_NEAR(10 + (60 - box.Height) * c.factor, box.Y, 0.5);

      canvas.Clear();
      Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE000000));
      graphics.DrawString(text, -1, &font, rect, &format, &brush);
      const RECT ink = canvas.Ink();
      // Horizontal ink may overhang the measured box by 2 px for glyph side bearings; vertical ink
      // must stay inside it.
      EXPECT_GE(ink.left, box.X - 2);
      EXPECT_LE(ink.right, box.X + box.Width + 2);
      EXPECT_GE(ink.top, box.Y);
      EXPECT_LE(ink.bottom, box.Y + box.Height);
    }
  }
}

TEST(GdiplusText, WrappingClippingAndTrimming) {
  TextCanvas canvas = AlphaCanvas(200, 120, -16);
  Gdiplus::Graphics graphics(canvas.dc());
  Gdiplus::Font font(canvas.dc());
  const wchar_t* text = L"one two three";
  // Wide enough for "three" with 4 px to spare, which the test expects to put one word on each
  // line.
  const Gdiplus::RectF narrow(10, 10, static_cast<Gdiplus::REAL>(canvas.Extent(L"three") + 4),
                              100);
  Gdiplus::RectF line;
  const Gdiplus::StringFormat single = Format(Gdiplus::StringFormatFlagsNoWrap);
  graphics.MeasureString(text, -1, &font, narrow, &single, &line);
  Gdiplus::RectF wrapped;
  const Gdiplus::StringFormat wrapping = Format(0);
  graphics.MeasureString(text, -1, &font, narrow, &wrapping, &wrapped);
  // Three wrapped lines measure exactly three times the height of the single unwrapped line.
  EXPECT_FLOAT_EQ(3 * line.Height, wrapped.Height);
  EXPECT_LE(wrapped.Width, narrow.Width);
  // A line break starts a new line whatever the wrapping.
  Gdiplus::RectF broken;
  // Even with NoWrap, the '\n' gives two lines.
  graphics.MeasureString(L"one\ntwo", -1, &font, narrow, &single, &broken);
  EXPECT_FLOAT_EQ(2 * line.Height, broken.Height);

  struct Case {
    INT flags;
    Gdiplus::StringTrimming trimming;
    bool past_right;  // ink reaches beyond the rectangle
  } cases[] = {
      {Gdiplus::StringFormatFlagsNoWrap, Gdiplus::StringTrimmingNone, false},
      {Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip,
       Gdiplus::StringTrimmingNone, true},
      {Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip,
       Gdiplus::StringTrimmingEllipsisCharacter, false},
  };
  // The box ends at x = 70, which is the threshold for past_right below.
  const Gdiplus::RectF box(10, 10, 60, 30);
  for (const Case& c : cases) {
    canvas.Clear();
    const Gdiplus::StringFormat format =
        Format(c.flags, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, c.trimming);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE000000));
    graphics.DrawString(L"Supercalifragilistic", -1, &font, box, &format, &brush);
    const RECT ink = canvas.Ink();
    // Plain NoWrap clips at the box, NoClip lets the word run past it, and ellipsis trimming
    // shortens the word to fit even when NoClip is set.
    EXPECT_EQ(c.past_right, ink.right > 70) << "flags " << c.flags << " trimming " << c.trimming
                                            << " ink right " << ink.right;
    // Every case draws something reaching past x = 40.
    EXPECT_GT(ink.right, 40);
  }
}

}  // namespace
