// How an accessibility layer follows the windows' control trees without the host depending on
// it. One process-wide hook (CPaintManagerUI::SetAccessibleHook), called on the window thread.
#pragma once

namespace Lattice {

class CPaintManagerUI;

class IAccessibleHookUI {
 public:
  // The manager got its window (Init).
  virtual void OnWindowAttached(CPaintManagerUI* pManager) = 0;
  // The manager is going; its tree is still whole.
  virtual void OnWindowDetached(CPaintManagerUI* pManager) = 0;
  // Something a reader may announce could have changed: the window was painted (a page, a value,
  // a text or a state changed on screen) or the focus moved.
  virtual void OnTreeChanged(CPaintManagerUI* pManager) = 0;

 protected:
  ~IAccessibleHookUI() = default;
};

}  // namespace Lattice
