// Descriptor grammar: bare names, pair separators, malformed pairs, overrides and value forms.
#include <gtest/gtest.h>

#include "ui/render/draw_info.h"

namespace {

using Lattice::TDrawInfo;

// RECT has no equality operator, so the fields are compared one by one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The modify string is parsed after the image string, so its pairs override the image's.
TEST(DrawInfoParse, NameSourceAndCorner) {
  struct Case {
    const wchar_t* image;
    const wchar_t* modify;
    const wchar_t* name;
    RECT source;
    RECT corner;
  };
  // Two spaces between pairs still work, but a tab or a comma ends parsing after the first pair.
  // Spaces around '=' are allowed. A key with no value or an unquoted value is ignored. With file
  // empty, the res value stays the name. Missing numbers in a rectangle become 0: '1, -2,3' gives
  // 1,-2,3,0.
  const Case cases[] = {
      {L"png_question.png", L"", L"png_question.png", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {L"file='btn_close.png' source='0,0,14,14'", L"", L"btn_close.png", {0, 0, 14, 14}, {}},
      {L"file='btn_close.png'  source='0,0,14,14'", L"", L"btn_close.png", {0, 0, 14, 14}, {}},
      // only a single space continues the pairs
      {L"file='btn_close.png'\tsource='0,0,14,14'", L"", L"btn_close.png", {0, 0, 0, 0}, {}},
      {L"file='btn_close.png',source='0,0,14,14'", L"", L"btn_close.png", {0, 0, 0, 0}, {}},
      // keys are case-sensitive: the whole text stays the name
      {L"File='btn_close.png'", L"", L"File='btn_close.png'", {}, {}},
      {L"file='btn_close.png' source='0,0,14,14'", L"source='0,14,14,28'", L"btn_close.png",
       {0, 14, 14, 28}, {}},
      // a pair without closing quote has no effect, earlier pairs keep theirs
      {L"file='page_install.png' source='0,0,600,400' corner='5,5,5,5 ", L"",
       L"page_install.png", {0, 0, 600, 400}, {0, 0, 0, 0}},
      {L"file = 'a.png' corner= '1,2,3,4'", L"", L"a.png", {}, {1, 2, 3, 4}},
      {L"res='7' restype='PNG' file=''", L"", L"7", {}, {}},  // an empty value is ignored
      {L"file='a.png' source='1, -2,3'", L"", L"a.png", {1, -2, 3, 0}, {}},
      {L"file='a.png' source", L"", L"a.png", {}, {}},
      {L"file='a.png' source=0,0,1,1", L"", L"a.png", {}, {}},
  };
  // Besides the parsed fields, the raw image and modify strings must be kept unchanged.
  for (const Case& c : cases) {
    TDrawInfo info;
    info.Parse(c.image, c.modify, nullptr);
    EXPECT_STREQ(info.sImageName, c.name) << c.image;
    EXPECT_TRUE(Same(info.rcSource, c.source)) << c.image;
    EXPECT_TRUE(Same(info.rcCorner, c.corner)) << c.image;
    EXPECT_STREQ(info.sDrawString, c.image);
    EXPECT_STREQ(info.sDrawModify, c.modify);
  }
}

// A bare name leaves everything else at its default: fade 255, and every mask, alignment, flag and
// rectangle at zero.
TEST(DrawInfoParse, DefaultsOfABareName) {
  TDrawInfo info;
  info.Parse(L"png_question.png", nullptr, nullptr);
  EXPECT_EQ(info.uFade, 255);
  EXPECT_EQ(info.dwMask, 0u);
  EXPECT_EQ(info.uAlign, 0u);
  EXPECT_FALSE(info.bHole || info.bTiledX || info.bTiledY || info.bHSL);
  EXPECT_TRUE(info.sResType.IsEmpty());
  EXPECT_TRUE(Same(info.rcDest, RECT{}));
  EXPECT_TRUE(Same(info.rcPadding, RECT{}));
}

// Fade 300 wraps to 300 - 256 = 44. 'TRUE' and 'True' count as true, and 'Right' is matched
// whatever its case.
TEST(DrawInfoParse, ValueForms) {
  TDrawInfo info;
  info.Parse(
      L"file='a.png' restype='PNG' mask='#FFFF00FF' fade='300' hole='TRUE' xtiled='true' "
      L"ytiled='yes' hsl='True' dest='1,2,3,4' padding='5,6,7,8' align='Right' valign='vcenter' "
      L"width='16' height='8' fillcolor='#80112233'",
      nullptr, nullptr);
  EXPECT_STREQ(info.sResType, L"PNG");
  EXPECT_EQ(info.dwMask, 0xFFFF00FFu);
  EXPECT_EQ(info.uFade, 44);  // modulo 256
  EXPECT_TRUE(info.bHole);
  EXPECT_TRUE(info.bTiledX);
  // 'yes' is not a true value.
  EXPECT_FALSE(info.bTiledY);
  EXPECT_TRUE(info.bHSL);
  EXPECT_TRUE(Same(info.rcDest, RECT{1, 2, 3, 4}));
  EXPECT_TRUE(Same(info.rcPadding, RECT{5, 6, 7, 8}));
  EXPECT_EQ(info.uAlign, Lattice::kImageAlignRight | Lattice::kImageAlignVCenter);
  EXPECT_EQ(info.width, 16);
  EXPECT_EQ(info.height, 8);
  EXPECT_EQ(info.dwFillColor, 0x80112233u);
}

// Masks take a 0x prefix, a '#' or bare hex digits. Six digits leave alpha at 0, and non-hex text
// gives 0.
TEST(DrawInfoParse, MaskForms) {
  const std::pair<const wchar_t*, DWORD> cases[] = {
      {L"mask='0xFFFF00FF'", 0xFFFF00FF}, {L"mask='#ff00ff'", 0x00FF00FF},
      {L"mask='FF00FF'", 0x00FF00FF},     {L"mask='zz'", 0},
  };
  for (const auto& [text, mask] : cases) {
    TDrawInfo info;
    info.Parse(text, nullptr, nullptr);
    EXPECT_EQ(info.dwMask, mask) << text;
  }
}

// A known word in modify replaces that axis's bit: 'top' clears bottom and 'left' clears right,
// leaving 0. An unknown word such as 'middle' keeps the earlier centre.
TEST(DrawInfoParse, AlignmentWordsSwitchAndUnknownWordsKeep) {
  TDrawInfo info;
  info.Parse(L"file='a' align='center' valign='bottom'", L"align='middle' valign='top'", nullptr);
  EXPECT_EQ(info.uAlign, Lattice::kImageAlignCenter);
  TDrawInfo other;
  other.Parse(L"file='a' align='right' valign='vcenter'", L"align='left'", nullptr);
  EXPECT_EQ(other.uAlign, Lattice::kImageAlignVCenter);
}

// After Clear the object must match a fresh one: empty strings, fade 255, no flags and an empty
// source.
TEST(DrawInfoParse, ClearRestoresDefaults) {
  TDrawInfo info;
  info.Parse(L"file='a.png' fade='10' hole='true' source='1,1,2,2'", nullptr, nullptr);
  info.Clear();
  EXPECT_TRUE(info.sImageName.IsEmpty());
  EXPECT_TRUE(info.sDrawString.IsEmpty());
  EXPECT_EQ(info.uFade, 255);
  EXPECT_FALSE(info.bHole);
  EXPECT_TRUE(Same(info.rcSource, RECT{}));
}

}  // namespace
