/*
 * Names the horizontal axis for the shared linear layout, answers class and interface queries for
 * "HorizontalLayout", and maps the markup separator width onto the layout's separator size.
 */
#include "ui/controls/horizontal_layout.h"

namespace Lattice {

CHorizontalLayoutUI::CHorizontalLayoutUI() : CLinearLayoutUI(Axis::kHorizontal) {}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && CDuiString(pstrName).CompareNoCase(L"HorizontalLayout") == 0) {
    return static_cast<CHorizontalLayoutUI*>(this);
  }
  return CContainerUI::GetInterface(pstrName);
}

// The stored width is unscaled, and GetSepWidth returns the DPI-scaled value from GetSepSize, so
// reading back need not give what was set.
void CHorizontalLayoutUI::SetSepWidth(int iWidth) { SetSepSize(iWidth); }
int CHorizontalLayoutUI::GetSepWidth() const { return GetSepSize(); }

}  // namespace Lattice
