/*
 * A pointer array in a malloc'd block, with an optional pointer-to-index map kept in step with
 * every change so Find can skip its scan. Add and InsertAt raise the count first and let Grow
 * extend the block; Remove shifts the tail down. When the map is on, both re-index the shifted
 * slots. Copies take only the pointers and start with the map off.
 */
#include "ui/core/std_ptr_array.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Lattice {

CStdPtrArray::CStdPtrArray(int iPreallocSize)
    : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0), m_bSaveIndexMap(false) {
  if (iPreallocSize > 0) {
    // calloc gives null slots; if it fails, the array is simply empty with no capacity.
    m_ppVoid = static_cast<LPVOID*>(calloc(iPreallocSize, sizeof(LPVOID)));
    if (m_ppVoid != nullptr) m_nAllocated = iPreallocSize;
  }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& src)
    : m_ppVoid(nullptr), m_nCount(0), m_nAllocated(0), m_bSaveIndexMap(false) {
  for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
}

CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src) {
  if (this != &src) {
    Empty();
    for (int i = 0; i < src.GetSize(); i++) Add(src.GetAt(i));
  }
  return *this;
}

CStdPtrArray::~CStdPtrArray() { free(m_ppVoid); }

void CStdPtrArray::Empty() {
  free(m_ppVoid);
  m_ppVoid = nullptr;
  m_nCount = m_nAllocated = 0;
  m_mIndexMap.clear();
}

void CStdPtrArray::Resize(int iSize) {
  // Contents and the map are discarded; the iSize new slots are all null and all counted.
  Empty();
  if (iSize <= 0) return;
  m_ppVoid = static_cast<LPVOID*>(calloc(iSize, sizeof(LPVOID)));
  if (m_ppVoid == nullptr) return;
  m_nAllocated = iSize;
  m_nCount = iSize;
}

bool CStdPtrArray::IsEmpty() const { return m_nCount == 0; }

// Called after the count was raised: when it reaches the capacity the block doubles (11 at first),
// so one slot always stays spare.
bool CStdPtrArray::Grow() {
  if (m_nCount < m_nAllocated) return true;
  // Doubling past INT_MAX / 2 would overflow int; capacities go 11, 22, 44 and so on.
  if (m_nAllocated > INT_MAX / 2) return false;
  const int nAllocated = m_nAllocated == 0 ? 11 : m_nAllocated * 2;
  // On failure realloc keeps the old block, so the array is intact and the caller undoes the
  // count.
  auto* ppVoid = static_cast<LPVOID*>(realloc(m_ppVoid, nAllocated * sizeof(LPVOID)));
  if (ppVoid == nullptr) return false;
  m_nAllocated = nAllocated;
  m_ppVoid = ppVoid;
  return true;
}

void CStdPtrArray::Reindex(int from) {
  if (!m_bSaveIndexMap) return;
  // A pointer stored twice ends up with the later index.
  for (int i = from; i < m_nCount; ++i) m_mIndexMap[m_ppVoid[i]] = i;
}

bool CStdPtrArray::Add(LPVOID pData) {
  // The count is raised first so Grow sees the size needed; it is undone if growing fails.
  ++m_nCount;
  if (!Grow()) {
    --m_nCount;
    return false;
  }
  m_ppVoid[m_nCount - 1] = pData;
  if (m_bSaveIndexMap) m_mIndexMap[pData] = m_nCount - 1;
  return true;
}

bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData) {
  if (iIndex == m_nCount) return Add(pData);
  if (iIndex < 0 || iIndex > m_nCount) return false;
  ++m_nCount;
  if (!Grow()) {
    --m_nCount;
    return false;
  }
  // For example, with count raised from 3 to 4, inserting at 1 moves the 2 slots at indexes 1 and
  // 2 up by one.
  memmove(&m_ppVoid[iIndex + 1], &m_ppVoid[iIndex], (m_nCount - iIndex - 1) * sizeof(LPVOID));
  m_ppVoid[iIndex] = pData;
  Reindex(iIndex);
  return true;
}

bool CStdPtrArray::SetAt(int iIndex, LPVOID pData) {
  if (iIndex < 0 || iIndex >= m_nCount) return false;
  if (m_bSaveIndexMap) {
    auto it = m_mIndexMap.find(m_ppVoid[iIndex]);
    // The entry is erased only when it points at this slot, so a copy of the pointer stored
    // elsewhere keeps its index.
    if (it != m_mIndexMap.end() && it->second == iIndex) m_mIndexMap.erase(it);
    m_mIndexMap[pData] = iIndex;
  }
  m_ppVoid[iIndex] = pData;
  return true;
}

bool CStdPtrArray::Remove(int iIndex) {
  if (iIndex < 0 || iIndex >= m_nCount) return false;
  if (m_bSaveIndexMap) {
    auto it = m_mIndexMap.find(m_ppVoid[iIndex]);
    if (it != m_mIndexMap.end() && it->second == iIndex) m_mIndexMap.erase(it);
  }
  // For example, removing index 2 of 5 leaves count 4 and moves old slots 3 and 4 down; removing
  // the last slot moves nothing.
  if (iIndex < --m_nCount) {
    memmove(m_ppVoid + iIndex, m_ppVoid + iIndex + 1, (m_nCount - iIndex) * sizeof(LPVOID));
  }
  Reindex(iIndex);
  return true;
}

bool CStdPtrArray::Remove(LPVOID pData) {
  const int iIndex = Find(pData);
  return iIndex >= 0 && Remove(iIndex);
}

// With the map on, a pointer missing from the map is answered -1 without any scan.
int CStdPtrArray::Find(LPVOID pData) const {
  if (m_bSaveIndexMap) {
    auto it = m_mIndexMap.find(pData);
    if (it == m_mIndexMap.end()) return -1;
    // A pointer stored twice shares one map slot; when that slot went stale, scan.
    if (it->second < m_nCount && m_ppVoid[it->second] == pData) return it->second;
  }
  for (int i = 0; i < m_nCount; i++) {
    if (m_ppVoid[i] == pData) return i;
  }
  return -1;
}

// Switching on builds the map from the current contents; switching off just empties it.
void CStdPtrArray::SetSaveIndexMap(bool bSave) {
  m_bSaveIndexMap = bSave;
  m_mIndexMap.clear();
  Reindex(0);
}

int CStdPtrArray::GetSize() const { return m_nCount; }

LPVOID* CStdPtrArray::GetData() { return m_ppVoid; }

LPVOID CStdPtrArray::GetAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_nCount) return nullptr;
  return m_ppVoid[iIndex];
}

// Unlike GetAt there is no range check, so nIndex must lie in [0, GetSize()).
LPVOID CStdPtrArray::operator[](int iIndex) const { return m_ppVoid[iIndex]; }

}  // namespace Lattice
