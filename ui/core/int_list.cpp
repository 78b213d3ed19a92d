/*
 * Hand-written readers for the integers and hexadecimal colours in markup text. ParseInt handles
 * sign, base and clamping for one number. ParseIntList steps through a delimited list by calling
 * ParseInt and resuming from its end pointer, and neither reads past the terminator.
 */
#include "ui/core/int_list.h"

#include <cstdint>

namespace Lattice {

namespace {

// Accepts a space and the characters 9 through 13: tab, newline, vertical tab, form feed and
// carriage return.
bool IsSpace(TCHAR c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

int HexDigit(TCHAR c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

DWORD ParseHexColor(LPCTSTR text, bool skipBlanks) {
  if (text == nullptr) return 0;
  LPCTSTR p = text;
  if (skipBlanks) {
    while (*p != 0 && *p <= L' ') ++p;
  }
  if (*p == L'#') ++p;
  // The prefix is skipped only when a hex digit follows, so "0x" alone reads as the single digit
  // 0.
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexDigit(p[2]) >= 0) p += 2;
  uint64_t value = 0;
  for (int d = HexDigit(*p); d >= 0; d = HexDigit(*++p)) {
    value = value * 16 + static_cast<uint64_t>(d);
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;  // saturates like the C library reader
  }
  return static_cast<DWORD>(value);
}

LONG ParseInt(LPCTSTR text, LPCTSTR* end, bool allowHex) {
  LPCTSTR p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = (*p++ == L'-');
  int base = 10;
  if (allowHex && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexDigit(p[2]) >= 0) {
    base = 16;
    p += 2;
  }
  LPCTSTR digits = p;
  // Accumulate with saturation above the 32-bit range so long inputs cannot overflow.
  uint64_t value = 0;
  for (int d = HexDigit(*p); d >= 0 && d < base; d = HexDigit(*++p)) {
    // Once the value passes 2^32 it stops growing, which still clamps both ends: "99999999999"
    // gives INT32_MAX and "-3000000000" gives INT32_MIN.
    if (value <= 0x100000000ull) value = value * base + d;
  }
  // With no digits, end is set back to text, past any skipped spaces or sign, so callers see that
  // nothing was read.
  if (p == digits) {
    if (end) *end = text;
    return 0;
  }
  if (end) *end = p;
  // The value is below 2^31 when it is negated, so the negation fits in LONG.
  if (negative) return value >= 0x80000000ull ? INT32_MIN : -static_cast<LONG>(value);
  return value > 0x7FFFFFFFull ? INT32_MAX : static_cast<LONG>(value);
}

void ParseIntList(LPCTSTR text, LONG* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  if (text == nullptr) return;
  LPCTSTR p = text;
  // One character after each number is taken as its separator. "10,,20" reads {10, 0, 20}, because
  // the empty slot parses nothing and its comma is skipped as a separator. "10, 20" works because
  // ParseInt passes over the space.
  for (int i = 0; i < count && *p != 0; ++i) {
    LPCTSTR next = p;
    values[i] = ParseInt(p, &next, false);
    p = next;
    if (*p != 0) ++p;
  }
}

}  // namespace Lattice
