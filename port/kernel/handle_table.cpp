#include "port/kernel/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace port {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Handle values grow in steps of 4 like Windows' and are never reused, so a stale handle
  // cannot alias a newer object.
  uintptr_t next = 0x1000;
};

Table& GetTable() {
  static Table* table = new Table;  // never destroyed: detached threads may still close handles
  return *table;
}

}  // namespace

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t key = table.next;
  table.next += 4;
  table.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

bool HandleTable::Remove(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;  // destroyed outside the lock
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.objects.end()) return false;
  doomed = std::move(it->second);
  table.objects.erase(it);
  return true;
}

}  // namespace port

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!port::HandleTable::Remove(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
