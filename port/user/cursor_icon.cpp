// Cursors and icons.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::WindowManager;

namespace {

// Standard cursors are static records; their address is the handle.
struct CursorRecord {
  // The numeric id for this cursor. LoadCursorW matches requested resource ids against it, and
  // SetCursor passes it to the backend.
  int id;
};
// The records live for the whole program, so a returned handle never dangles and never needs
// freeing. This is why DestroyCursor only reports success.
CursorRecord g_cursors[] = {
    {32512}, {32513}, {32514}, {32515}, {32516}, {32640}, {32641}, {32642},
    {32643}, {32644}, {32645}, {32646}, {32648}, {32649}, {32650}, {32651}};

// Maps a handle back to its id by comparing it with each record's address. A handle that does not
// point into the table gives 0.
int CursorId(HCURSOR c) {
  for (auto& rec : g_cursors) {
    if (reinterpret_cast<HCURSOR>(&rec) == c) return rec.id;
  }
  return 0;
}

// An icon: the image data of the resource (drawn by nobody yet) and its size.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<BYTE> data;
  // Stock icons are shared. DestroyIcon reports success for them but leaves them registered and
  // alive.
  bool stock = false;
};
std::mutex g_icon_mu;
// The set of live icons, guarded by g_icon_mu. It is allocated once and never freed. Handles are
// looked up here before being dereferenced, so an unknown handle fails instead of being read.
std::unordered_set<Icon*>& Icons() {
  static auto* icons = new std::unordered_set<Icon*>();
  return *icons;
}

// Allocates the icon and registers it under the lock, then returns its address as the handle. A
// non-stock icon stays alive until DestroyIcon removes it.
HICON NewIcon(int w, int h, std::vector<BYTE> data, bool stock) {
  auto* icon = new Icon{w, h, std::move(data), stock};
  std::lock_guard lock(g_icon_mu);
  Icons().insert(icon);
  return reinterpret_cast<HICON>(icon);
}

}  // namespace

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Only system cursors are found: no instance and an integer id that is in the table. Named
  // cursors, program cursor resources and unknown ids all get the not-found error.
  if (!instance && IS_INTRESOURCE(name)) {
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    for (auto& rec : g_cursors) {
      if (rec.id == id) return reinterpret_cast<HCURSOR>(&rec);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  auto& wm = WindowManager::Get();
  HCURSOR old;
  HWND over;
  {
    std::lock_guard lock(wm.mu);
    old = wm.cursor;
    wm.cursor = cursor;
    // The backend shows the shape on the capture window's root while capture is set, and otherwise
    // on the root under the pointer.
    over = wm.capture ? wm.Root(wm.capture) : wm.Root(wm.mouse_window);
  }
  // The backend is told only when the handle actually changes. A null cursor sends id 0. A
  // non-null handle outside the table, such as an icon handle, is shown as id 32512.
  if (old != cursor) {
    int id = cursor ? CursorId(cursor) : 0;
    if (cursor && !id) id = 32512;
    std::lock_guard lock(wm.backend_mu);
    wm.Backend().SetCursor(over, id);
  }
  return old;
}

HCURSOR WINAPI GetCursor() {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  return wm.cursor;
}

int WINAPI ShowCursor(BOOL show) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  // A signed counter with no clamping. Each TRUE adds one and each FALSE subtracts one, and the
  // new count is returned, so it can go below zero.
  wm.cursor_shown += show ? 1 : -1;
  return wm.cursor_shown;
}

BOOL WINAPI DestroyCursor(HCURSOR) { return TRUE; }

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT) {
  if (type == IMAGE_CURSOR) return LoadCursorW(instance, name);
  if (type != IMAGE_ICON) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Zero takes the system icon size; the resource's own size is not read.
  if (!cx) cx = GetSystemMetrics(SM_CXICON);
  if (!cy) cy = GetSystemMetrics(SM_CYICON);
  // With no instance, one shared stock icon is made on first use. Every integer-id request returns
  // that same handle, while a string name returns null without setting an error.
  if (!instance) {
    // The system icons.
    static HICON app = NewIcon(32, 32, {}, true);
    return IS_INTRESOURCE(name) ? app : nullptr;
  }
  // The program's icon group resource (RT_GROUP_ICON, else RT_ICON).
  HRSRC res = FindResourceW(instance, name, MAKEINTRESOURCEW(14));
  if (!res) res = FindResourceW(instance, name, MAKEINTRESOURCEW(3));
  if (!res) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HGLOBAL mem = LoadResource(instance, res);
  DWORD size = SizeofResource(instance, res);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(mem));
  std::vector<BYTE> data;
  // Empty or unlockable resource data leaves the vector empty, and the icon is still created.
  if (bytes && size) data.assign(bytes, bytes + size);
  // Each call makes a fresh, non-stock icon even when LR_SHARED is passed, so every such handle is
  // freed by DestroyIcon.
  return NewIcon(cx, cy, std::move(data), false);
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

BOOL WINAPI DestroyIcon(HICON icon) {
  auto* p = reinterpret_cast<Icon*>(icon);
  std::lock_guard lock(g_icon_mu);
  auto it = Icons().find(p);
  if (it == Icons().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (p->stock) return TRUE;
  Icons().erase(it);
  delete p;
  return TRUE;
}

BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info) {
  std::lock_guard lock(g_icon_mu);
  auto* p = reinterpret_cast<Icon*>(icon);
  // The handle is validated under the lock before it is read. The hotspot is the icon's centre,
  // e.g. 32x32 gives (16, 16), and no bitmaps are returned.
  if (!info || !Icons().count(p)) return FALSE;
  *info = ICONINFO{TRUE, static_cast<DWORD>(p->width / 2), static_cast<DWORD>(p->height / 2), nullptr, nullptr};
  return TRUE;
}
