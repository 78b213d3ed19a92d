// A long unwrapped line shaped in runs side by side must look and measure exactly as the line
// shaped whole: caret places, hit testing, width, height and pixels, with and without a selection
// crossing a seam; and a layout made after an edit may take over only runs whose text and seams
// the edit left alone.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "port/gdi/font.h"
#include "port/richedit/paragraph_layout.h"

using port::richedit::DrawColors;
using port::richedit::LayoutStyle;
using port::richedit::ParagraphLayout;
using port::richedit::ShapedRun;

namespace {

class SplitLine : public ::testing::Test {
 protected:
  SplitLine() : font_(Request(false)), underlined_(Request(true)) {}

  static port::gdi::FontRequest Request(bool underline) {
    port::gdi::FontRequest request;
    request.face = L"微软雅黑";
    request.height = -12;
    request.underline = underline;
    return request;
  }

  LayoutStyle Style(int run_chars, bool underline = false) const {
    LayoutStyle style;
    style.font = underline ? &underlined_ : &font_;
    style.avail_width = 600;
    style.run_chars = run_chars;
    return style;
  }

  // The line drawn at (4, 3) into a fresh white image, selection [from, to) highlighted; one
  // pixel per element, rows of `width`.
  static std::vector<uint32_t> Pixels(const ParagraphLayout& layout, int width, LONG from,
                                      LONG to) {
    const int height = layout.height() + 6;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DrawColors colors;
    colors.text = RGB(0, 0, 0);
    colors.selection_back = RGB(0, 120, 215);
    colors.selection_text = RGB(255, 255, 0);
    layout.Draw(cr, 4, 3, 0, height, from, to, colors);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y);
      pixels.insert(pixels.end(), row, row + width);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
  }

  // Both layouts drawn alike; a difference is reported by its first pixel and its count.
  static void ExpectSamePixels(const ParagraphLayout& split, const ParagraphLayout& whole,
                               LONG from, LONG to) {
    const int width = whole.width() + 8;
    const std::vector<uint32_t> a = Pixels(split, width, from, to);
    const std::vector<uint32_t> b = Pixels(whole, width, from, to);
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = a.size(); i-- > 0;) {
      if (a[i] != b[i]) {
        ++differing;
        first = i;
      }
    }
    EXPECT_EQ(differing, 0u) << "selection " << from << ".." << to << ": first at ("
                             << first % width << ", " << first / width << "), split "
                             << std::hex << a[first] << " whole " << b[first];
  }

  // Runs start only after a space and never before something that attaches to it.
  static void ExpectRunsCutAtSeams(const ParagraphLayout& layout, const std::wstring& text) {
    EXPECT_EQ(layout.run_start(0), 0);
    LONG expected_start = 0;
    for (size_t i = 0; i < layout.run_count(); ++i) {
      const LONG start = layout.run_start(i);
      EXPECT_EQ(start, expected_start) << "run " << i;
      expected_start = start + static_cast<LONG>(layout.run(i).chars());
      if (i == 0) continue;
      EXPECT_EQ(text[start - 1], L' ') << "run " << i << " starts at " << start;
      EXPECT_FALSE(g_unichar_ismark(text[start])) << "run " << i << " starts at " << start;
      EXPECT_NE(g_unichar_type(text[start]), G_UNICODE_FORMAT) << "run " << i;
      EXPECT_NE(g_unichar_type(text[start]), G_UNICODE_MODIFIER_SYMBOL) << "run " << i;
    }
    EXPECT_EQ(expected_start, static_cast<LONG>(text.size()));
  }

  // Everything a caller can ask of `split` is what the same text shaped whole answers.
  void ExpectSameAsWhole(const ParagraphLayout& split, const std::wstring& text,
                         bool underline = false) {
    const ParagraphLayout whole(text, Style(0, underline));
    ASSERT_EQ(whole.run_count(), 1u);
    EXPECT_EQ(split.width(), whole.width());
    EXPECT_EQ(split.height(), whole.height());
    ASSERT_EQ(split.line_count(), 1);
    EXPECT_EQ(split.LineEnd(0), whole.LineEnd(0));
    for (LONG offset = 0; offset <= static_cast<LONG>(text.size()); ++offset) {
      const auto a = split.CaretAt(offset);
      const auto b = whole.CaretAt(offset);
      EXPECT_EQ(a.x, b.x) << "caret at " << offset;
      EXPECT_EQ(a.y, b.y) << "caret at " << offset;
      EXPECT_EQ(a.height, b.height) << "caret at " << offset;
    }
    for (int x = -3; x <= whole.width() + 3; ++x) {
      EXPECT_EQ(split.HitTest(x, whole.height() / 2), whole.HitTest(x, whole.height() / 2))
          << "hit at x " << x;
    }
    ExpectSamePixels(split, whole, 0, 0);
    // A selection that crosses every seam, and one that ends on each side of the first.
    const LONG seam = split.run_count() > 1 ? split.run_start(1) : 1;
    for (auto [from, to] : {std::pair<LONG, LONG>{1, static_cast<LONG>(text.size()) - 1},
                            {seam - 2, seam}, {seam, seam + 2}}) {
      ExpectSamePixels(split, whole, from, to);
    }
  }

  port::gdi::Font font_;
  port::gdi::Font underlined_;
};

TEST_F(SplitLine, MeasuresAndDrawsAsTheWholeLine) {
  const wchar_t* cases[] = {
      L"Install Vexla for iOS into the folder you choose, then press next to go on",
      L"abc 漢字 def 👍🏽 x e\u0301e 🇨🇳 flag 👨\u200D👩\u200D👧 fam and 12345 more",
      // A mark, a joiner and a skin tone after a space belong with it: no seam there.
      L"a \u0301b c \u200Dd e \U0001F3FBf g h i j k l m n",
      L"spaces   many    in   a row      end     ",
  };
  for (const wchar_t* c : cases) {
    const std::wstring text(c);
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(text));
    const ParagraphLayout split(text, Style(1));  // a run wherever a seam may be
    EXPECT_GT(split.run_count(), 2u);
    ExpectRunsCutAtSeams(split, text);
    ExpectSameAsWhole(split, text);
  }
  // An underline drawn run by run joins up as one line's would.
  const std::wstring text(cases[0]);
  const ParagraphLayout underlined(text, Style(1, true));
  EXPECT_GT(underlined.run_count(), 2u);
  ExpectSameAsWhole(underlined, text, true);
}

TEST_F(SplitLine, TextLaidOutOverTheWholeLineStaysWhole) {
  const wchar_t* cases[] = {
      L"tab\tstops count from the start of the line",
      L"right to left שלום עולם reorders runs across the line",
      L"an embedding \u202Bhere\u202C reorders too",
      L"short",
  };
  for (const wchar_t* c : cases) {
    const std::wstring text(c);
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(text));
    EXPECT_EQ(ParagraphLayout(text, Style(8)).run_count(), 1u);
  }
  LayoutStyle wrapped = Style(4);
  wrapped.wrap_width = 80;
  const ParagraphLayout layout(std::wstring(cases[0]) + L" and more words to wrap", wrapped);
  EXPECT_EQ(layout.run_count(), 1u);
  EXPECT_GT(layout.line_count(), 1);
}

TEST_F(SplitLine, AnEditKeepsTheRunsItDidNotTouch) {
  const std::wstring before =
      L"Install Vexla for iOS into the folder you choose, then press next to go on";
  const ParagraphLayout old(before, Style(8));
  ASSERT_GT(old.run_count(), 4u);
  const LONG seam = old.run_start(old.run_count() / 2);
  ASSERT_EQ(before[seam - 1], L' ');
  const std::wstring head = before.substr(0, seam);
  const std::wstring tail = before.substr(seam);
  // An edit in the middle reshapes at most the runs on either side of it; typing at the end only
  // the last run.
  const size_t all_but_two = old.run_count() - 2;
  struct Case {
    const char* name;
    std::wstring after;
    size_t min_kept;
  };
  const Case cases[] = {
      {"a letter typed inside a word", head + tail.substr(0, 2) + L"x" + tail.substr(2),
       all_but_two},
      {"a letter removed", head + tail.substr(1), all_but_two},
      {"the space before a seam removed", head.substr(0, seam - 1) + tail, all_but_two},
      {"a mark typed after the space of a seam", head + L"\u0301" + tail, all_but_two},
      {"a cluster typed at a seam", head + L"👍🏽" + tail, all_but_two},
      {"a letter typed at the end", before + L"s", old.run_count() - 1},
      {"everything replaced", L"something else entirely, with different words and spaces", 0},
  };
  std::set<const ShapedRun*> old_runs;
  for (size_t i = 0; i < old.run_count(); ++i) old_runs.insert(&old.run(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParagraphLayout edited(c.after, Style(8), &old);
    ExpectRunsCutAtSeams(edited, c.after);
    ExpectSameAsWhole(edited, c.after);
    size_t kept = 0;
    for (size_t i = 0; i < edited.run_count(); ++i) kept += old_runs.count(&edited.run(i));
    EXPECT_GE(kept, c.min_kept);
  }
}

}  // namespace
