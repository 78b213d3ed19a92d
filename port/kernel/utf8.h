// The one UTF-8 codec of the platform layer. Wide text is UTF-32 here, so a wchar_t is a code
// point; a surrogate pair that came from 16-bit text is joined where whole strings are converted.
// The code-page calls (MultiByteToWideChar, WideCharToMultiByte), paths, profiles, the registry
// and the text drawn by Pango all convert through it.
#pragma once

#include <string>
#include <string_view>

namespace port {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Surrogates and values beyond U+10FFFF are not characters and cannot be encoded.
constexpr bool IsUnicodeScalar(char32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes one code point at `p` (`end` exclusive) and advances `p` past it. False for an invalid
// sequence (overlong, surrogate, beyond Unicode, cut short), in which case `p` moves past the
// longest invalid prefix (at least one byte).
bool DecodeUtf8(const unsigned char*& p, const unsigned char* end, char32_t& out);

// Writes the 1 to 4 bytes of a Unicode scalar value to `out`; returns how many.
int EncodeUtf8(char32_t c, char* out);

// Next code point of wide text, joining a surrogate pair; false for a lone surrogate or a value
// beyond Unicode (`p` still advances).
bool DecodeWide(const wchar_t*& p, const wchar_t* end, char32_t& out);

// Whole strings; whatever cannot be converted becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace port
