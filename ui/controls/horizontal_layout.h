// Places its children from left to right: fixed, percentage and stretching widths, limits,
// per-child padding, spacing, inset and alignment, all in integer arithmetic.
#pragma once

#include "ui/controls/container.h"

namespace Lattice {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  CHorizontalLayoutUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  // A draggable separator at the right edge (0 disables it); kept for markup, not dragged here.
  void SetSepWidth(int iWidth);
  int GetSepWidth() const;
  void SetSepImmMode(bool bImmediately);
  bool IsSepImmMode() const;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

 protected:
  int m_iSepWidth = 0;
  bool m_bImmMode = false;
};

}  // namespace Lattice
