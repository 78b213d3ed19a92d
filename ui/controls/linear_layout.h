// The layout engine of the vertical and horizontal layouts: children follow one another along the
// main axis with fixed, percentage and stretching sizes, limits, per-child padding, spacing, inset
// and alignment, and are sized and aligned across it, all in integer arithmetic. The two layouts
// only choose the axis and name their separator attribute.
#pragma once

#include "ui/controls/container.h"

namespace Lattice {

class CLinearLayoutUI : public CContainerUI {
 public:
  enum class Axis { kVertical, kHorizontal };

  UINT GetControlFlags() const override;

  void SetSepImmMode(bool bImmediately);
  bool IsSepImmMode() const;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

 protected:
  explicit CLinearLayoutUI(Axis axis);

  // A draggable separator at the far edge along the axis (0 disables it); kept for markup, not
  // dragged here.
  void SetSepSize(int iSize);
  int GetSepSize() const;

 private:
  const Axis m_axis;
  int m_iSepSize = 0;
  bool m_bImmMode = false;
};

}  // namespace Lattice
