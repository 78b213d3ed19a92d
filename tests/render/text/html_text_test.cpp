// HTML-like text and plain text: tags compared against equivalent texts pixel for pixel, links,
// inline images, measuring and ellipsis.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/render/render_test_util.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CDuiString;
using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;
using render_test::Canvas;

constexpr int kW = 200;
constexpr int kH = 60;

class TextTest : public render_test::SkinDir {
 protected:
  // Pixels of an HTML text drawn in black on white.
  std::vector<uint32_t> Html(const wchar_t* text, UINT style = DT_SINGLELINE,
                             DWORD color = 0xFF000000, RECT rc = {0, 0, kW, kH}) {
    Canvas canvas(kW, kH, 0xFFFFFFFF);
    int links = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, rc, text, color, nullptr, nullptr, links, -1,
                                style);
    return Pixels(canvas);
  }
  RECT Measure(const wchar_t* text, UINT style, RECT rc = {0, 0, kW, kH}) {
    Canvas canvas(4, 4);
    int links = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, rc, text, 0xFF000000, nullptr, nullptr, links,
                                -1, style | DT_CALCRECT);
    return rc;
  }
  static std::vector<uint32_t> Pixels(const Canvas& canvas) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) out.push_back(canvas.at(x, y));
    }
    return out;
  }
  static int Inked(const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t v : px) n += v != 0xFFFFFFFF;
    return n;
  }
  TEXTMETRICW DefaultMetrics() {
    Canvas canvas(4, 4);
    HGDIOBJ old = ::SelectObject(canvas.dc(), pm_.GetFont(-1));
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(canvas.dc(), &tm);
    ::SelectObject(canvas.dc(), old);
    return tm;
  }

  CPaintManagerUI pm_;
};

TEST_F(TextTest, TagsMatchTheirEquivalentTexts) {
  struct Case {
    const wchar_t* text;
    const wchar_t* same_as;
  };
  const Case cases[] = {
      {L"a<{>b", L"<r>a{b</r>"},            // escape
      {L"a{>}b", L"<r>a>b</r>"},            // the other escape form
      {L"<b><b>x</b></b>y", L"<b>x</b>y"},  // one push for a bold inside bold
      {L"<b>x</b></b></b>y", L"<b>x</b>y"}, // unbalanced closers leave the base font
      {L"<c #FF0000>red</c>", L"<c FF0000>red</c>"},
      {L"<c #FF0000}red", L"<c #FF0000>red"},  // either closer ends a tag
      {L"{b}bold{/b}", L"<b>bold</b>"},
      {L"<q>x", L"x"},  // unknown tags are skipped
  };
  for (const Case& c : cases) {
    const auto got = Html(c.text);
    EXPECT_GT(Inked(got), 0) << testing::PrintToString(c.text);
    EXPECT_EQ(got, Html(c.same_as)) << testing::PrintToString(c.text);
  }
  EXPECT_NE(Html(L"<b>x</b>y"), Html(L"xy"));
}

TEST_F(TextTest, DerivedFontsAreRegisteredAndSurviveTheirReplacement) {
  const auto bold = Html(L"<b>x</b>");
  const Lattice::TFontInfo* base = pm_.GetDefaultFontInfo();
  const Lattice::TFontInfo* derived = pm_.GetFontInfo(30000);
  ASSERT_NE(derived, base);
  EXPECT_TRUE(derived->bBold);
  EXPECT_EQ(derived->sFontName, base->sFontName);
  EXPECT_EQ(derived->iSize, base->iSize);
  EXPECT_EQ(pm_.GetFont(base->sFontName, base->iSize, true, false, false), derived->hFont);
  // Drawn again, the registered font is found: same pixels.
  EXPECT_EQ(Html(L"<b>x</b>"), bold);

  // The underlined bold font replaces the bold one under the same id while bold is still open;
  // the text after it must stay bold.
  EXPECT_EQ(Html(L"<b>a<u>b</u>c</b>"), Html(L"<b>a</b><b><u>b</u></b><b>c</b>"));
  EXPECT_TRUE(pm_.GetFontInfo(30000)->bBold);
}

TEST_F(TextTest, TwoOpeningBracketsAreNoEscape) {
  const RECT a = Measure(L"<<b>x</b>", DT_SINGLELINE);
  const RECT b = Measure(L"<r><</r><b>x</b>", DT_SINGLELINE);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(Html(L"<<b>x</b>"), Html(L"<r><</r><b>x</b>"));
}

TEST_F(TextTest, ColoursOfTextAndLinks) {
  auto has = [](const std::vector<uint32_t>& px, auto pred) {
    for (uint32_t v : px) {
      if (pred((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)) return true;
    }
    return false;
  };
  const auto red = Html(L"<c #FF0000>XXXX</c>");
  EXPECT_TRUE(has(red, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; }));
  // colour 0 gives links the manager's default link colour (blue)
  const auto link = Html(L"<a http://x>XXXX</a>", DT_SINGLELINE, 0);
  EXPECT_TRUE(has(link, [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; }));
  // a link whose previous rectangle holds the mouse (-1, -1 before any input) takes the hover
  // colour
  Canvas canvas(kW, kH, 0xFFFFFFFF);
  RECT rc = {0, 0, kW, kH};
  RECT rects[1] = {{-5, -5, 5, 5}};
  CDuiString texts[1] = {L"one"};
  int count = 1;
  CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, rc, L"<a one>XXXX</a>", 0, rects, texts, count,
                              -1, DT_SINGLELINE);
  const DWORD hover = pm_.GetDefaultLinkHoverFontColor();
  uint32_t darkest = 0xFFFFFFFF;
  auto sum = [](uint32_t v) { return ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF); };
  for (uint32_t v : Pixels(canvas)) {
    if (sum(v) < sum(darkest)) darkest = v;
  }
  for (int shift : {16, 8, 0}) {
    EXPECT_NEAR(static_cast<int>((darkest >> shift) & 0xFF), static_cast<int>((hover >> shift) & 0xFF),
                40)
        << std::hex << darkest;
  }
  EXPECT_FALSE(has(Pixels(canvas), [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; }));
  const auto given = Html(L"<a http://x>XXXX</a>", DT_SINGLELINE, 0xFF00FF00);
  EXPECT_FALSE(has(given, [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; }));
}

TEST_F(TextTest, LinksAreRecorded) {
  Canvas canvas(kW, kH, 0xFFFFFFFF);
  RECT rc = {10, 5, kW, kH};
  RECT rects[3] = {};
  CDuiString texts[3];
  int count = 3;
  CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, rc, L"go <a one>first</a> and <a two>second</a>",
                              0xFF000000, rects, texts, count, -1, 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(texts[0], L"one");
  EXPECT_STREQ(texts[1], L"two");
  EXPECT_GT(rects[0].left, 10);
  EXPECT_GT(rects[0].right, rects[0].left);
  EXPECT_GT(rects[1].left, rects[0].right);
  EXPECT_EQ(rects[0].top, 5);
  EXPECT_GT(rects[0].bottom, rects[0].top);
  // a capacity of 1 records only the first
  count = 1;
  RECT rc2 = {10, 5, kW, kH};
  CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, rc2, L"<a one>first</a> <a two>second</a>",
                              0xFF000000, rects, texts, count, -1, 0);
  EXPECT_EQ(count, 1);
}

TEST_F(TextTest, InlineImagesWrapUnlessTheLineIsEmpty) {
  Write("red.png", render_test::EncodePng(
                       12, 12, [](int, int) { return render_test::Rgba{255, 0, 0, 255}; }));
  // a 12 x 12 block at the left, centred in a line at least as tall
  const auto px = Html(L"<i red.png>");
  int count = 0;
  int top = kH;
  int left = kW;
  for (int i = 0; i < kW * kH; ++i) {
    if (px[i] != 0xFFFF0000u) continue;
    ++count;
    top = std::min(top, i / kW);
    left = std::min(left, i % kW);
  }
  EXPECT_EQ(count, 144);
  EXPECT_EQ(left, 0);
  const TEXTMETRICW tm = DefaultMetrics();
  const int line = std::max(12, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  EXPECT_EQ(top, line - 12 - (line - 12) / 2);
  // the second image does not fit beside the first: it moves down
  const RECT narrow = Measure(L"<i red.png><i red.png>", 0, RECT{0, 0, 20, 100});
  const RECT wide = Measure(L"<i red.png><i red.png>", 0, RECT{0, 0, 40, 100});
  EXPECT_EQ(wide.right, 24);
  EXPECT_GE(wide.bottom, 12);
  EXPECT_GE(narrow.bottom - narrow.top, 24);
  EXPECT_EQ(narrow.right, 12);
  // on an empty line an image is placed even when it sticks out
  const RECT tiny = Measure(L"<i red.png>", 0, RECT{0, 0, 5, 100});
  EXPECT_GE(tiny.bottom, 12);
  // descriptor form and a missing image
  EXPECT_EQ(Html(L"<i file='red.png'>"), px);
  EXPECT_EQ(Inked(Html(L"<i missing.png>")), 0);
}

TEST_F(TextTest, SingleLineMeasureTakesTheFirstLine) {
  const TEXTMETRICW tm = DefaultMetrics();
  ASSERT_GT(tm.tmHeight, 0);
  const RECT one = Measure(L"one\ntwo", DT_SINGLELINE);
  EXPECT_EQ(one.bottom - one.top, tm.tmHeight + tm.tmExternalLeading);
  EXPECT_EQ(one.right, Measure(L"one", DT_SINGLELINE).right);
  const RECT both = Measure(L"one\ntwo", 0);
  EXPECT_EQ(both.bottom - both.top, 2 * (tm.tmHeight + tm.tmExternalLeading));
}

TEST_F(TextTest, VerticalCentreOnTheLineBox) {
  const TEXTMETRICW tm = DefaultMetrics();
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const int top = kH / 2 - line / 2;
  EXPECT_EQ(Html(L"Hg", DT_SINGLELINE | DT_VCENTER),
            Html(L"Hg", DT_SINGLELINE, 0xFF000000, RECT{0, top, kW, kH}));
}

TEST_F(TextTest, EndEllipsisCutsTheRunAndAddsDots) {
  const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz";
  const RECT rc = {0, 0, 60, kH};
  const auto got = Html(text, DT_SINGLELINE | DT_END_ELLIPSIS, 0xFF000000, rc);
  // the dots may be clipped at the rectangle: compare its columns only
  auto columns = [](const std::vector<uint32_t>& px) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y) out.insert(out.end(), &px[y * kW], &px[y * kW + 60]);
    return out;
  };
  size_t cut = 0;
  std::wstring prefix;
  for (const wchar_t* p = text; *p != L'\0' && cut == 0; ++p) {
    const std::wstring expected = L"<r>" + prefix + L"</r><r>...</r>";
    if (columns(got) == columns(Html(expected.c_str()))) cut = prefix.size();
    prefix += *p;
  }
  EXPECT_GT(cut, 0u);
  EXPECT_LT(cut, wcslen(text) - 2);
  EXPECT_NE(got, Html(text, DT_SINGLELINE, 0xFF000000, rc));
}

TEST_F(TextTest, WordBreakKeepsWordsWhole) {
  const RECT one = Measure(L"aaaa bbbb", DT_SINGLELINE);
  RECT rc = {0, 0, one.right - 2, kH};
  const RECT wrapped = Measure(L"aaaa bbbb", DT_WORDBREAK, rc);
  const RECT first = Measure(L"aaaa ", DT_SINGLELINE);
  EXPECT_EQ(wrapped.right, first.right);
  EXPECT_GT(wrapped.bottom, one.bottom);
}

// A rectangle too narrow for the first characters of a line: the ellipsis (and the word break)
// cut the line to nothing, so the next line would start at the same character. Measuring has no
// bottom to stop at, so such a walk must end by itself, at the first line that took nothing.
TEST_F(TextTest, MeasuringALineCutToNothingEnds) {
  const TEXTMETRICW tm = DefaultMetrics();
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const LONG oneChar = Measure(L"W", DT_SINGLELINE).right;
  ASSERT_LT(oneChar + 1, Measure(L"WW", DT_SINGLELINE).right);
  const struct {
    const wchar_t* text;
    UINT style;
    LONG width;
    int lines;
  } cases[] = {
      {L"WWWW", DT_WORDBREAK | DT_END_ELLIPSIS, 1, 1},  // not even one character fits
      {L"WWWW", DT_WORDBREAK | DT_END_ELLIPSIS, oneChar + 1, 1},  // one fits, the dots take it
      {L"WW WW", DT_END_ELLIPSIS, oneChar + 1, 1},
      // The first line takes the tag, the second nothing.
      {L"<b>WW</b> WW", DT_WORDBREAK | DT_END_ELLIPSIS, oneChar + 1, 2},
  };
  for (const auto& c : cases) {
    // On a thread with a deadline, so a walk that never ends fails here instead of hanging.
    std::promise<RECT> measured;
    std::future<RECT> result = measured.get_future();
    std::thread walker([&] { measured.set_value(Measure(c.text, c.style, RECT{0, 0, c.width, kH})); });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      walker.detach();
      FAIL() << "measuring never ended for \"" << c.text << "\" in " << c.width << " pixels";
    }
    walker.join();
    const RECT rc = result.get();
    EXPECT_EQ(rc.bottom - rc.top, c.lines * line) << c.text << " in " << c.width;
    EXPECT_LE(rc.right, c.width) << c.text;
  }
}

TEST_F(TextTest, NothingForMissingInputs) {
  Canvas canvas(10, 10, 0xFFFFFFFF);
  RECT rc = {0, 0, 10, 10};
  int links = 5;
  CRenderEngine::DrawHtmlText(canvas.dc(), nullptr, rc, L"x", 0xFF000000, nullptr, nullptr, links,
                              -1, 0);
  RECT empty = {5, 5, 5, 10};
  CRenderEngine::DrawHtmlText(canvas.dc(), &pm_, empty, L"x", 0xFF000000, nullptr, nullptr, links,
                              -1, 0);
  EXPECT_EQ(links, 5);
  EXPECT_EQ(CRenderEngine::GetTextSize(canvas.dc(), &pm_, nullptr, -1, 0).cx, 0);
  EXPECT_GT(CRenderEngine::GetTextSize(canvas.dc(), &pm_, L"abc", -1, 0).cx, 0);
}

TEST_F(TextTest, PlainTextEntityDrawsOneCharacter) {
  auto plain = [&](const wchar_t* text) {
    Canvas canvas(kW, kH, 0xFFFFFFFF);
    RECT rc = {0, 0, kW, kH};
    CRenderEngine::DrawText(canvas.dc(), &pm_, rc, text, 0xFF000000, -1, DT_SINGLELINE);
    return Pixels(canvas);
  };
  const auto a = plain(L"A");
  EXPECT_GT(Inked(a), 0);
  EXPECT_EQ(plain(L"&#x41;"), a);
  EXPECT_EQ(plain(L"xyz&#x41 ;"), a);
  EXPECT_NE(plain(L"xyz"), a);
}

}  // namespace
