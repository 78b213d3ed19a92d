/*
 * Holds fixed-size elements in one malloc'd block, copying each one in by bytes. Add appends and
 * doubles the block when it fills, Remove shifts the tail down, and Empty resets only the count.
 * Pointers from GetAt, operator[] and GetData go stale when Add reallocates the block.
 */
#include "ui/core/std_val_array.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Lattice {

CStdValArray::CStdValArray(int iElementSize, int iPreallocSize)
    : m_pVoid(nullptr), m_iElementSize(iElementSize > 0 ? iElementSize : 1), m_nCount(0),
      m_nAllocated(0) {
  // Preallocation is skipped when the byte count would pass INT_MAX, and a failed malloc leaves
  // the capacity at 0.
  if (iPreallocSize > 0 && iPreallocSize <= INT_MAX / m_iElementSize) {
    m_pVoid = static_cast<LPBYTE>(malloc(static_cast<size_t>(iPreallocSize) * m_iElementSize));
    if (m_pVoid != nullptr) m_nAllocated = iPreallocSize;
  }
}

CStdValArray::~CStdValArray() { free(m_pVoid); }

void CStdValArray::Empty() { m_nCount = 0; }

bool CStdValArray::IsEmpty() const { return m_nCount == 0; }

bool CStdValArray::Add(LPCVOID pData) {
  // Grows when the new count reaches capacity: from empty, the first Add allocates 11 slots and
  // the 11th Add grows them to 22. If growth fails, the count is rolled back.
  if (++m_nCount >= m_nAllocated) {
    const int nAllocated = m_nAllocated == 0 ? 11 : m_nAllocated * 2;
    if (m_nAllocated > INT_MAX / 2 || nAllocated > INT_MAX / m_iElementSize) {
      --m_nCount;
      return false;
    }
    auto* pVoid = static_cast<LPBYTE>(
        realloc(m_pVoid, static_cast<size_t>(nAllocated) * m_iElementSize));
    if (pVoid == nullptr) {
      --m_nCount;
      return false;
    }
    m_nAllocated = nAllocated;
    m_pVoid = pVoid;
  }
  memcpy(m_pVoid + static_cast<size_t>(m_nCount - 1) * m_iElementSize, pData, m_iElementSize);
  return true;
}

bool CStdValArray::Remove(int iIndex) {
  if (iIndex < 0 || iIndex >= m_nCount) return false;
  // Example: with count 5, removing index 1 makes the count 4 and moves elements 2..4 down to
  // 1..3.
  if (iIndex < --m_nCount) {
    memmove(m_pVoid + static_cast<size_t>(iIndex) * m_iElementSize,
            m_pVoid + static_cast<size_t>(iIndex + 1) * m_iElementSize,
            static_cast<size_t>(m_nCount - iIndex) * m_iElementSize);
  }
  return true;
}

int CStdValArray::GetSize() const { return m_nCount; }

LPVOID CStdValArray::GetData() { return m_pVoid; }

LPVOID CStdValArray::GetAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_nCount) return nullptr;
  return m_pVoid + static_cast<size_t>(iIndex) * m_iElementSize;
}

LPVOID CStdValArray::operator[](int iIndex) const {
  // No range check, unlike GetAt.
  return m_pVoid + static_cast<size_t>(iIndex) * m_iElementSize;
}

}  // namespace Lattice
