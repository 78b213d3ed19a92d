// GlobalAlloc and friends over a handle table. Windows hands out the block's address for
// GMEM_FIXED; here every block is reached through its handle and GlobalLock, which every caller
// that follows the documentation does anyway, so a stale handle fails instead of crashing.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "port/win32.h"

namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

struct BlockTable {
  std::mutex mu;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;
};

BlockTable& Table() {
  static BlockTable* table = new BlockTable;  // lives for the process
  return *table;
}

Block* FindLocked(BlockTable& table, HGLOBAL handle) {
  auto it = table.blocks.find(handle);
  return it == table.blocks.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  auto block = std::make_unique<Block>();
  // The bytes are always zeroed: GMEM_ZEROINIT only promises what is free here. A zero-byte
  // block still gets one byte so its address is distinct and lockable.
  (void)uFlags;
  block->bytes.resize(dwBytes == 0 ? 1 : dwBytes);
  BlockTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  HGLOBAL handle = static_cast<HGLOBAL>(block.get());
  table.blocks.emplace(handle, std::move(block));
  return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks > 0) --block->locks;
  // Windows: TRUE while the block stays locked, FALSE with NO_ERROR once unlocked.
  SetLastError(NO_ERROR);
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  BlockTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->bytes.size();
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  BlockTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  if (table.blocks.erase(hMem) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;  // failure returns the handle
  }
  return nullptr;
}
