// Reads the comma-separated integer lists of markup ("10,20,30,40") for the geometry types and
// attribute conversions.
#pragma once

#include "port/win32.h"

namespace Lattice {

// Fills values[0..count) from text: each number is decimal with optional leading white space and
// sign, and exactly one separator character (whatever it is) is skipped after it. Numbers that are
// missing stay 0; reading stops at the terminator. Values outside 32 bits clamp.
void ParseIntList(LPCTSTR text, LONG* values, int count);

// Decimal (or 0x-prefixed hexadecimal) integer with leading white space and sign, clamped to the
// 32-bit range; end receives the first unread character.
LONG ParseInt(LPCTSTR text, LPCTSTR* end, bool allowHex);

// A colour written in hexadecimal after an optional "#" and an optional "0x"; reading stops at the
// first non-hex character and values beyond 32 bits saturate. With skipBlanks, leading control
// characters and spaces are passed over first.
DWORD ParseHexColor(LPCTSTR text, bool skipBlanks);

}  // namespace Lattice
