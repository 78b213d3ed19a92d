// Code-page conversions. Every ANSI code page we accept is UTF-8; the codec is port/kernel/utf8.h.

#include <string>

#include "port/include/kernel.h"
#include "port/kernel/utf8.h"

namespace {

// The three system code pages behave exactly like CP_UTF8, and every other page fails the call
// with ERROR_INVALID_PARAMETER.
bool IsUtf8CodePage(UINT code_page) {
  return code_page == CP_ACP || code_page == CP_OEMCP || code_page == CP_THREAD_ACP ||
         code_page == CP_UTF8;
}

}  // namespace

// With cchWideChar 0 nothing is written and the number of wide characters needed is returned.
// Otherwise the whole output must fit, or the call returns 0. Each code point becomes exactly one
// wchar_t, since wchar_t is 32 bits here.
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
  // With -1 the terminating null is converted and counted too: "ab" gives 3.
  const size_t length = cbMultiByte == -1 ? std::char_traits<char>::length(lpMultiByteStr) + 1
                                          : static_cast<size_t>(cbMultiByte);
  const auto* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  const auto* end = p + length;
  int written = 0;
  while (p < end) {
    char32_t cp;
    if (!port::DecodeUtf8(p, end, cp)) {
      if (dwFlags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      // Without MB_ERR_INVALID_CHARS, each undecodable sequence yields one replacement character
      // and decoding continues.
      cp = port::kReplacementChar;
    }
    if (cchWideChar > 0) {
      // Characters converted before the overflow stay in the buffer, yet the call reports 0.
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

// Counts bytes rather than characters: each code point takes 1 to 4 bytes from EncodeUtf8, and
// with cbMultiByte 0 only the total is returned.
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
    if (!port::DecodeWide(p, end, cp)) {
      if (dwFlags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      cp = port::kReplacementChar;
    }
    char bytes[4];
    const int n = port::EncodeUtf8(cp, bytes);
    if (cbMultiByte > 0) {
      // The whole encoded character must fit, so a character is never split: with 2 bytes left, a
      // 3-byte character fails the call.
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
