// Places its children from left to right (the arithmetic is the linear layout's).
#pragma once

#include "ui/controls/linear_layout.h"

namespace Lattice {

class CHorizontalLayoutUI : public CLinearLayoutUI {
 public:
  CHorizontalLayoutUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // The separator at the right edge: markup "sepwidth".
  void SetSepWidth(int iWidth);
  int GetSepWidth() const;
};

}  // namespace Lattice
