// A growable array of untyped pointers; it never owns what they point to.
#pragma once

#include <map>

#include "port/win32.h"

namespace Lattice {

class CStdPtrArray {
 public:
  explicit CStdPtrArray(int iPreallocSize = 0);
  CStdPtrArray(const CStdPtrArray& src);
  CStdPtrArray& operator=(const CStdPtrArray& src);
  ~CStdPtrArray();

  void Empty();
  void Resize(int iSize);
  bool IsEmpty() const;
  int Find(LPVOID iIndex) const;
  bool Add(LPVOID pData);
  bool SetAt(int iIndex, LPVOID pData);
  bool InsertAt(int iIndex, LPVOID pData);
  bool Remove(int iIndex);
  bool Remove(LPVOID pData);
  int GetSize() const;
  LPVOID* GetData();
  int GetCapacity() const { return m_nAllocated; }

  LPVOID GetAt(int iIndex) const;
  LPVOID operator[](int nIndex) const;

  // With the map on, Find answers from a pointer-to-index map kept current by every change.
  void SetSaveIndexMap(bool bSave);

 private:
  bool Grow();
  void Reindex(int from);

  LPVOID* m_ppVoid;
  int m_nCount;
  int m_nAllocated;
  bool m_bSaveIndexMap;
  std::map<LPVOID, int> m_mIndexMap;
};

}  // namespace Lattice
