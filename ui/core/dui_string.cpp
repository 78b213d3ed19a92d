/*
 * Implements the small-buffer wide string. m_pstr points either at the inline m_szBuffer or at a
 * malloc'd block, and FreeHeap switches it back to the inline buffer. Assign and Append are the
 * writers that the other members route through; both copy out a source lying in the string's own
 * storage before reallocating. The length is recounted with wcslen on each use, so an embedded
 * zero ends the text. Format and SmallFormat go through InnerFormat, which grows a temporary
 * buffer until vswprintf's output fits.
 */
#include "ui/core/dui_string.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <vector>

namespace Lattice {

namespace {

// Length of the text that fits the inline buffer with its terminator.
constexpr int kInlineMax = CDuiString::MAX_LOCAL_STRING_LEN - 1;

// Only A-Z and a-z change; non-ASCII letters stay as they are, so CompareNoCase, MakeUpper and
// MakeLower are ASCII-only.
inline TCHAR AsciiLower(TCHAR c) { return (c >= L'A' && c <= L'Z') ? TCHAR(c + (L'a' - L'A')) : c; }
inline TCHAR AsciiUpper(TCHAR c) { return (c >= L'a' && c <= L'z') ? TCHAR(c - (L'a' - L'A')) : c; }

// True when p lies in [first, last]; std::less orders pointers into unrelated objects too.
bool Within(LPCTSTR p, LPCTSTR first, LPCTSTR last) {
  return !std::less<LPCTSTR>()(p, first) && !std::less<LPCTSTR>()(last, p);
}

// wcsncpy semantics: stops reading at the source terminator, fills the rest with zeros.
void CopyChars(LPTSTR dst, LPCTSTR src, int n) {
  int i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
}

}  // namespace

// The inline buffer is the starting storage. m_pstr stays on it until a text longer than
// kInlineMax (62) arrives.
CDuiString::CDuiString() : m_pstr(m_szBuffer) { m_szBuffer[0] = 0; }

CDuiString::CDuiString(TCHAR ch) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = ch;
  m_szBuffer[1] = 0;
}

CDuiString::CDuiString(LPCTSTR lpsz, int nLen) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = 0;
  Assign(lpsz, nLen);
}

// Starts inline; Assign then allocates a heap block only when the source is longer than 62
// characters.
CDuiString::CDuiString(const CDuiString& src) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = 0;
  Assign(src.m_pstr);
}

CDuiString::~CDuiString() { FreeHeap(); }

// Resetting m_pstr after free makes a second call do nothing. The inline buffer's old content
// becomes the text, so callers overwrite or terminate it next.
void CDuiString::FreeHeap() {
  if (m_pstr != m_szBuffer) free(m_pstr);
  m_pstr = m_szBuffer;
}

int CDuiString::GetLength() const { return static_cast<int>(wcslen(m_pstr)); }

CDuiString::operator LPCTSTR() const { return m_pstr; }

void CDuiString::Append(LPCTSTR pstr) {
  if (pstr == nullptr) return;
  // The source may point into our own storage, which a reallocation would free.
  if (Within(pstr, m_pstr, m_pstr + GetLength())) {
    // The temporary owns the characters, so the recursive call takes the non-aliasing path.
    CDuiString copy(pstr);
    Append(copy.m_pstr);
    return;
  }
  const int nOld = GetLength();
  const int nNewLength = nOld + static_cast<int>(wcslen(pstr));
  // The heap is used once the combined length reaches 63, so inline texts stop at 62 although the
  // buffer has 64 slots. For example, 60 + 3 moves to a 64-character block. A heap string that
  // stays short keeps its block, which is already big enough.
  if (nNewLength >= MAX_LOCAL_STRING_LEN) {
    if (m_pstr == m_szBuffer) {
      auto* block = static_cast<LPTSTR>(malloc((nNewLength + 1) * sizeof(TCHAR)));
      // If allocation fails, the append is dropped and the old text is unchanged.
      if (block == nullptr) return;
      // nOld + 1 also copies the terminator.
      wmemcpy(block, m_szBuffer, nOld + 1);
      m_pstr = block;
    } else {
      auto* block = static_cast<LPTSTR>(realloc(m_pstr, (nNewLength + 1) * sizeof(TCHAR)));
      if (block == nullptr) return;
      m_pstr = block;
    }
  }
  wcscpy(m_pstr + nOld, pstr);
}

void CDuiString::Assign(LPCTSTR pstr, int cchMax) {
  if (pstr == nullptr) pstr = L"";
  if (m_pstr != m_szBuffer && Within(pstr, m_pstr, m_pstr + GetLength())) {
    // Assigning a part of our own heap block: copy it out before the block changes.
    std::vector<TCHAR> copy(pstr, pstr + wcslen(pstr) + 1);
    Assign(copy.data(), cchMax);
    return;
  }
  // A given cchMax is taken as the length even when pstr ends sooner. CopyChars then pads with
  // zeros, so the stored text reads shorter than nLength.
  const int nLength = cchMax < 0 ? static_cast<int>(wcslen(pstr)) : cchMax;
  // Up to 62 characters go inline, and any heap block is freed first, so a string shrinks back to
  // the inline buffer.
  if (nLength <= kInlineMax) {
    if (m_pstr != m_szBuffer) {
      FreeHeap();
    }
    // Inline source and destination may overlap (Assign(GetData() + n)).
    if (Within(pstr, m_szBuffer, m_szBuffer + MAX_LOCAL_STRING_LEN)) {
      int n = 0;
      while (n < nLength && pstr[n] != 0) ++n;
      // wmemmove handles the overlapping copy. n stops at the source terminator, and the zero fill
      // gives the same result as CopyChars.
      wmemmove(m_szBuffer, pstr, n);
      wmemset(m_szBuffer + n, 0, nLength - n);
    } else {
      CopyChars(m_szBuffer, pstr, nLength);
    }
  } else if (m_pstr == m_szBuffer || GetLength() < nLength) {
    auto* block = static_cast<LPTSTR>(
        m_pstr == m_szBuffer ? malloc((nLength + 1) * sizeof(TCHAR))
                             : realloc(m_pstr, (nLength + 1) * sizeof(TCHAR)));
    // On failure the previous text and storage stay as they were.
    if (block == nullptr) return;
    m_pstr = block;
    CopyChars(m_pstr, pstr, nLength);
  } else {
    CopyChars(m_pstr, pstr, nLength);
  }
  // Terminates at nLength, which covers a cchMax that cut the source short of its own end.
  m_pstr[nLength] = 0;
}

bool CDuiString::IsEmpty() const { return m_pstr[0] == 0; }

// Any heap block is dropped, so an emptied string holds no allocation.
void CDuiString::Empty() {
  FreeHeap();
  m_szBuffer[0] = 0;
}

LPCTSTR CDuiString::GetData() const { return m_pstr; }

// No bounds check is made here or in SetAt: nIndex must lie in [0, GetLength()].
TCHAR CDuiString::GetAt(int nIndex) const { return m_pstr[nIndex]; }

TCHAR CDuiString::operator[](int nIndex) const { return m_pstr[nIndex]; }

void CDuiString::SetAt(int nIndex, TCHAR ch) { m_pstr[nIndex] = ch; }

const CDuiString& CDuiString::operator=(const CDuiString& src) {
  if (this != &src) Assign(src.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator=(LPCTSTR lpStr) {
  Assign(lpStr);
  return *this;
}

const CDuiString& CDuiString::operator=(LPCSTR lpStr) {
  if (lpStr == nullptr) {
    Empty();
    return *this;
  }
  // cchStr excludes the terminator, so the conversion does not write one; the zero at index n adds
  // it, and a failed conversion (n of 0) leaves the empty text.
  const int cchStr = static_cast<int>(strlen(lpStr));
  std::vector<TCHAR> wide(cchStr + 1, 0);
  const int n = ::MultiByteToWideChar(CP_ACP, 0, lpStr, cchStr, wide.data(), cchStr);
  wide[n > 0 ? n : 0] = 0;
  Assign(wide.data());
  return *this;
}

const CDuiString& CDuiString::operator+=(LPCSTR lpStr) {
  if (lpStr == nullptr) return *this;
  // The text is widened into a temporary first, so Append receives wide characters.
  CDuiString wide;
  wide = lpStr;
  Append(wide.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator=(const TCHAR ch) {
  // Empty always returns to the inline buffer, so the single character lands there.
  Empty();
  m_szBuffer[0] = ch;
  m_szBuffer[1] = 0;
  return *this;
}

CDuiString CDuiString::operator+(const CDuiString& src) const {
  // Copies and then appends, so both operands stay unchanged.
  CDuiString sTemp = *this;
  sTemp.Append(src.m_pstr);
  return sTemp;
}

CDuiString CDuiString::operator+(LPCTSTR lpStr) const {
  CDuiString sTemp = *this;
  sTemp.Append(lpStr);
  return sTemp;
}

const CDuiString& CDuiString::operator+=(const CDuiString& src) {
  Append(src.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator+=(LPCTSTR lpStr) {
  Append(lpStr);
  return *this;
}

const CDuiString& CDuiString::operator+=(const TCHAR ch) {
  TCHAR str[] = {ch, 0};
  Append(str);
  return *this;
}

bool CDuiString::operator==(LPCTSTR str) const { return Compare(str) == 0; }
bool CDuiString::operator!=(LPCTSTR str) const { return Compare(str) != 0; }
bool CDuiString::operator<=(LPCTSTR str) const { return Compare(str) <= 0; }
bool CDuiString::operator<(LPCTSTR str) const { return Compare(str) < 0; }
bool CDuiString::operator>=(LPCTSTR str) const { return Compare(str) >= 0; }
bool CDuiString::operator>(LPCTSTR str) const { return Compare(str) > 0; }

int CDuiString::Compare(LPCTSTR lpsz) const {
  if (lpsz == nullptr) lpsz = L"";
  // Ordinal over code units, compared as unsigned so the order does not depend on wchar_t's sign.
  const TCHAR* a = m_pstr;
  const TCHAR* b = lpsz;
  while (*a != 0 && *a == *b) ++a, ++b;
  const auto ua = static_cast<uint32_t>(*a);
  const auto ub = static_cast<uint32_t>(*b);
  // The loop stops at the first difference or at this string's end. Comparing those code units
  // puts a prefix first: "ab" < "abc" because 0 < 'c'.
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

int CDuiString::CompareNoCase(LPCTSTR lpsz) const {
  if (lpsz == nullptr) lpsz = L"";
  const TCHAR* a = m_pstr;
  const TCHAR* b = lpsz;
  while (*a != 0 && AsciiLower(*a) == AsciiLower(*b)) ++a, ++b;
  // Both sides are folded before comparing, so "ABC" equals "abc". '_' (0x5F) sorts before "A"
  // here, because it meets 'a' (0x61), while Compare puts it after 'A' (0x41).
  const auto ua = static_cast<uint32_t>(AsciiLower(*a));
  const auto ub = static_cast<uint32_t>(AsciiLower(*b));
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

void CDuiString::MakeUpper() {
  for (TCHAR* p = m_pstr; *p != 0; ++p) *p = AsciiUpper(*p);
}

void CDuiString::MakeLower() {
  for (TCHAR* p = m_pstr; *p != 0; ++p) *p = AsciiLower(*p);
}

// Clamps iLength into [0, GetLength()], so Left(-1) is empty and Left(100) of "abc" is "abc".
CDuiString CDuiString::Left(int iLength) const {
  if (iLength < 0) iLength = 0;
  const int len = GetLength();
  if (iLength > len) iLength = len;
  return CDuiString(m_pstr, iLength);
}

// Both arguments are clamped. On "hello", Mid(3) and Mid(3, 10) both give "lo", and Mid(9, 2) is
// empty because iPos clamps to 5.
CDuiString CDuiString::Mid(int iPos, int iLength) const {
  const int len = GetLength();
  if (iPos < 0) iPos = 0;
  if (iPos > len) iPos = len;
  if (iLength < 0) iLength = len - iPos;
  if (iPos + iLength > len) iLength = len - iPos;
  if (iLength <= 0) return CDuiString();
  return CDuiString(m_pstr + iPos, iLength);
}

// Right(2) of "hello" starts at 3 and gives "lo"; a length beyond the text returns the whole text.
CDuiString CDuiString::Right(int iLength) const {
  const int len = GetLength();
  if (iLength < 0) iLength = 0;
  int iPos = len - iLength;
  if (iPos < 0) {
    iPos = 0;
    iLength = len;
  }
  return CDuiString(m_pstr + iPos, iLength);
}

int CDuiString::Find(TCHAR ch, int iPos) const {
  const int len = GetLength();
  // iPos 0 is accepted even on an empty string. Any other position outside [0, len) returns -1
  // without scanning.
  if (iPos != 0 && (iPos < 0 || iPos >= len)) return -1;
  for (int i = iPos; i < len; ++i) {
    if (m_pstr[i] == ch) return i;
  }
  return -1;
}

int CDuiString::Find(LPCTSTR pstrSub, int iPos) const {
  if (pstrSub == nullptr) pstrSub = L"";
  // Unlike the character overload, iPos may equal the length. An empty pstrSub then matches at
  // iPos, because wcsstr finds an empty needle at its start.
  if (iPos != 0 && (iPos < 0 || iPos > GetLength())) return -1;
  LPCTSTR p = wcsstr(m_pstr + iPos, pstrSub);
  return p == nullptr ? -1 : static_cast<int>(p - m_pstr);
}

int CDuiString::ReverseFind(TCHAR ch) const {
  for (int i = GetLength() - 1; i >= 0; --i) {
    if (m_pstr[i] == ch) return i;
  }
  return -1;
}

// Builds the result separately and assigns it only after at least one match, so a string without
// matches is untouched. Scanning resumes after each hit, so matches don't overlap: replacing "aa"
// in "aaa" counts 1 and keeps the last "a".
int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo) {
  if (pstrFrom == nullptr || *pstrFrom == 0) return 0;
  if (pstrTo == nullptr) pstrTo = L"";
  const int cchFrom = static_cast<int>(wcslen(pstrFrom));
  const int cchTo = static_cast<int>(wcslen(pstrTo));
  CDuiString result;
  int count = 0;
  LPCTSTR scan = m_pstr;
  for (LPCTSTR hit = wcsstr(scan, pstrFrom); hit != nullptr; hit = wcsstr(scan, pstrFrom)) {
    // The length-limited temporary cuts the text just before the hit, since Append reads up to a
    // terminator.
    result.Append(CDuiString(scan, static_cast<int>(hit - scan)).m_pstr);
    result.Append(CDuiString(pstrTo, cchTo).m_pstr);
    scan = hit + cchFrom;
    ++count;
  }
  if (count == 0) return 0;
  result.Append(scan);
  Assign(result.m_pstr);
  return count;
}

// Returns the length written. When no buffer up to the cap fits, it returns -1 and empties the
// string.
int CDuiString::Format(LPCTSTR pstrFormat, ...) {
  va_list argList;
  va_start(argList, pstrFormat);
  const int iRet = InnerFormat(pstrFormat, argList);
  va_end(argList);
  return iRet;
}

int CDuiString::InnerFormat(LPCTSTR pstrFormat, va_list argList) {
  if (pstrFormat == nullptr) {
    Empty();
    return 0;
  }
  // When the buffer is short, glibc's vswprintf reports only failure while the Windows runtime's
  // returns the length it needed (as snprintf does); either way the output fits only when the
  // result is below the buffer's size. The needed size is taken when known, else found by
  // doubling; a format that fails for another reason (a narrow argument that does not convert)
  // stops at the cap of 4M characters.
  constexpr size_t kCap = size_t(1) << 22;
  std::vector<TCHAR> buf(256);
  for (;;) {
    va_list args;
    va_copy(args, argList);
    // Each attempt needs its own va_copy, because vswprintf consumes the list it is given.
    const int n = vswprintf(buf.data(), buf.size(), pstrFormat, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
      Assign(buf.data(), n);
      return n;
    }
    if (buf.size() >= kCap) {
      Empty();
      return -1;
    }
    // If a 300-character result is reported as n = 300, the buffer becomes 301. If only failure is
    // reported, 256 doubles to 512.
    buf.resize(n >= 0 ? static_cast<size_t>(n) + 1 : buf.size() * 2);
  }
}

// A 64-character stack buffer is tried first, and InnerFormat is used only when the output does
// not fit. Either way the stored text is at most 63 characters.
int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...) {
  TCHAR szBuffer[64];
  va_list argList;
  va_start(argList, pstrFormat);
  va_list copy;
  // This copy is kept for the fallback, since the first vswprintf consumes argList.
  va_copy(copy, argList);
  const int iRet = pstrFormat ? vswprintf(szBuffer, 64, pstrFormat, argList) : 0;
  va_end(argList);
  // Fits only below the buffer's size: see InnerFormat for the two runtimes' short-buffer results.
  if (iRet >= 0 && iRet < 64) {
    va_end(copy);
    // A null format stores the empty text and returns 0.
    Assign(pstrFormat ? szBuffer : L"", iRet);
    return iRet;
  }
  // Did not fit: keep the first 63 characters of the full output.
  CDuiString full;
  full.InnerFormat(pstrFormat, copy);
  va_end(copy);
  // Returns -1 to mark the text as cut, even though 63 characters are kept.
  Assign(full.m_pstr, full.GetLength() < 63 ? full.GetLength() : 63);
  return -1;
}

}  // namespace Lattice
