/*
 * Keeps every GDI object in one process-wide map from handle to shared object, guarded by a single
 * mutex. Insert hands out the key as the handle, and Find, Get and the stock calls look it up.
 * Remove drops only the table's share, so an object still held elsewhere lives on.
 */
#include "port/gdi/gdi_object.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace port::gdi {
namespace {

struct Entry {
  std::shared_ptr<GdiObject> object;
  // Set by Insert or MarkStock; Remove leaves such entries in place and LiveCount skips them.
  bool stock = false;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Entry> entries;
  // Handles are never reused, so a stale handle cannot reach a newer object.
  uintptr_t next = 0x10000;
};

Table& TheTable() {
  static Table* table = new Table;  // lives to the end of the process: handles outlive statics
  return *table;
}

}  // namespace

HGDIOBJ GdiObjects::Insert(std::shared_ptr<GdiObject> object, bool stock) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  const uintptr_t key = table.next;
  // Keys step by 4 from 0x10000, so the first three handles are 0x10000, 0x10004 and 0x10008, none
  // of them null.
  table.next += 4;
  table.entries.emplace(key, Entry{std::move(object), stock});
  return reinterpret_cast<HGDIOBJ>(key);
}

std::shared_ptr<GdiObject> GdiObjects::Find(HGDIOBJ handle) {
  // A null handle finds nothing without taking the lock.
  if (handle == nullptr) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.entries.end() ? nullptr : it->second.object;
}

bool GdiObjects::IsStock(HGDIOBJ handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  return it != table.entries.end() && it->second.stock;
}

void GdiObjects::MarkStock(HGDIOBJ handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  // An unknown handle is ignored.
  if (it != table.entries.end()) it->second.stock = true;
}

bool GdiObjects::Remove(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> dying;  // destroyed outside the lock: it may release other handles
  Table& table = TheTable();
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.entries.end()) return false;
    // A stock handle reports success but stays in the table.
    if (it->second.stock) return true;
    dying = std::move(it->second.object);
    table.entries.erase(it);
  }
  return true;
}

size_t GdiObjects::LiveCount() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  size_t count = 0;
  for (const auto& [key, entry] : table.entries) count += !entry.stock;
  return count;
}

}  // namespace port::gdi
