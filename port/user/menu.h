// Menus as data (menu.cpp): a process-wide table of HMENU records. Tracking works on a copy of the
// entries, so a menu destroyed or changed while it is shown does not disturb the popup.
#pragma once

#include <string>
#include <vector>

#include "port/win32.h"

namespace port::user {

struct MenuItem {
  UINT flags = 0;  // MF_* as given, MF_GRAYED / MF_DISABLED as last set
  UINT_PTR id = 0;
  std::wstring text;

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  // Grey or disabled entries, separators and submenus (not supported) cannot be chosen.
  bool selectable() const {
    return !(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP));
  }
};

// The menu's entries; false (ERROR_INVALID_MENU_HANDLE) for a handle that names no menu.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>* items);

}  // namespace port::user
