// Calls from controls into the paint manager's resource side (DPI object, styles, adopting a
// subtree, language packages). They go through these helpers so controls build whether or not
// that side of the manager is present yet; each helper falls back to what a manager without
// those resources would answer.
// FIXME: call the manager directly once its resource side has landed everywhere.
#pragma once

#include "port/win32.h"

#if __has_include("ui/host/dpi.h")
#include "ui/host/dpi.h"
#endif

namespace Lattice {

class CLangManagerUI;

template <typename Manager>
int ManagerScale(Manager* manager, int value) {
  if constexpr (requires { manager->GetDPIObj()->Scale(value); }) {
    return manager->GetDPIObj()->Scale(value);
  } else {
    return value;  // a manager without a DPI object works at 100 %
  }
}

template <typename Manager>
LPCTSTR ManagerStyle(Manager* manager, LPCTSTR name) {
  if constexpr (requires { manager->GetStyle(name); }) {
    return manager->GetStyle(name);
  } else {
    return nullptr;
  }
}

template <typename Manager, typename Control>
void ManagerInitControls(Manager* manager, Control* control, Control* parent) {
  if constexpr (requires { manager->InitControls(control, parent); }) {
    manager->InitControls(control, parent);
  } else {
    control->SetManager(manager, parent, true);
  }
}

template <typename Manager>
CLangManagerUI* ManagerLang(Manager* manager) {
  if constexpr (requires { manager->GetLangManager(); }) {
    return manager->GetLangManager();
  } else {
    return nullptr;
  }
}

}  // namespace Lattice
