// A growable array of fixed-size values copied in by bytes.
#pragma once

#include "port/win32.h"

namespace Lattice {

class CStdValArray {
 public:
  explicit CStdValArray(int iElementSize, int iPreallocSize = 0);
  CStdValArray(const CStdValArray&) = delete;
  CStdValArray& operator=(const CStdValArray&) = delete;
  ~CStdValArray();

  // Sets the count to 0 and keeps the block.
  void Empty();
  bool IsEmpty() const;
  bool Add(LPCVOID pData);
  bool Remove(int iIndex);
  int GetSize() const;
  LPVOID GetData();

  LPVOID GetAt(int iIndex) const;
  LPVOID operator[](int nIndex) const;

 private:
  LPBYTE m_pVoid;
  int m_iElementSize;
  int m_nCount;
  int m_nAllocated;
};

}  // namespace Lattice
