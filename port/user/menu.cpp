// Menus as data: creation, entries by position or command, grey state, destruction. Showing one
// is popup_menu.cpp's work.
#include "port/user/menu.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace port::user {

namespace {

struct Menu {
  // Entries in display order; MF_BYPOSITION positions are indices into this vector.
  std::vector<MenuItem> items;
};

// The table owns every menu until DestroyMenu; a handle is the record's address, checked
// against the table before use so a stale handle fails instead of crashing.
std::mutex g_mu;
// Allocated once and never freed; every access is made while g_mu is held.
std::unordered_map<HMENU, std::unique_ptr<Menu>>& Menus() {
  static auto* menus = new std::unordered_map<HMENU, std::unique_ptr<Menu>>();
  return *menus;
}

// The caller must hold g_mu. A miss sets ERROR_INVALID_MENU_HANDLE.
Menu* Find(HMENU h) {
  auto it = Menus().find(h);
  if (it == Menus().end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// The record's address becomes the handle, and the map's unique_ptr owns the record.
HMENU Create() {
  auto menu = std::make_unique<Menu>();
  HMENU h = reinterpret_cast<HMENU>(menu.get());
  std::lock_guard lock(g_mu);
  Menus().emplace(h, std::move(menu));
  return h;
}

// The entry an MF_BYPOSITION / MF_BYCOMMAND reference names, or -1.
long IndexOf(const Menu& m, UINT item, UINT flags) {
  // By position, an index past the end gives -1. By command, separators are skipped and the first
  // entry with a matching id wins.
  if (flags & MF_BYPOSITION) return item < m.items.size() ? static_cast<long>(item) : -1;
  for (size_t i = 0; i < m.items.size(); ++i) {
    if (!m.items[i].separator() && m.items[i].id == item) return static_cast<long>(i);
  }
  return -1;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCWSTR text) {
  // Separators, null text and integer-resource text all store empty text. MF_BYPOSITION is
  // stripped because it only addresses the call.
  const bool has_text = !(flags & MF_SEPARATOR) && text && !IS_INTRESOURCE(text);
  return MenuItem{flags & ~static_cast<UINT>(MF_BYPOSITION), id, has_text ? text : L""};
}

}  // namespace

// Copies the entries under the lock, so the caller can use them after the lock is released.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* items) {
  std::lock_guard lock(g_mu);
  Menu* m = Find(menu);
  if (!m) return false;
  *items = m->items;
  return true;
}

}  // namespace port::user

using port::user::g_mu;

// Popup menus and menu bars use the same record type.
HMENU WINAPI CreatePopupMenu() { return port::user::Create(); }
HMENU WINAPI CreateMenu() { return port::user::Create(); }

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  if (!m) return FALSE;
  m->items.push_back(port::user::MakeItem(flags, id, text));
  return TRUE;
}

BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  if (!m) return FALSE;
  long at = port::user::IndexOf(*m, position, flags);
  if (at < 0) {
    // By position, a place past the end appends (as -1 does); by command it must exist.
    if (!(flags & MF_BYPOSITION)) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    at = static_cast<long>(m->items.size());
  }
  m->items.insert(m->items.begin() + at, port::user::MakeItem(flags, id, text));
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  if (!m) return FALSE;
  const long at = port::user::IndexOf(*m, position, flags);
  if (at < 0) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  m->items.erase(m->items.begin() + at);
  return TRUE;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  // Failure returns -1 here instead of FALSE, for both a bad handle and a missing entry.
  if (!m) return -1;
  // One flags word both addresses the entry and carries the new state, and only the grey and
  // disabled bits are taken. For example, MF_BYPOSITION|MF_GRAYED on entry 0 greys it and returns
  // its previous bits.
  const long at = port::user::IndexOf(*m, item, enable);
  if (at < 0) return -1;
  UINT& flags = m->items[static_cast<size_t>(at)].flags;
  const UINT state = MF_GRAYED | MF_DISABLED;
  const UINT old = flags & state;
  flags = (flags & ~state) | (enable & state);
  return static_cast<BOOL>(old);
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  if (!m) return static_cast<UINT>(-1);
  const long at = port::user::IndexOf(*m, item, flags);
  if (at < 0) return static_cast<UINT>(-1);
  // Only state bits are reported; -1 means a bad handle or a missing entry.
  return m->items[static_cast<size_t>(at)].flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP);
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) {
    return static_cast<UINT>(-1);
  }
  const auto& item = m->items[static_cast<size_t>(position)];
  // Submenu entries report -1 instead of an id.
  return item.flags & MF_POPUP ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

BOOL WINAPI DestroyMenu(HMENU menu) {
  std::lock_guard lock(g_mu);
  auto it = port::user::Menus().find(menu);
  if (it == port::user::Menus().end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Erasing frees the record through its unique_ptr, so later use of the handle fails the lookup.
  port::user::Menus().erase(it);
  return TRUE;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(g_mu);
  auto* m = port::user::Find(menu);
  // -1 marks an unknown handle.
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Makes no sound and reports success.
BOOL WINAPI MessageBeep(UINT) { return TRUE; }
