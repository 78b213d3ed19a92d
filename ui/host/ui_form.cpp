/*
 * Gives an attached form its frame's paint manager, and null while detached.
 */
#include "ui/host/ui_form.h"

#include "ui/host/frame_window.h"

namespace Lattice {

CPaintManagerUI* CUIForm::GetManager() {
  return m_pFrame != nullptr ? m_pFrame->GetManager() : nullptr;
}

}  // namespace Lattice
