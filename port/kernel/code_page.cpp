// Code-page conversions. Every ANSI code page we accept is UTF-8; wide text is UTF-32 here, so
// one wchar_t is one code point (a surrogate pair that came from 16-bit text is joined).

#include <string>

#include "port/include/kernel.h"
#include "port/kernel/path_map.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(UINT code_page) {
  return code_page == CP_ACP || code_page == CP_OEMCP || code_page == CP_THREAD_ACP ||
         code_page == CP_UTF8;
}

// Decodes one code point at `p` (`end` exclusive); advances `p` past it. Returns false for an
// invalid sequence, in which case `p` moves past the longest invalid prefix (at least 1 byte).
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
    if (q >= end || (*q & 0xC0) != 0x80) {
      p = q;
      return false;
    }
    cp = (cp << 6) | (*q & 0x3F);
  }
  p = q;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  out = cp;
  return true;
}

int EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// Next code point of wide text; false for a lone surrogate or a value beyond Unicode.
bool DecodeWide(const wchar_t*& p, const wchar_t* end, char32_t& out) {
  char32_t c = static_cast<char32_t>(*p++);
  if (c >= 0xD800 && c <= 0xDBFF && p < end) {
    char32_t low = static_cast<char32_t>(*p);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++p;
      out = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      return true;
    }
  }
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  out = c;
  return true;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IsUtf8CodePage(CodePage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const size_t length = cbMultiByte == -1 ? std::char_traits<char>::length(lpMultiByteStr) + 1
                                          : static_cast<size_t>(cbMultiByte);
  const auto* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  const auto* end = p + length;
  int written = 0;
  while (p < end) {
    char32_t cp;
    if (!DecodeUtf8(p, end, cp)) {
      if (dwFlags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = kReplacement;
    }
    if (cchWideChar > 0) {
      if (written >= cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      lpWideCharStr[written] = static_cast<wchar_t>(cp);
    }
    ++written;
  }
  return written;
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 never needs a default character, so Windows refuses one.
  if (!IsUtf8CodePage(CodePage) || lpDefaultChar || lpUsedDefaultChar) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const size_t length = cchWideChar == -1 ? std::char_traits<wchar_t>::length(lpWideCharStr) + 1
                                          : static_cast<size_t>(cchWideChar);
  const wchar_t* p = lpWideCharStr;
  const wchar_t* end = p + length;
  int written = 0;
  while (p < end) {
    char32_t cp;
    if (!DecodeWide(p, end, cp)) {
      if (dwFlags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = kReplacement;
    }
    char bytes[4];
    const int n = EncodeUtf8(cp, bytes);
    if (cbMultiByte > 0) {
      if (written + n > cbMultiByte) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      for (int i = 0; i < n; ++i) lpMultiByteStr[written + i] = bytes[i];
    }
    written += n;
  }
  return written;
}

namespace port {

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  const wchar_t* p = text.data();
  const wchar_t* end = p + text.size();
  while (p < end) {
    char32_t cp;
    if (!DecodeWide(p, end, cp)) cp = kReplacement;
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
    if (!DecodeUtf8(p, end, cp)) cp = kReplacement;
    out.push_back(static_cast<wchar_t>(cp));
  }
  return out;
}

}  // namespace port
