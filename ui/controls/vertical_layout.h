// Stacks its children from top to bottom: fixed, percentage and stretching heights, limits,
// per-child padding, spacing, inset and alignment, all in integer arithmetic.
#pragma once

#include "ui/controls/container.h"

namespace Lattice {

class CVerticalLayoutUI : public CContainerUI {
 public:
  CVerticalLayoutUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  // A draggable separator at the bottom edge (0 disables it); kept for markup, not dragged here.
  void SetSepHeight(int iHeight);
  int GetSepHeight() const;
  void SetSepImmMode(bool bImmediately);
  bool IsSepImmMode() const;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

 protected:
  int m_iSepHeight = 0;
  bool m_bImmMode = false;
};

}  // namespace Lattice
