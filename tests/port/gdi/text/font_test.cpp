// Fonts: creation, metrics, extents, ABC widths, face resolution and the stock GUI font.
#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "port/gdi/font_object.h"
#include "port/win32.h"
#include "text_canvas.h"

namespace {

// A negative height asks for an em of that many pixels; a positive one asks for the whole cell
// height.
struct FontCase {
  const char* name;
  const wchar_t* face;
  int height;
};

class FontMetricsTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontMetricsTest, MetricsAndExtentsAreConsistent) {
  const FontCase& c = GetParam();
  TextCanvas canvas(10, 10, c.face, c.height);
  TEXTMETRICW tm = canvas.Metrics();
  // Ascent plus descent must make up the whole cell with nothing left over.
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmExternalLeading, 0);
  EXPECT_GE(tm.tmInternalLeading, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  if (c.height < 0) {
    // The em is -height pixels; the cell adds the internal leading on top.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
  } else {
    // The whole cell; hinting moves it in whole pixels, so it may come out one short.
    EXPECT_LE(tm.tmHeight, c.height);
    EXPECT_GE(tm.tmHeight, c.height - 1);
  }

  const int a = canvas.Extent(L"A"), b = canvas.Extent(L"B");
  // Kerning is allowed to move the pair by at most 1 px from the sum of the two single letters.
  EXPECT_NEAR(canvas.Extent(L"AB"), a + b, 1) << "only kerning may differ";
  SIZE size{};
  // The count 8 covers the six Latin characters including the space and the two CJK characters.
  // The height of the run is one cell.
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), L"Hello 世界", 8, &size));
  EXPECT_EQ(size.cy, tm.tmHeight);
  // Mixed scripts measure as the exact sum of their separately measured pieces.
  EXPECT_EQ(size.cx, canvas.Extent(L"Hello ") + canvas.Extent(L"世界"));
  EXPECT_EQ(canvas.Extent(L""), 0);

  // Advances are whole pixels, so a run is the sum of its characters (no kerning in digits).
  EXPECT_EQ(canvas.Extent(L"0000000000"), 10 * canvas.Extent(L"0"));

  ABC abc[2]{};
  ASSERT_TRUE(GetCharABCWidthsW(canvas.dc(), L'A', L'B', abc));
  // abcB is unsigned, so it is cast to int to keep the sum signed when abcA or abcC is negative.
  EXPECT_EQ(abc[0].abcA + static_cast<int>(abc[0].abcB) + abc[0].abcC, a);
  EXPECT_EQ(abc[1].abcA + static_cast<int>(abc[1].abcB) + abc[1].abcC, b);
  // The B part is the glyph's ink width, and "A" has some.
  EXPECT_GT(abc[0].abcB, 0u);
}

// The last two cases use positive heights and so check the cell branch; the others check the em
// branch.
INSTANTIATE_TEST_SUITE_P(Faces, FontMetricsTest,
                         ::testing::Values(FontCase{"yahei_cn_12", L"微软雅黑", -12},
                                           FontCase{"yahei_cn_14", L"微软雅黑", -14},
                                           FontCase{"yahei_en_18", L"Microsoft YaHei", -18},
                                           FontCase{"shell_dlg_11", L"MS Shell Dlg", -11},
                                           FontCase{"arial_13", L"Arial", -13},
                                           FontCase{"yahei_cell_20", L"微软雅黑", 20},
                                           FontCase{"tahoma_cell_16", L"Tahoma", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontTest, ChineseFacesResolveToTheInstalledCjkSans) {
  for (const wchar_t* face : {L"微软雅黑", L"Microsoft YaHei"}) {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::wcscpy(lf.lfFaceName, face);
    // FontObject is built directly from the LOGFONTW, and font().ResolvedFamily() reports which
    // installed family the face name matched.
    port::gdi::FontObject font(lf);
    EXPECT_EQ(font.font().ResolvedFamily(), "WenQuanYi Micro Hei") << face;
  }
  // A CJK character is a full em wide in it; a Latin letter is narrower.
  TextCanvas canvas(10, 10, L"微软雅黑", -14);
  // At height -14 the em is 14 px, and a CJK glyph advances exactly one em.
  EXPECT_EQ(canvas.Extent(L"中"), 14);
  EXPECT_LT(canvas.Extent(L"i"), 14);
}

TEST(FontTest, ObjectDescribesItselfAndDeletes) {
  LOGFONTW lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  std::wcscpy(lf.lfFaceName, L"微软雅黑");
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  LOGFONTW back{};
  // GetObjectW returns the number of bytes it wrote, which is the full LOGFONTW here.
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_STREQ(back.lfFaceName, L"微软雅黑");
  EXPECT_TRUE(DeleteObject(font));
  // After DeleteObject the handle no longer describes anything, so GetObjectW returns 0.
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), 0) << "a deleted font is gone";

  // The seventh argument is the underline flag, set to 1, which must come back as lfUnderline.
  HFONT made = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 1, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  ASSERT_NE(made, nullptr);
  ASSERT_GT(GetObjectW(made, sizeof back, &back), 0);
  EXPECT_EQ(back.lfHeight, -15);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_STREQ(back.lfFaceName, L"Tahoma");
  DeleteObject(made);
  // A null LOGFONTW gives a null handle.
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST(FontTest, StockGuiFontIsWhatANewDcMeasuresWith) {
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(stock, nullptr);
  LOGFONTW lf{};
  ASSERT_GT(GetObjectW(stock, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, -11);
  DeleteObject(stock);
  // DeleteObject on a stock object leaves it usable.
  EXPECT_GT(GetObjectW(stock, sizeof lf, &lf), 0) << "a stock font survives DeleteObject";

  HDC plain = CreateCompatibleDC(nullptr);
  HDC with_stock = CreateCompatibleDC(nullptr);
  SelectObject(with_stock, stock);
  SIZE a{}, b{};
  GetTextExtentPoint32W(plain, L"Default", 7, &a);
  GetTextExtentPoint32W(with_stock, L"Default", 7, &b);
  EXPECT_GT(a.cx, 0);
  // A new DC with no font selected measures exactly like one with the stock GUI font, so both give
  // the same width and height.
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.cy, b.cy);
  DeleteDC(plain);
  DeleteDC(with_stock);
}

TEST(FontTest, WeightAndItalicAreReportedAndChangeTheGlyphs) {
  TextCanvas normal(200, 40, L"MS Shell Dlg", -16);
  TextCanvas bold(200, 40, L"MS Shell Dlg", -16, FW_BOLD);
  TextCanvas italic(200, 40, L"MS Shell Dlg", -16, FW_NORMAL, true);
  EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
  EXPECT_NE(italic.Metrics().tmItalic, 0);
  EXPECT_EQ(normal.Metrics().tmItalic, 0);
  // Bold glyphs are wider, so the same word measures wider.
  EXPECT_GT(bold.Extent(L"Weight"), normal.Extent(L"Weight"));

  // Italic glyphs lean: the top of an "l" sits further right than its foot.
  TextOutW(normal.dc(), 10, 5, L"l", 1);
  TextOutW(italic.dc(), 10, 5, L"l", 1);
  // Adds the left and right edges of the top two ink rows and subtracts those of the bottom two,
  // which gives twice the horizontal shift of the stroke's centre. An italic result of 3 or more
  // means a shift of at least 1.5 px.
  auto lean = [](const TextCanvas& c) {
    RECT ink = c.Ink();
    RECT top = c.InkIn({ink.left, ink.top, ink.right, ink.top + 2});
    RECT foot = c.InkIn({ink.left, ink.bottom - 2, ink.right, ink.bottom});
    return (top.left + top.right) - (foot.left + foot.right);
  };
  EXPECT_LE(lean(normal), 1);
  EXPECT_GE(lean(italic), 3);
}

}  // namespace

namespace {

// Reads the whole file as raw bytes. If the file cannot be opened the stream yields nothing, and
// the vector is empty, which the test checks.
std::vector<char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A skin's private font file goes in from memory; bytes that are no font are refused.
TEST(MemoryFonts, AddFromBytesAndRefuseWhatIsNoFont) {
  std::vector<char> font = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(font.empty()) << "fonts-dejavu-core is installed by scripts/install-deps";
  DWORD count = 0;
  // The null reserved argument is passed as required. count receives how many fonts the bytes
  // contain, and a single-face file gives 1.
  HANDLE added = AddFontMemResourceEx(font.data(), static_cast<DWORD>(font.size()), nullptr, &count);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(count, 1u);

  // Text still measures with the added face available.
  LOGFONTW lf{};
  lf.lfHeight = -16;
  std::wcscpy(lf.lfFaceName, L"DejaVu Sans");
  HFONT hfont = CreateFontIndirectW(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, hfont);
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, L"Vexla", 5, &size));
  EXPECT_GT(size.cx, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(hfont);

  EXPECT_TRUE(RemoveFontMemResourceEx(added));
  // The handle is gone after the first removal, so removing it again fails.
  EXPECT_FALSE(RemoveFontMemResourceEx(added));

  std::vector<char> junk(4096, 'x');
  // count is preset to 7 to show that a refused call leaves it untouched.
  count = 7;
  EXPECT_EQ(AddFontMemResourceEx(junk.data(), static_cast<DWORD>(junk.size()), nullptr, &count),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(count, 7u);
  // A null data pointer is refused as well.
  EXPECT_EQ(AddFontMemResourceEx(nullptr, 10, nullptr, &count), nullptr);
}

}  // namespace
