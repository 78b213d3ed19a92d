// Reading the HTML-like text markup: what starts at a position (a tag, an escaped bracket, a
// space or a run of text) and the arguments of the tags that have some. Tags open with '<' or '{'
// and close with '>' or '}'; a tag name is one lower-case letter.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice::html {

enum class Token {
  kOpenTag,         // "<x" followed by a space or a closer
  kCloseTag,        // "</"
  kEscapedBracket,  // "<{>", "<}>", "{<}" or "{>}": the middle character as text
  kSpace,
  kText,  // a run of text up to the next bracket (in raw text: up to "</r>")
};

bool IsCloser(TCHAR ch);
bool IsBracket(TCHAR ch);
bool IsAsciiLetter(TCHAR ch);

// What starts at p (not at the end of the text). Inside raw text every character is text.
Token Classify(LPCTSTR p, bool bInRaw);
// True at the "</r>" that ends raw text.
bool IsRawEnd(LPCTSTR p);

// Reads a decimal integer (leading white space allowed) and moves past it.
int ReadInt(LPCTSTR& p);
void SkipSpaces(LPCTSTR& p);
// Moves past the rest of a tag: up to and over its closer.
void SkipTagRest(LPCTSTR& p);

// "<a target>": the target, up to the closer (p stops at the closer).
CDuiString ReadLinkTarget(LPCTSTR& p);
// "<c #AARRGGBB>" or without '#': the colour (p stays at its digits).
DWORD ReadColor(LPCTSTR& p);

// "<f id>" or "<f face size bold underline italic>" (size 10 when absent; the words anywhere
// after it, in any case).
struct FontTag {
  bool byId = false;
  int id = 0;
  CDuiString face;
  int size = 10;
  bool bold = false;
  bool underline = false;
  bool italic = false;
};
FontTag ReadFontTag(LPCTSTR& p);

// "<i>" (italic, no name) or "<i name count index>", where name may be an image descriptor
// ("file='...' restype='...'"). The descriptor is read from the name onwards.
struct ImageTag {
  LPCTSTR pArg = nullptr;  // where the name starts, in the caller's text
  CDuiString name;         // empty: the italic tag
  int count = 1;           // frames side by side in the image
  int index = 0;           // the frame to show
};
ImageTag ReadImageTag(LPCTSTR& p);
// The file and resource type an image tag names, from its name or its descriptor.
void ImageSource(const ImageTag& tag, CDuiString& file, CDuiString& type, bool& bDescriptor);

}  // namespace Lattice::html
