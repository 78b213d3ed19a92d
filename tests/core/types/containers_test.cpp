#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/core/std_ptr_array.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/core/std_val_array.h"

using namespace Lattice;

namespace {

LPVOID P(intptr_t v) { return reinterpret_cast<LPVOID>(v); }

TEST(PtrArray, GrowthKeepsOneSpareSlot) {
  CStdPtrArray a;
  EXPECT_EQ(a.GetCapacity(), 0);
  a.Add(P(1));
  EXPECT_EQ(a.GetCapacity(), 11);
  for (int i = 2; i <= 11; ++i) a.Add(P(i));
  EXPECT_EQ(a.GetCapacity(), 22);
  EXPECT_EQ(a.GetSize(), 11);
  EXPECT_EQ(a.GetAt(11), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);
}

// The same sequence of edits with and without the index map gives the same answers.
TEST(PtrArray, EditsWithAndWithoutIndexMap) {
  for (bool map : {false, true}) {
    SCOPED_TRACE(map);
    CStdPtrArray a;
    a.SetSaveIndexMap(map);
    for (int i = 1; i <= 5; ++i) a.Add(P(i));  // 1 2 3 4 5
    EXPECT_TRUE(a.InsertAt(0, P(9)));           // 9 1 2 3 4 5
    EXPECT_FALSE(a.InsertAt(7, P(8)));
    EXPECT_FALSE(a.InsertAt(-1, P(8)));
    EXPECT_TRUE(a.InsertAt(6, P(6)));  // at the end
    EXPECT_TRUE(a.Remove(2));          // 9 1 3 4 5 6
    EXPECT_TRUE(a.Remove(P(4)));       // 9 1 3 5 6
    EXPECT_FALSE(a.Remove(P(42)));
    EXPECT_TRUE(a.SetAt(1, P(7)));  // 9 7 3 5 6
    const intptr_t want[] = {9, 7, 3, 5, 6};
    ASSERT_EQ(a.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(a[i], P(want[i]));
      EXPECT_EQ(a.Find(P(want[i])), i);
    }
    EXPECT_EQ(a.Find(P(1)), -1);
    EXPECT_EQ(a.Find(P(2)), -1);
    CStdPtrArray copy(a);
    EXPECT_EQ(copy.GetSize(), 5);
    EXPECT_EQ(copy[4], P(6));
  }
}

TEST(PtrArray, ResizeAndEmpty) {
  CStdPtrArray a(4);
  a.Add(P(1));
  a.Resize(3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetCapacity(), 3);
  EXPECT_EQ(a[0], nullptr);
  a.Add(P(2));  // count reaches past the capacity
  EXPECT_EQ(a.GetCapacity(), 6);
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetCapacity(), 0);
}

TEST(ValArray, CopiesValuesAndKeepsBlockOnEmpty) {
  struct V {
    int a;
    double b;
  };
  CStdValArray a(sizeof(V));
  for (int i = 0; i < 30; ++i) {
    const V v{i, i * 0.5};
    ASSERT_TRUE(a.Add(&v));
  }
  EXPECT_TRUE(a.Remove(0));
  EXPECT_FALSE(a.Remove(29));
  EXPECT_EQ(a.GetSize(), 29);
  EXPECT_EQ(static_cast<V*>(a.GetAt(0))->a, 1);
  EXPECT_EQ(static_cast<V*>(a.GetAt(28))->b, 14.5);
  EXPECT_EQ(a.GetAt(29), nullptr);
  LPVOID block = a.GetData();
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), block);
}

TEST(StringPtrMap, InsertSetFindRemove) {
  CStdStringPtrMap m(5);  // raised to 16
  EXPECT_EQ(m.Find(L"a"), nullptr);
  EXPECT_TRUE(m.Insert(L"a", P(1)));
  EXPECT_FALSE(m.Insert(L"a", P(2)));
  EXPECT_EQ(m.Find(L"a"), P(1));
  EXPECT_EQ(m.Set(L"a", P(3)), P(1));
  EXPECT_EQ(m.Set(L"b", P(4)), nullptr);
  EXPECT_EQ(m.GetSize(), 2);
  // Presence is judged by the data: a key stored with null data can be inserted again.
  EXPECT_TRUE(m.Insert(L"n", nullptr));
  EXPECT_TRUE(m.Insert(L"n", P(5)));
  EXPECT_EQ(m.GetSize(), 4);
  EXPECT_TRUE(m.Remove(L"a"));
  EXPECT_FALSE(m.Remove(L"a"));
  EXPECT_EQ(m.Find(L"a"), nullptr);
  EXPECT_EQ(m.Find(L"B"), nullptr);  // ordinal keys
  m.RemoveAll();
  EXPECT_EQ(m.GetSize(), 0);
  EXPECT_TRUE(m.Insert(L"a", P(1)));
  m.Resize(0);
  EXPECT_FALSE(m.Insert(L"a", P(1)));
  EXPECT_EQ(m.Set(L"a", P(7)), P(7));
}

TEST(StringPtrMap, HashAndIterationOrder) {
  // h = h * 33 + c from the last character to the first.
  EXPECT_EQ(CStdStringPtrMap::HashKey(L"ab"), 98u * 33u + 97u);
  EXPECT_EQ(CStdStringPtrMap::HashKey(L""), 0u);
  CStdStringPtrMap m(16);
  // "a" (97 % 16 = 1), "b" (2), "q" (113 % 16 = 1): buckets from last to first, chains from front.
  m.Insert(L"a", P(1));
  m.Insert(L"b", P(2));
  m.Insert(L"q", P(3));
  ASSERT_EQ(m.GetSize(), 3);
  EXPECT_STREQ(m.GetAt(0), L"b");
  EXPECT_STREQ(m.GetAt(1), L"q");
  EXPECT_STREQ(m.GetAt(2), L"a");
  EXPECT_EQ(m.GetAt(3), nullptr);
  // FindIf walks the same order and stops at the first entry it accepts.
  std::wstring visited;
  EXPECT_STREQ(m.FindIf([&](LPCTSTR key, LPVOID data) {
    visited += key;
    return data == P(3);
  }),
               L"q");
  EXPECT_EQ(visited, L"bq");
  // A lookup moves the found entry to the front of its chain.
  EXPECT_EQ(m.Find(L"a"), P(1));
  EXPECT_STREQ(m.GetAt(1), L"a");
  EXPECT_EQ(m.Find(L"q", false), P(3));
  EXPECT_STREQ(m.GetAt(1), L"a");
  EXPECT_TRUE(m.Remove(L"a"));  // front of a two-entry chain
  EXPECT_STREQ(m.GetAt(1), L"q");
}

TEST(StringPtrMap, ManyKeysSurviveChainEdits) {
  CStdStringPtrMap m(16);
  std::set<std::wstring> keys;
  for (int i = 0; i < 500; ++i) {
    const std::wstring k = L"key" + std::to_wstring(i * 7919 % 1000);
    keys.insert(k);
    m.Set(k.c_str(), P(i + 1));
  }
  EXPECT_EQ(m.GetSize(), static_cast<int>(keys.size()));
  int n = 0;
  for (const auto& k : keys) {
    if (n++ % 2) {
      EXPECT_TRUE(m.Remove(k.c_str()));
    }
  }
  std::set<std::wstring> seen;
  for (int i = 0; i < m.GetSize(); ++i) seen.insert(m.GetAt(i));
  EXPECT_EQ(seen.size(), static_cast<size_t>(m.GetSize()));
  for (const auto& k : seen) EXPECT_NE(m.Find(k.c_str()), nullptr);
}

}  // namespace
