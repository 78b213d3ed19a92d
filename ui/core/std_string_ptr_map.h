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

  // Calls fn(key, data) for each entry in GetAt order until it returns true, and returns that
  // entry's key (null when none did). One pass over the table, where a GetAt loop walks it once
  // per index. fn may delete the data but must not change the map.
  template <typename Fn>
  LPCTSTR FindIf(Fn&& fn) const {
    for (int bucket = m_nBuckets; bucket-- > 0;) {
      for (const TITEM* pItem = m_aT[bucket]; pItem != nullptr; pItem = pItem->pNext) {
        if (fn(pItem->Key.GetData(), pItem->Data)) return pItem->Key.GetData();
      }
    }
    return nullptr;
  }
  // For a map whose owner keeps its data as T: deletes every T and empties the map.
  template <typename T>
  void DeleteAll() {
    FindIf([](LPCTSTR, LPVOID pData) {
      delete static_cast<T*>(pData);
      return false;
    });
    RemoveAll();
  }

  static UINT HashKey(LPCTSTR key);

 private:
  void FreeAll();

  TITEM** m_aT;
  int m_nBuckets;
  int m_nCount;
};

}  // namespace Lattice
