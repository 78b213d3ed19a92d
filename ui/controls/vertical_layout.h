// Places its children from top to bottom (the arithmetic is the linear layout's).
#pragma once

#include "ui/controls/linear_layout.h"

namespace Lattice {

class CVerticalLayoutUI : public CLinearLayoutUI {
 public:
  CVerticalLayoutUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // The separator at the bottom edge: markup "sepheight".
  void SetSepHeight(int iHeight);
  int GetSepHeight() const;
};

}  // namespace Lattice
