// A headless popup window whose messages go through its paint manager first, as the frame window
// does; shared by tests and benchmarks (no test framework needed).
#pragma once

#include "ui/host/paint_manager.h"
#include "ui/host/window.h"

namespace Lattice::test {

class HostWnd : public CWindowWnd {
 public:
  ~HostWnd() {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return L"LatticeHostWindow"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) pm.Init(m_hWnd);
    LRESULT lRes = 0;
    if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  CPaintManagerUI pm;
};

}  // namespace Lattice::test
