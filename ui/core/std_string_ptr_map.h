// A chained hash table from text keys to untyped pointers. It owns its entries and their key
// copies, never the data. Found entries move to the front of their chain, so keys looked up
// repeatedly (attribute and style names) stay cheap.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

struct TITEM {
  CDuiString Key;
  LPVOID Data;
  TITEM* pPrev;
  TITEM* pNext;
};

class CStdStringPtrMap {
 public:
  explicit CStdStringPtrMap(int nSize = 83);
  CStdStringPtrMap(const CStdStringPtrMap&) = delete;
  CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;
  ~CStdStringPtrMap();

  void Resize(int nSize = 83);
  LPVOID Find(LPCTSTR key, bool optimize = true) const;
  bool Insert(LPCTSTR key, LPVOID pData);
  LPVOID Set(LPCTSTR key, LPVOID pData);
  bool Remove(LPCTSTR key);
  void RemoveAll();
  int GetSize() const;
  // The key of the i-th entry: buckets from the last to the first, each chain from its front.
  LPCTSTR GetAt(int iIndex) const;
  LPCTSTR operator[](int nIndex) const;

  static UINT HashKey(LPCTSTR key);

 private:
  void FreeAll();

  TITEM** m_aT;
  int m_nBuckets;
  int m_nCount;
};

}  // namespace Lattice
