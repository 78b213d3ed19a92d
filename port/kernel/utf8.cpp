/*
 * Converts between UTF-8 bytes and wide text one code point at a time. The decoders advance the
 * caller's pointer even when they fail, so ToUtf8 and FromUtf8 loop to the end and put U+FFFD
 * wherever a decode fails.
 */
#include "port/kernel/utf8.h"

namespace port {

bool DecodeUtf8(const unsigned char*& p, const unsigned char* end, char32_t& out) {
  const unsigned char lead = *p;
  if (lead < 0x80) {
    out = lead;
    ++p;
    return true;
  }
  int extra;
  char32_t cp;
  char32_t min;
  // Other leads (stray continuation bytes, C0 and C1, F5 and up) are rejected after one byte.
  // `min` catches overlong forms: for example, E0 80 80 decodes to 0, which is below 0x800.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++p;
    return false;
  }
  const unsigned char* q = p + 1;
  for (int i = 0; i < extra; ++i, ++q) {
    // The offending byte is not consumed, so it starts the next decode.
    if (q >= end || (*q & 0xC0) != 0x80) {
      p = q;
      return false;
    }
    cp = (cp << 6) | (*q & 0x3F);
  }
  p = q;
  // For example, ED A0 80 decodes to 0xD800 and is rejected as a surrogate, with all three bytes
  // skipped.
  if (cp < min || !IsUnicodeScalar(cp)) return false;
  out = cp;
  return true;
}

int EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

bool DecodeWide(const wchar_t*& p, const wchar_t* end, char32_t& out) {
  char32_t c = static_cast<char32_t>(*p++);
  // For example, 0xD83D followed by 0xDE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; an
  // unpaired high surrogate falls through to the rejection below.
  if (c >= 0xD800 && c <= 0xDBFF && p < end) {
    char32_t low = static_cast<char32_t>(*p);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++p;
      out = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      return true;
    }
  }
  if (!IsUnicodeScalar(c)) return false;
  out = c;
  return true;
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  const wchar_t* p = text.data();
  const wchar_t* end = p + text.size();
  while (p < end) {
    char32_t cp;
    if (!DecodeWide(p, end, cp)) cp = kReplacementChar;
    char bytes[4];
    out.append(bytes, EncodeUtf8(cp, bytes));
  }
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t cp;
    if (!DecodeUtf8(p, end, cp)) cp = kReplacementChar;
    out.push_back(static_cast<wchar_t>(cp));
  }
  return out;
}

}  // namespace port
