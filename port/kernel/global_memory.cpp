// GlobalAlloc and friends: blocks kept in one table, so a handle that was freed (or never made
// here) is refused instead of being followed.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "port/win32.h"

namespace {

struct Block {
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<unsigned char, Free> data;
  SIZE_T size = 0;
  bool moveable = false;
  int locks = 0;
};

std::mutex g_mu;
// Keyed by handle: the block record's address for moveable blocks, the data address for fixed.
std::unordered_map<HGLOBAL, std::unique_ptr<Block>>& Blocks() {
  static auto* blocks = new std::unordered_map<HGLOBAL, std::unique_ptr<Block>>();
  return *blocks;
}

Block* Find(HGLOBAL h) {
  auto it = Blocks().find(h);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  // A zero-sized block still gets an address of its own, so fixed handles stay distinct.
  block->data.reset(static_cast<unsigned char*>(
      (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1)));
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  block->moveable = (flags & GMEM_MOVEABLE) != 0;
  HGLOBAL h = block->moveable ? static_cast<HGLOBAL>(block.get()) : block->data.get();
  std::lock_guard lock(g_mu);
  Blocks().emplace(h, std::move(block));
  return h;
}

LPVOID WINAPI GlobalLock(HGLOBAL h) {
  std::lock_guard lock(g_mu);
  Block* b = Find(h);
  if (!b) return nullptr;
  if (b->moveable) ++b->locks;
  return b->data.get();
}

BOOL WINAPI GlobalUnlock(HGLOBAL h) {
  std::lock_guard lock(g_mu);
  Block* b = Find(h);
  if (!b) return FALSE;
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL h) {
  std::lock_guard lock(g_mu);
  Block* b = Find(h);
  return b ? b->size : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL h) {
  std::unique_ptr<Block> gone;  // freed after the lock is let go
  std::lock_guard lock(g_mu);
  auto it = Blocks().find(h);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return h;
  }
  gone = std::move(it->second);
  Blocks().erase(it);
  return nullptr;
}
