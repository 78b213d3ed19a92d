// DrawTextW: measuring, line breaking, ellipsis, alignment, prefixes and clipping, on English and
// Chinese text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "port/win32.h"
#include "text_canvas.h"

namespace {

// Measures without drawing: DT_CALCRECT makes DrawTextW rewrite the rectangle, so the result's
// right edge is the widest line and its bottom is the total height. The rectangle starts at the
// origin with the given width and zero height.
RECT Calc(const TextCanvas& canvas, const std::wstring& text, UINT format, int width) {
  RECT rect{0, 0, width, 0};
  DrawTextW(canvas.dc(), text.c_str(), -1, &rect, format | DT_CALCRECT);
  return rect;
}

struct MeasureCase {
  const char* name;
  const wchar_t* text;
  UINT format;
  int width;           // rectangle width given
  int lines;           // expected line count
  // True expects right - left <= width; false expects the text to be strictly wider than the
  // rectangle it was given.
  bool within_width;   // every line fits the rectangle
};

class DrawTextMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(DrawTextMeasureTest, CalcRectGivesLinesAndWidth) {
  const MeasureCase& c = GetParam();
  // A 10x10 canvas is enough because this test only measures and never looks at pixels.
  TextCanvas canvas(10, 10, L"微软雅黑", -14);
  const int line = canvas.Metrics().tmHeight;
  // The rectangle starts at (5, 7) with zero height, so the checks below show that DT_CALCRECT
  // keeps left and top and only grows right and bottom.
  RECT rect{5, 7, 5 + c.width, 7};
  int height = DrawTextW(canvas.dc(), c.text, -1, &rect, c.format | DT_CALCRECT);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.top, 7);
  // The return value is the text height, a whole number of lines; "words", for example, expects 4
  // * tmHeight.
  EXPECT_EQ(height, c.lines * line);
  EXPECT_EQ(rect.bottom - rect.top, c.lines * line);
  if (c.within_width) {
    EXPECT_LE(rect.right - rect.left, c.width);
  } else {
    // Without DT_EDITCONTROL a single word longer than the width is not broken, so
    // "long_word_overflows" comes out wider than 40 px on one line.
    EXPECT_GT(rect.right - rect.left, c.width);
  }
  EXPECT_GT(rect.right - rect.left, 0);
}

// The edit-control case breaks the same 20-letter word inside itself into 4 lines that each fit 40
// px; the ellipsis case expects the shortened text to stay within 80 px.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextMeasureTest,
    ::testing::Values(
        MeasureCase{"single", L"Install Now", DT_SINGLELINE, 500, 1, true},
        MeasureCase{"breaks_kept_without_wordbreak", L"one\ntwo\r\nthree", 0, 500, 3, true},
        MeasureCase{"singleline_ignores_breaks", L"one\ntwo\r\nthree", DT_SINGLELINE, 500, 1, true},
        MeasureCase{"words", L"one two three four", DT_WORDBREAK, 40, 4, true},
        MeasureCase{"chinese_between_characters", L"这是一个很长的中文句子", DT_WORDBREAK, 70, 3,
                    true},
        MeasureCase{"mixed", L"安装 Vexla for iOS 到您的电脑", DT_WORDBREAK, 90, 3, true},
        MeasureCase{"long_word_overflows", L"Supercalifragilistic", DT_WORDBREAK, 40, 1, false},
        MeasureCase{"edit_control_splits_long_word", L"Supercalifragilistic",
                    DT_WORDBREAK | DT_EDITCONTROL, 40, 4, true},
        MeasureCase{"ellipsis_fits", L"A label that is far too long", DT_SINGLELINE | DT_END_ELLIPSIS,
                    80, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawTextTest, WrappedLinesMatchTheirPieces) {
  TextCanvas canvas(10, 10, L"微软雅黑", -14);
  // Four CJK characters a line: the widest line is exactly four ems.
  RECT rect = Calc(canvas, L"这是一个很长的中文句子", DT_WORDBREAK, 4 * 14 + 3);
  EXPECT_EQ(rect.right, 4 * 14);
  EXPECT_EQ(rect.bottom, 3 * canvas.Metrics().tmHeight);
  // Spaces at a break belong to no line.
  rect = Calc(canvas, L"alpha beta", DT_WORDBREAK, canvas.Extent(L"alpha b"));
  EXPECT_EQ(rect.right, canvas.Extent(L"alpha"));
}

TEST(DrawTextTest, EndEllipsisKeepsTheStartAndAddsDots) {
  TextCanvas canvas(300, 40, L"MS Shell Dlg", -12);
  const std::wstring text = L"Downloading the package";
  // Room for exactly "Downloading" plus the dots. The expected width shows that a trailing space
  // before the cut is not kept.
  const int width = canvas.Extent(L"Downloading") + canvas.Extent(L"...");
  RECT rect = Calc(canvas, text, DT_SINGLELINE | DT_END_ELLIPSIS, width);
  EXPECT_EQ(rect.right, width) << "\"Downloading...\" is the longest start that fits";
  // A text that fits is left alone.
  rect = Calc(canvas, L"Done", DT_SINGLELINE | DT_END_ELLIPSIS, width);
  EXPECT_EQ(rect.right, canvas.Extent(L"Done"));

  // Drawn: the dots end inside the rectangle, and the clipped original would have run past it.
  RECT box{10, 5, 10 + width, 35};
  // DT_NOCLIP makes sure that any ink inside the box comes from the shortening and not from
  // clipping.
  DrawTextW(canvas.dc(), text.c_str(), -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT ink = canvas.Ink();
  EXPECT_LE(ink.right, box.right);
  // The dots must end within 4 px of the right edge, so the kept start is as long as it can be.
  EXPECT_GE(ink.right, box.right - 4);
  canvas.Clear();
  DrawTextW(canvas.dc(), text.c_str(), -1, &box, DT_SINGLELINE | DT_NOCLIP);
  // Without the ellipsis flag the whole text is drawn and runs more than 10 px past the box.
  EXPECT_GT(canvas.Ink().right, box.right + 10);
}

struct AlignCase {
  const char* name;
  UINT format;
  int expect_left;   // -1: centred
  int expect_top;    // -1: centred, -2: bottom
};

class DrawTextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DrawTextAlignTest, LineBoxIsPlacedInTheRectangle) {
  const AlignCase& c = GetParam();
  TextCanvas canvas(300, 120, L"微软雅黑", -14);
  // A black opaque background fills the whole cell, width Extent by height tmHeight, so Ink gives
  // the exact line box and not just the glyph outlines.
  SetBkMode(canvas.dc(), OPAQUE);  // the line box becomes visible as filled pixels
  SetBkColor(canvas.dc(), RGB(0, 0, 0));
  const std::wstring text = L"Vexla 安装";
  const int width = canvas.Extent(text), height = canvas.Metrics().tmHeight;
  RECT rect{20, 10, 220, 110};
  int result = DrawTextW(canvas.dc(), text.c_str(), -1, &rect, c.format);
  RECT ink = canvas.Ink();
  // -1 centres in the 200 px width, -3 aligns right, and anything else stays at left 20; a 120 px
  // text centred would start at 20 + 40 = 60.
  int left = c.expect_left == -1 ? 20 + (200 - width) / 2 : c.expect_left == -3 ? 220 - width : 20;
  // -1 centres in the 100 px height and -2 sits on the bottom at 110; 0 keeps the top at 10.
  int top = c.expect_top == -1 ? 10 + (100 - height) / 2 : c.expect_top == -2 ? 110 - height : 10;
  EXPECT_EQ(ink.left, left);
  EXPECT_EQ(ink.right, left + width);
  EXPECT_EQ(ink.top, top);
  EXPECT_EQ(ink.bottom, top + height);
  // With vertical placement the result is the distance from the top to the text's bottom.
  EXPECT_EQ(result, (c.format & (DT_VCENTER | DT_BOTTOM)) ? top + height - 10 : height);
}

// "multiline_centre" asks for DT_VCENTER without DT_SINGLELINE and expects the text at the top, so
// its result is 10 + height - 10 = height.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextAlignTest,
    ::testing::Values(AlignCase{"top_left", DT_SINGLELINE | DT_LEFT | DT_TOP, 0, 0},
                      AlignCase{"centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, -1, -1},
                      AlignCase{"right_bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, -3, -2},
                      AlignCase{"multiline_centre", DT_CENTER | DT_VCENTER, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawTextTest, PrefixesUnlessNoPrefix) {
  TextCanvas canvas(300, 40, L"MS Shell Dlg", -14);
  struct Case {
    const wchar_t* text;
    UINT format;
    const wchar_t* shown;
  };
  const Case table[] = {
      {L"&File", 0, L"File"},
      {L"&File", DT_NOPREFIX, L"&File"},
      {L"A&&B", 0, L"A&B"},
      {L"Save &as 另存为", 0, L"Save as 另存为"},
      {L"trailing&", 0, L"trailing"},
  };
  for (const Case& c : table) {
    // Each prefix case is measured on one line, and the width must equal that of the text as
    // shown, with the '&' handling already applied.
    RECT rect = Calc(canvas, c.text, c.format | DT_SINGLELINE, 300);
    // The failure message streams the case's address to tell the rows apart.
    EXPECT_EQ(rect.right, canvas.Extent(c.shown)) << static_cast<const void*>(c.text);
  }

  // The mnemonic character is underlined; nothing else goes below the baseline of "mam".
  const int baseline = 5 + canvas.Metrics().tmAscent;  // first row under the glyphs
  RECT box{10, 5, 300, 40};
  // "m&am" shows as "mam", with the second 'a' as the mnemonic. Its underline is expected between
  // 10 + Extent("m") and that plus Extent("a"), with 1 px of slack on each side.
  DrawTextW(canvas.dc(), L"m&am", -1, &box, DT_SINGLELINE);
  RECT under = canvas.InkIn({0, baseline, 300, 40});
  const int m = canvas.Extent(L"m");
  EXPECT_GE(under.left, 10 + m - 1);
  EXPECT_LE(under.right, 10 + m + canvas.Extent(L"a") + 1);
  EXPECT_GT(under.right, under.left);
  canvas.Clear();
  DrawTextW(canvas.dc(), L"m&am", -1, &box, DT_SINGLELINE | DT_NOPREFIX);
  // With DT_NOPREFIX no underline is drawn, so the rows below the baseline stay empty (right 0).
  EXPECT_EQ(canvas.InkIn({0, baseline, 300, 40}).right, 0);
}

TEST(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  TextCanvas canvas(300, 60, L"MS Shell Dlg", -14);
  RECT box{10, 10, 40, 40};
  // The box is only 30 px wide, so without DT_NOCLIP the ink must stop at its right edge at 40.
  DrawTextW(canvas.dc(), L"Wide text here", -1, &box, DT_SINGLELINE);
  RECT ink = canvas.Ink();
  EXPECT_GT(ink.right, ink.left);
  EXPECT_LE(ink.right, 40);
  canvas.Clear();
  DrawTextW(canvas.dc(), L"Wide text here", -1, &box, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(canvas.Ink().right, 40);
}

TEST(DrawTextTest, EditControlSkipsAPartlyVisibleLastLine) {
  TextCanvas canvas(300, 100, L"MS Shell Dlg", -14);
  const int line = canvas.Metrics().tmHeight;
  // The box is one and a half lines tall, so the second line starting at y = line is only half
  // inside it.
  RECT box{0, 0, 300, line + line / 2};
  DrawTextW(canvas.dc(), L"first\nsecond", -1, &box, 0);
  // Plain DrawTextW still draws the half-visible line; the box clips it but does not drop it.
  EXPECT_GT(canvas.InkIn({0, line, 300, 100}).right, 0) << "clipped, but drawn";
  canvas.Clear();
  DrawTextW(canvas.dc(), L"first\nsecond", -1, &box, DT_EDITCONTROL);
  EXPECT_EQ(canvas.InkIn({0, line, 300, 100}).right, 0);
  EXPECT_GT(canvas.InkIn({0, 0, 300, line}).right, 0);
}

TEST(DrawTextTest, BadArgumentsAndEmptyText) {
  TextCanvas canvas(10, 10, L"MS Shell Dlg", -14);
  // A null rectangle or a null DC makes the call return 0 without drawing.
  EXPECT_EQ(DrawTextW(canvas.dc(), L"x", 1, nullptr, 0), 0);
  RECT rect{0, 0, 100, 100};
  EXPECT_EQ(DrawTextW(nullptr, L"x", 1, &rect, 0), 0);
  rect = {3, 4, 100, 100};
  // Empty text returns height 0, and DT_CALCRECT collapses the rectangle to its top-left corner
  // (3, 4).
  EXPECT_EQ(DrawTextW(canvas.dc(), L"", 0, &rect, DT_CALCRECT), 0);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
  // A count stops the text early.
  rect = {0, 0, 100, 0};
  // A count of 3 measures only the first three characters, even though the string is longer.
  DrawTextW(canvas.dc(), L"abcdef", 3, &rect, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(rect.right, canvas.Extent(L"abc"));
}

}  // namespace
