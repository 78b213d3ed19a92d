/*
 * Registers the vertical form of the linear layout under its own class and interface names, and
 * gives the separator size the name "sepheight".
 */
#include "ui/controls/vertical_layout.h"

namespace Lattice {

CVerticalLayoutUI::CVerticalLayoutUI() : CLinearLayoutUI(Axis::kVertical) {}

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  // The name matches without regard to case; any other name goes to the container.
  if (pstrName != nullptr && CDuiString(pstrName).CompareNoCase(L"VerticalLayout") == 0) {
    return static_cast<CVerticalLayoutUI*>(this);
  }
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetSepHeight(int iHeight) { SetSepSize(iHeight); }
int CVerticalLayoutUI::GetSepHeight() const { return GetSepSize(); }

}  // namespace Lattice
