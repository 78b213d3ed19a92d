/*
 * Checks the UTF-8 code-page conversions: MultiByteToWideChar replacing bad input with U+FFFD or,
 * with the strict flag, rejecting it; size queries, terminators and output capacity; the error
 * codes for bad arguments; WideCharToMultiByte joining surrogate pairs and never splitting a
 * character; and the port's own ToUtf8 and FromUtf8 helpers, which follow the same replacement
 * rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "port/kernel/utf8.h"
#include "port/win32.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string utf8;
  DWORD flags;
  std::wstring expected;  // empty with error != 0 means the call fails
  DWORD error;
};

TEST(MultiByteToWideChar, DecodesAndReplacesOrRejectsInvalidInput) {
  const DecodeCase cases[] = {
      {"ascii", "Vexla", 0, L"Vexla", 0},
      {"two three and four byte forms", "\xC3\xA9\xE5\xBE\xAE\xF0\x9F\x98\x80", 0,
       L"\u00E9\u5FAE\U0001F600", 0},
      {"lone continuation byte", "a\x80z", 0, L"a\uFFFDz", 0},
      {"overlong slash", "\xC0\xAF", 0, L"\uFFFD\uFFFD", 0},
      {"encoded surrogate", "\xED\xA0\x80", 0, L"\uFFFD", 0},
      {"truncated sequence at the end", "ab\xE5\xBE", 0, L"ab\uFFFD", 0},
      {"invalid with the strict flag", "a\x80", MB_ERR_INVALID_CHARS, L"",
       ERROR_NO_UNICODE_TRANSLATION},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    wchar_t out[32];
    // The error is cleared before each call, so a code left over from an earlier case cannot
    // satisfy the check.
    SetLastError(0);
    const int n = MultiByteToWideChar(CP_UTF8, c.flags, c.utf8.data(),
                                      static_cast<int>(c.utf8.size()), out, 32);
    if (c.error) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(GetLastError(), c.error);
    } else {
      EXPECT_EQ(std::wstring(out, static_cast<size_t>(n)), c.expected);
    }
  }
}

TEST(MultiByteToWideChar, SizeQueryTerminatorAndCapacity) {
  const char* text = "D\xC3\xA9sktop";  // 7 characters, 8 bytes
  // -1 counts the terminator; a zero capacity only asks for the size.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 8);
  // Given 8 bytes without the terminator, the expected count is 7 rather than 8, which means the
  // ANSI code page is decoded as UTF-8 here, with the two-byte sequence counting as one character.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 8, nullptr, 0), 7);

  wchar_t exact[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, exact, 8), 8);
  EXPECT_STREQ(exact, L"D\u00E9sktop");

  wchar_t small[7];
  SetLastError(0);
  // Capacity 7 leaves no room for the terminator. The call then fails as a whole instead of
  // writing a truncated result.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  SetLastError(0);
  // A zero source length is an invalid parameter, not an empty success.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 0, exact, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, exact, 8), 0);
  // Any code page other than the UTF-8 and ANSI ones used above is refused with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, exact, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WideCharToMultiByte, EncodesJoinsPairsAndChecksCapacity) {
  char out[32];
  // A surrogate pair from 16-bit text becomes one four-byte character; a lone one U+FFFD.
  const wchar_t pair[] = {L'a', 0xD83D, 0xDE00, 0xDC00, 0};
  // Per the expectation, n counts 1 byte for 'a', 4 for the joined pair, 3 for the U+FFFD
  // replacing the lone low surrogate and 1 for the terminator, giving 9.
  int n = WideCharToMultiByte(CP_UTF8, 0, pair, -1, out, 32, nullptr, nullptr);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)),
            std::string("a\xF0\x9F\x98\x80\xEF\xBF\xBD", 8) + '\0');
  SetLastError(0);
  // With WC_ERR_INVALID_CHARS, the same lone surrogate makes the whole call fail instead of being
  // replaced.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, pair, -1, out, 32, nullptr, nullptr),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

  const wchar_t* word = L"\u5FAE\u8F6F";  // 6 bytes
  // Two three-byte characters plus the terminator give 7.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, word, -1, nullptr, 0, nullptr, nullptr), 7);
  // A character is never split: 5 bytes hold only the first one, so the call fails.
  SetLastError(0);
  // The first character takes 3 of the 5 bytes, and the second needs 3 more, so nothing partial is
  // written and the call fails.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, word, 2, out, 5, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, word, 2, out, 6, nullptr, nullptr), 6);

  // UTF-8 has no default character; Windows refuses one.
  BOOL used = FALSE;
  // Passing a used-default-char pointer with CP_UTF8 is refused even though every character could
  // be encoded.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, word, -1, out, 32, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The same codec behind the strings the platform layer converts itself (paths, profiles,
// registry files, the journal).
TEST(Utf8Strings, RoundTripAndReplaceWhatCannotBeConverted) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
    std::wstring back;
  };
  const Case cases[] = {
      {"empty", L"", "", L""},
      {"mixed widths", L"a\u00E9\u5FAE\U0001F600", "a\xC3\xA9\xE5\xBE\xAE\xF0\x9F\x98\x80",
       L"a\u00E9\u5FAE\U0001F600"},
      {"surrogate pair joined", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)},
       "\xF0\x9F\x98\x80", L"\U0001F600"},
      {"lone surrogate", std::wstring{L'x', wchar_t(0xDC00)}, "x\xEF\xBF\xBD", L"x\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port::ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(port::FromUtf8(c.utf8), c.back);
  }
  // Per the expected value, each invalid byte gives its own U+FFFD, and a sequence cut off at the
  // end also gives one.
  EXPECT_EQ(port::FromUtf8("ok\xFF\xC3"), L"ok\uFFFD\uFFFD");
}

}  // namespace
