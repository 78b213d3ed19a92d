// The text Pango reads: one UTF-8 run per string with character <-> byte offsets, where each
// wchar_t stays one character even when it cannot be encoded.
#include <gtest/gtest.h>

#include <string>

#include "port/gdi/text_utf8.h"

namespace {

TEST(TextUtf8, MapsCharactersToBytesBothWays) {
  const wchar_t text[] = {L'a', 0x00E9, 0x5FAE, 0x1F600, 0xD800, L'z'};
  port::gdi::TextUtf8 utf8(text, 6);
  EXPECT_EQ(utf8.bytes(), "a\xC3\xA9\xE5\xBE\xAE\xF0\x9F\x98\x80\xEF\xBF\xBDz");
  ASSERT_EQ(utf8.chars(), 6u);
  const int starts[] = {0, 1, 3, 6, 10, 13, 14};  // the last is the byte length
  for (size_t i = 0; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(utf8.ByteOf(i), starts[i]);
    EXPECT_EQ(utf8.CharOf(starts[i]), i);
  }
  EXPECT_EQ(utf8.CharOf(8), 3u);   // inside the four-byte character
  EXPECT_EQ(utf8.CharOf(99), 6u);  // past the end
  EXPECT_EQ(port::gdi::TextUtf8().chars(), 0u);
}

}  // namespace
