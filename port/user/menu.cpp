// Popup menus as data. Nothing is shown: TrackPopupMenu returns at once with no command chosen.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "port/win32.h"

namespace {

struct Menu {
  struct Item {
    UINT flags;
    UINT_PTR id;
    std::wstring text;
  };
  std::vector<Item> items;
};

std::mutex g_mu;
std::unordered_set<Menu*>& Menus() {
  static auto* menus = new std::unordered_set<Menu*>();
  return *menus;
}

Menu* Find(HMENU h) {
  auto* m = reinterpret_cast<Menu*>(h);
  return Menus().count(m) ? m : nullptr;
}

HMENU Create() {
  auto* m = new Menu();
  std::lock_guard lock(g_mu);
  Menus().insert(m);
  return reinterpret_cast<HMENU>(m);
}

}  // namespace

HMENU WINAPI CreatePopupMenu() { return Create(); }
HMENU WINAPI CreateMenu() { return Create(); }

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  std::lock_guard lock(g_mu);
  Menu* m = Find(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool has_text = !(flags & MF_SEPARATOR) && text && !IS_INTRESOURCE(text);
  m->items.push_back(Menu::Item{flags, id, has_text ? text : L""});
  return TRUE;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lock(g_mu);
  Menu* m = Find(menu);
  if (!m) return -1;
  Menu::Item* target = nullptr;
  if (enable & MF_BYPOSITION) {
    if (item < m->items.size()) target = &m->items[item];
  } else {
    for (auto& i : m->items) {
      if (i.id == item) target = &i;
    }
  }
  if (!target) return -1;
  UINT old = target->flags & (MF_GRAYED | MF_DISABLED);
  target->flags = (target->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT, int, int, int, HWND, const RECT*) {
  std::lock_guard lock(g_mu);
  return Find(menu) ? 0 : FALSE;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
  std::lock_guard lock(g_mu);
  Menu* m = Find(menu);
  if (!m) return FALSE;
  Menus().erase(m);
  delete m;
  return TRUE;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(g_mu);
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }
