// The framework's wide string: texts of up to 62 characters live in an inline buffer, longer ones
// on the heap. The length is not stored; it is counted on demand.
#pragma once

#include <cstdarg>

#include "port/win32.h"

namespace Lattice {

class CDuiString {
 public:
  enum { MAX_LOCAL_STRING_LEN = 63 };

  CDuiString();
  CDuiString(TCHAR ch);
  CDuiString(const CDuiString& src);
  CDuiString(LPCTSTR lpsz, int nLen = -1);
  ~CDuiString();

  void Empty();
  int GetLength() const;
  bool IsEmpty() const;
  TCHAR GetAt(int nIndex) const;
  void Append(LPCTSTR pstr);
  void Assign(LPCTSTR pstr, int nLength = -1);
  LPCTSTR GetData() const;

  void SetAt(int nIndex, TCHAR ch);
  operator LPCTSTR() const;

  TCHAR operator[](int nIndex) const;
  const CDuiString& operator=(const CDuiString& src);
  const CDuiString& operator=(const TCHAR ch);
  const CDuiString& operator=(LPCTSTR pstr);
  const CDuiString& operator=(LPCSTR lpStr);
  CDuiString operator+(const CDuiString& src) const;
  CDuiString operator+(LPCTSTR pstr) const;
  const CDuiString& operator+=(const CDuiString& src);
  const CDuiString& operator+=(LPCTSTR pstr);
  const CDuiString& operator+=(const TCHAR ch);
  const CDuiString& operator+=(LPCSTR lpStr);

  bool operator==(LPCTSTR str) const;
  bool operator!=(LPCTSTR str) const;
  // Exact matches for two strings, so C++20's reversed comparisons have one best candidate.
  bool operator==(const CDuiString& str) const { return *this == str.GetData(); }
  bool operator!=(const CDuiString& str) const { return *this != str.GetData(); }
  bool operator<=(LPCTSTR str) const;
  bool operator<(LPCTSTR str) const;
  bool operator>=(LPCTSTR str) const;
  bool operator>(LPCTSTR str) const;

  int Compare(LPCTSTR pstr) const;
  int CompareNoCase(LPCTSTR pstr) const;

  void MakeUpper();
  void MakeLower();

  CDuiString Left(int nLength) const;
  CDuiString Mid(int iPos, int nLength = -1) const;
  CDuiString Right(int nLength) const;

  int Find(TCHAR ch, int iPos = 0) const;
  int Find(LPCTSTR pstr, int iPos = 0) const;
  int ReverseFind(TCHAR ch) const;
  int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

  int Format(LPCTSTR pstrFormat, ...);
  int SmallFormat(LPCTSTR pstrFormat, ...);
  int InnerFormat(LPCTSTR pstrFormat, va_list argList);

  // True when the text lives in the inline buffer (no heap block).
  bool IsInline() const { return m_pstr == m_szBuffer; }

 private:
  void FreeHeap();

  LPTSTR m_pstr;
  TCHAR m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};

}  // namespace Lattice
