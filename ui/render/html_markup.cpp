/*
 * Scans the inline text markup one position at a time. Classify tells what starts at a pointer,
 * and the Read helpers take that pointer by reference and move it over a tag's arguments, so the
 * caller carries on right after them. '<' and '{' open tags in the same way, and '>' and '}' close
 * them. ImageSource turns an image tag into a file and resource type, reading a descriptor when
 * one is present.
 */
#include "ui/render/html_markup.h"

#include <cwchar>

#include "ui/render/descriptor_pairs.h"

namespace Lattice::html {

bool IsCloser(TCHAR ch) { return ch == L'>' || ch == L'}'; }
bool IsBracket(TCHAR ch) { return ch == L'<' || ch == L'{'; }
bool IsAsciiLetter(TCHAR ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// A tag needs a lower-case letter followed by a space or a closer, so '<b>' and '{b x}' are tags
// while '<ab>' and '<B>' are text. Any '</' counts as a close tag.
Token Classify(LPCTSTR p, bool bInRaw) {
  if (!bInRaw && IsBracket(*p) &&
      ((p[1] >= L'a' && p[1] <= L'z' && (p[2] == L' ' || IsCloser(p[2]))) || p[1] == L'/')) {
    return p[1] == L'/' ? Token::kCloseTag : Token::kOpenTag;
  }
  // For example, '<{>' stands for the text '{'.
  if (!bInRaw && ((p[0] == L'<' && (p[1] == L'{' || p[1] == L'}') && p[2] == L'>') ||
                  (p[0] == L'{' && (p[1] == L'<' || p[1] == L'>') && p[2] == L'}'))) {
    return Token::kEscapedBracket;
  }
  if (!bInRaw && *p == L' ') return Token::kSpace;
  return Token::kText;
}

bool IsRawEnd(LPCTSTR p) {
  return IsBracket(p[0]) && p[1] == L'/' && p[2] == L'r' && IsCloser(p[3]);
}

// When there are no digits, wcstol leaves end at the start, so p does not move and 0 is returned.
int ReadInt(LPCTSTR& p) {
  LPTSTR end = nullptr;
  const long v = wcstol(p, &end, 10);
  p = end;
  return static_cast<int>(v);
}

void SkipSpaces(LPCTSTR& p) {
  while (*p > 0 && *p <= L' ') ++p;
}

void SkipTagRest(LPCTSTR& p) {
  while (*p != L'\0' && !IsCloser(*p)) ++p;
  if (*p != L'\0') ++p;
}

CDuiString ReadLinkTarget(LPCTSTR& p) {
  LPCTSTR start = p;
  while (*p != L'\0' && !IsCloser(*p)) ++p;
  return CDuiString(start, static_cast<int>(p - start));
}

DWORD ReadColor(LPCTSTR& p) {
  if (*p == L'#') ++p;
  return static_cast<DWORD>(wcstoul(p, nullptr, 16));
}

FontTag ReadFontTag(LPCTSTR& p) {
  FontTag tag;
  // A leading digit makes an id tag: '<f 3>' gives id 3. '<f Arial 12 bold>' gives face Arial,
  // size 12 and bold. The style words are found as substrings.
  if (*p >= L'0' && *p <= L'9') {
    tag.byId = true;
    tag.id = ReadInt(p);
    return tag;
  }
  LPCTSTR start = p;
  while (*p != L'\0' && *p != L' ' && !IsCloser(*p)) ++p;
  tag.face = CDuiString(start, static_cast<int>(p - start));
  SkipSpaces(p);
  if (*p >= L'0' && *p <= L'9') tag.size = ReadInt(p);
  start = p;
  while (*p != L'\0' && !IsCloser(*p)) ++p;
  CDuiString words(start, static_cast<int>(p - start));
  words.MakeLower();
  tag.bold = words.Find(L"bold") >= 0;
  tag.underline = words.Find(L"underline") >= 0;
  tag.italic = words.Find(L"italic") >= 0;
  return tag;
}

ImageTag ReadImageTag(LPCTSTR& p) {
  ImageTag tag;
  tag.pArg = p;
  while (*p != L'\0' && *p != L' ' && !IsCloser(*p)) ++p;
  tag.name = CDuiString(tag.pArg, static_cast<int>(p - tag.pArg));
  // With no name this is the italic tag, and p stays at the closer.
  if (tag.name.IsEmpty()) return tag;
  SkipSpaces(p);
  if (*p >= L'0' && *p <= L'9') tag.count = ReadInt(p);
  SkipSpaces(p);
  if (*p >= L'0' && *p <= L'9') tag.index = ReadInt(p);
  return tag;
}

void ImageSource(const ImageTag& tag, CDuiString& file, CDuiString& type, bool& bDescriptor) {
  // NOTE: the descriptor test looks at the rest of the whole text, not only at this tag.
  bDescriptor = wcsstr(tag.pArg, L"file='") != nullptr || wcsstr(tag.pArg, L"res='") != nullptr;
  if (!bDescriptor) {
    file = tag.name;
    return;
  }
  ForEachDescriptorPair(tag.pArg, [&](const CDuiString& key, const CDuiString& value) {
    if (key == L"file" || key == L"res") file = value;
    if (key == L"restype") type = value;
  });
}

}  // namespace Lattice::html
