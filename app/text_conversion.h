// Bounded conversions between the installer's wide text and UTF-8, on the platform's code-page
// conversions. Every result fits its fixed buffer: capacity counts the terminator, and a text that
// does not fit is cut without splitting a character.
#pragma once

#include <cstddef>
#include <string>

// UTF-8 to wide text in a buffer of capacity characters. Invalid bytes become U+FFFD as the
// platform converts them; a null source gives an empty string. Returns the characters written.
size_t Utf8ToWide(const char* src, wchar_t* dst, size_t capacity);
size_t Utf8ToWide(const std::string& src, wchar_t* dst, size_t capacity);

// Wide text to UTF-8 in a buffer of capacity bytes; returns the bytes written.
size_t WideToUtf8(const wchar_t* src, char* dst, size_t capacity);
// The whole text, unbounded.
std::string WideToUtf8(const wchar_t* src);

// True when the bytes are well-formed UTF-8 (no overlong form, surrogate or truncated sequence).
bool IsValidUtf8(const std::string& text);

// Copies at most capacity - 1 characters and terminates: the silent truncation of fixed buffers.
void CopyBounded(wchar_t* dst, size_t capacity, const std::wstring& src);
