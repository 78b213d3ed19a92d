// An in-process clipboard: one store for the process, opened by one thread at a time. It holds
// the GlobalAlloc blocks handed to SetClipboardData and frees them when emptied.
//
// FIXME: text never leaves the process; on X11 the CLIPBOARD selection should be served and read
// here.
#include <map>
#include <mutex>
#include <thread>

#include "port/win32.h"

namespace {

struct ClipboardStore {
  std::mutex mu;
  bool open = false;
  std::thread::id opener;
  HWND open_window = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> formats;  // owned blocks
};

ClipboardStore& Store() {
  static ClipboardStore* store = new ClipboardStore;  // lives for the process
  return *store;
}

bool OpenedHere(const ClipboardStore& store) {
  return store.open && store.opener == std::this_thread::get_id();
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  if (store.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  store.open = true;
  store.opener = std::this_thread::get_id();
  store.open_window = hWndNewOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  if (!OpenedHere(store)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  store.open = false;
  store.open_window = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  if (!OpenedHere(store)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  for (auto& [format, block] : store.formats) GlobalFree(block);
  store.formats.clear();
  store.owner = store.open_window;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  // Delayed rendering (a null handle) is not offered.
  if (!OpenedHere(store) || hMem == nullptr || GlobalSize(hMem) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto it = store.formats.find(uFormat);
  if (it != store.formats.end() && it->second != hMem) GlobalFree(it->second);
  store.formats[uFormat] = hMem;
  return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  if (!OpenedHere(store)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto it = store.formats.find(uFormat);
  return it == store.formats.end() ? nullptr : it->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  return store.formats.count(format) != 0 ? TRUE : FALSE;
}

HWND WINAPI GetClipboardOwner() {
  ClipboardStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mu);
  return store.owner;
}
