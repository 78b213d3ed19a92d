/*
 * Checks CDuiString through its public methods: storage that moves between an inline buffer and
 * the heap at the 62/63-character boundary, appending, construction from explicit lengths and from
 * null or narrow texts, comparison and ASCII-only case folding, searching and substrings,
 * replacement, and formatting. The tests build strings from literals or from Repeat and compare
 * GetData, GetLength or IsInline with expected values. They share no state.
 */
#include "ui/core/dui_string.h"

#include <gtest/gtest.h>

#include <string>

using Lattice::CDuiString;

namespace {

// Builds a run of n copies of c, so lengths can land exactly on either side of the inline
// threshold.
std::wstring Repeat(wchar_t c, int n) { return std::wstring(static_cast<size_t>(n), c); }

TEST(DuiString, StorageMovesBetweenInlineAndHeapAtTheThreshold) {
  CDuiString s;
  EXPECT_TRUE(s.IsInline());
  EXPECT_TRUE(s.IsEmpty());
  // 62 characters still fit inline, and the 63 at the next assignment do not, so the threshold
  // lies between these two lengths.
  s = Repeat(L'a', 62).c_str();
  EXPECT_TRUE(s.IsInline());
  EXPECT_EQ(s.GetLength(), 62);
  s = Repeat(L'b', 63).c_str();
  EXPECT_FALSE(s.IsInline());
  EXPECT_EQ(std::wstring(s.GetData()), Repeat(L'b', 63));
  // Storage shrinks as well as grows: a short assignment after heap text returns the string to
  // inline storage.
  s = L"short";
  EXPECT_TRUE(s.IsInline());
  EXPECT_STREQ(s.GetData(), L"short");
  // A heap copy of a heap string, and assigning a suffix of our own heap text.
  CDuiString big(Repeat(L'c', 100).c_str());
  // Copying a heap string gives the copy heap storage of its own, which the suffix assignments
  // below then work on.
  CDuiString copy(big);
  EXPECT_FALSE(copy.IsInline());
  // The source pointer points into copy's own buffer, so Assign must read the text before it
  // releases or overwrites that buffer. Here 100 - 10 = 90 characters stay on the heap, and at the
  // next call 90 - 40 = 50 goes back inline.
  copy.Assign(copy.GetData() + 10);
  EXPECT_EQ(std::wstring(copy.GetData()), Repeat(L'c', 90));
  copy.Assign(copy.GetData() + 40);
  EXPECT_TRUE(copy.IsInline());
  EXPECT_EQ(std::wstring(copy.GetData()), Repeat(L'c', 50));
}

TEST(DuiString, AppendKeepsTheExistingTextAcrossTheThreshold) {
  CDuiString s(Repeat(L'x', 60).c_str());
  s.Append(L"abc");
  EXPECT_FALSE(s.IsInline());
  EXPECT_EQ(std::wstring(s.GetData()), Repeat(L'x', 60) + L"abc");
  // Self-append doubles 63 characters to 126, and the text being appended is the string's own
  // buffer, so it must survive the reallocation.
  s += s;  // self-append
  EXPECT_EQ(s.GetLength(), 126);
  EXPECT_EQ(std::wstring(s.GetData()), Repeat(L'x', 60) + L"abc" + Repeat(L'x', 60) + L"abc");
  CDuiString t(L"ab");
  t += L'c';
  // A null wide pointer appends nothing, and the narrow literal on the next line is widened before
  // it is appended.
  t += static_cast<LPCTSTR>(nullptr);
  t += "de";
  EXPECT_STREQ((t + L"f").GetData(), L"abcdef");
}

TEST(DuiString, ExplicitLengthAndNullTexts) {
  // The explicit length of 3 takes the first three characters and ignores the rest of the literal.
  EXPECT_STREQ(CDuiString(L"abcdef", 3).GetData(), L"abc");
  EXPECT_STREQ(CDuiString(nullptr).GetData(), L"");
  CDuiString s(L"x");
  // A null narrow pointer empties the string instead of failing.
  s = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s = "narrow";
  EXPECT_STREQ(s.GetData(), L"narrow");
}

TEST(DuiString, CompareAndCase) {
  CDuiString s(L"Window");
  EXPECT_EQ(s.Compare(L"Window"), 0);
  // 'W' (0x57) sorts before 'w' (0x77), so the case-sensitive comparison is negative.
  EXPECT_LT(s.Compare(L"window"), 0);
  EXPECT_EQ(s.CompareNoCase(L"WINDOW"), 0);
  // Ignoring case, "window" is a prefix of "windows", so the shorter text compares less.
  EXPECT_LT(s.CompareNoCase(L"windows"), 0);
  EXPECT_TRUE(s == L"Window");
  EXPECT_TRUE(L"Window" == s);
  EXPECT_TRUE(s != L"window");
  EXPECT_TRUE(s < L"Z");
  // Only ASCII letters fold.
  CDuiString u(L"\u00C4b");
  // The two texts differ only in a non-ASCII letter, which neither CompareNoCase nor MakeLower
  // folds.
  EXPECT_NE(u.CompareNoCase(L"\u00E4B"), 0);
  u.MakeLower();
  EXPECT_STREQ(u.GetData(), L"\u00C4b");
  s.MakeUpper();
  EXPECT_STREQ(s.GetData(), L"WINDOW");
}

TEST(DuiString, FindAndSubstrings) {
  const CDuiString s(L"abc");
  // An empty needle matches at 0. A start at the length (3) or past it finds nothing, a negative
  // start returns -1, and a later start still finds a later match.
  const struct {
    int got, want;
  } cases[] = {
      {s.Find(L""), 0},       {s.Find(L'c', 3), -1}, {s.Find(L"c", 3), -1},
      {s.Find(L"c", 2), 2},   {s.Find(L"c", 4), -1}, {s.Find(L'a', -1), -1},
      {s.Find(L'c', 1), 2},   {s.Find(L"bc"), 1},    {s.ReverseFind(L'a'), 0},
      {s.ReverseFind(L'z'), -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  EXPECT_STREQ(s.Left(2).GetData(), L"ab");
  // Counts past the end are clamped: Left(9), Mid(1, 9) and Right(5) return what exists, and
  // Mid(3) at the end is empty.
  EXPECT_STREQ(s.Left(9).GetData(), L"abc");
  EXPECT_STREQ(s.Mid(1).GetData(), L"bc");
  EXPECT_STREQ(s.Mid(1, 9).GetData(), L"bc");
  EXPECT_STREQ(s.Mid(3).GetData(), L"");
  EXPECT_STREQ(s.Right(2).GetData(), L"bc");
  EXPECT_STREQ(s.Right(5).GetData(), L"abc");
}

TEST(DuiString, ReplaceNeverRescansInsertedText) {
  // Replace returns how many matches it replaced and resumes scanning after each inserted text, so
  // "a" to "aa" in "aXa" stops at 2. Matches do not overlap ("aaa" with "aa" gives "ba"), and an
  // empty pattern replaces nothing.
  const struct {
    const wchar_t *text, *from, *to, *want;
    int count;
  } cases[] = {
      {L"aXa", L"a", L"aa", L"aaXaa", 2},
      {L"aaa", L"aa", L"b", L"ba", 1},
      {L"abc", L"", L"x", L"abc", 0},
      {L"abc", L"z", L"x", L"abc", 0},
      {L"a.b.c", L".", L"", L"abc", 2},
  };
  for (const auto& c : cases) {
    CDuiString s(c.text);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_STREQ(s.GetData(), c.want);
  }
  CDuiString grow(L"x");
  // Growing one character into 80 crosses the inline threshold during the replacement.
  EXPECT_EQ(grow.Replace(L"x", Repeat(L'y', 80).c_str()), 1);
  EXPECT_EQ(grow.GetLength(), 80);
}

TEST(DuiString, FormatHasNoLimitSmallFormatKeeps63) {
  CDuiString s;
  const std::wstring longArg = Repeat(L'q', 1000);
  // Format has no length cap: 1 + 1000 + 1 + 2 + 1 = 1005 characters are returned and stored.
  EXPECT_EQ(s.Format(L"<%ls|%d>", longArg.c_str(), 42), 1005);
  EXPECT_EQ(std::wstring(s.GetData()), L"<" + longArg + L"|42>");
  EXPECT_EQ(s.SmallFormat(L"%d,%d", -1, 7), 4);
  EXPECT_STREQ(s.GetData(), L"-1,7");
  // SmallFormat keeps at most 63 characters: longer output returns -1 but leaves the first 63 in
  // place.
  EXPECT_EQ(s.SmallFormat(L"%ls", longArg.c_str()), -1);
  EXPECT_EQ(std::wstring(s.GetData()), Repeat(L'q', 63));
}

}  // namespace
