/*
 * A hash table of m_nBuckets chains of TITEM nodes, each holding its own key copy and a data
 * pointer; HashKey picks the chain. Find, Set and Remove look only in that chain, and Find moves a
 * hit to the front. Insert refuses a key whose data Find returns. RemoveAll and Resize free the
 * nodes but never the data; owners call DeleteAll for that.
 */
#include "ui/core/std_string_ptr_map.h"

#include <cwchar>
#include <new>

namespace Lattice {

UINT CStdStringPtrMap::HashKey(LPCTSTR key) {
  UINT i = 0;
  // Walks from the last character to the first, computing i * 33 + character, wrapping modulo
  // 2^32; for "ab" that is 98, then 98 * 33 + 97 = 3331.
  for (size_t len = wcslen(key); len-- > 0;) i = (i << 5) + i + static_cast<UINT>(key[len]);
  return i;
}

CStdStringPtrMap::CStdStringPtrMap(int nSize) : m_aT(nullptr), m_nBuckets(0), m_nCount(0) {
  // At least 16 buckets are made; if allocation fails there are 0 buckets, and every call then
  // finds nothing and inserts nothing.
  if (nSize < 16) nSize = 16;
  m_aT = new (std::nothrow) TITEM*[nSize]();
  if (m_aT != nullptr) m_nBuckets = nSize;
}

CStdStringPtrMap::~CStdStringPtrMap() {
  FreeAll();
  delete[] m_aT;
}

void CStdStringPtrMap::FreeAll() {
  for (int i = 0; i < m_nBuckets; ++i) {
    TITEM* pItem = m_aT[i];
    while (pItem != nullptr) {
      TITEM* pKill = pItem;
      pItem = pItem->pNext;
      delete pKill;
    }
    m_aT[i] = nullptr;
  }
  m_nCount = 0;
}

// The nodes are freed and a fresh bucket array of the same size is made.
void CStdStringPtrMap::RemoveAll() { Resize(m_nBuckets); }

void CStdStringPtrMap::Resize(int nSize) {
  FreeAll();
  delete[] m_aT;
  m_aT = nullptr;
  m_nBuckets = 0;
  // Resize(0) leaves a map that refuses every insert.
  if (nSize <= 0) return;
  m_aT = new (std::nothrow) TITEM*[nSize]();
  if (m_aT != nullptr) m_nBuckets = nSize;
}

LPVOID CStdStringPtrMap::Find(LPCTSTR key, bool optimize) const {
  if (m_nBuckets == 0 || m_nCount == 0 || key == nullptr) return nullptr;
  const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
  for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
    if (pItem->Key == key) {
      // Find is const but still relinks the chain through the bucket array; a hit that is not the
      // head always has a pPrev.
      if (optimize && pItem != m_aT[slot]) {
        // Move to the front of the chain.
        pItem->pPrev->pNext = pItem->pNext;
        if (pItem->pNext) pItem->pNext->pPrev = pItem->pPrev;
        pItem->pPrev = nullptr;
        pItem->pNext = m_aT[slot];
        m_aT[slot]->pPrev = pItem;
        m_aT[slot] = pItem;
      }
      return pItem->Data;
    }
  }
  return nullptr;
}

bool CStdStringPtrMap::Insert(LPCTSTR key, LPVOID pData) {
  if (m_nBuckets == 0 || key == nullptr) return false;
  if (Find(key) != nullptr) return false;
  TITEM* pItem = new (std::nothrow) TITEM;
  if (pItem == nullptr) return false;
  const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
  pItem->Key = key;
  pItem->Data = pData;
  pItem->pPrev = nullptr;
  // The new node becomes the head of its chain.
  pItem->pNext = m_aT[slot];
  if (pItem->pNext) pItem->pNext->pPrev = pItem;
  m_aT[slot] = pItem;
  m_nCount++;
  return true;
}

// An existing key gets the new data and the old pointer is returned for the caller to free; with
// no buckets or a null key, pData itself comes back, still the caller's.
LPVOID CStdStringPtrMap::Set(LPCTSTR key, LPVOID pData) {
  if (m_nBuckets == 0 || key == nullptr) return pData;
  if (m_nCount > 0) {
    const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
    for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
      if (pItem->Key == key) {
        LPVOID pOldData = pItem->Data;
        pItem->Data = pData;
        return pOldData;
      }
    }
  }
  Insert(key, pData);
  return nullptr;
}

bool CStdStringPtrMap::Remove(LPCTSTR key) {
  if (m_nBuckets == 0 || m_nCount == 0 || key == nullptr) return false;
  const UINT slot = HashKey(key) % static_cast<UINT>(m_nBuckets);
  for (TITEM* pItem = m_aT[slot]; pItem != nullptr; pItem = pItem->pNext) {
    if (pItem->Key == key) {
      if (pItem->pPrev) {
        pItem->pPrev->pNext = pItem->pNext;
      } else {
        m_aT[slot] = pItem->pNext;
      }
      if (pItem->pNext) pItem->pNext->pPrev = pItem->pPrev;
      delete pItem;
      m_nCount--;
      return true;
    }
  }
  return false;
}

int CStdStringPtrMap::GetSize() const { return m_nCount; }

// Each call counts from the first entry, so the cost grows with the index; FindIf visits every
// entry in one pass.
LPCTSTR CStdStringPtrMap::GetAt(int iIndex) const {
  if (m_nBuckets == 0 || iIndex < 0 || iIndex >= m_nCount) return nullptr;
  int pos = 0;
  // Buckets are walked from the last to the first, each chain from its head.
  for (int len = m_nBuckets; len-- > 0;) {
    for (TITEM* pItem = m_aT[len]; pItem != nullptr; pItem = pItem->pNext) {
      if (pos++ == iIndex) return pItem->Key.GetData();
    }
  }
  return nullptr;
}

LPCTSTR CStdStringPtrMap::operator[](int nIndex) const { return GetAt(nIndex); }

}  // namespace Lattice
