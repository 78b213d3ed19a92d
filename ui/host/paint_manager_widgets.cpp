// CPaintManagerUI option groups: the options of one group name, of which at most one is selected.
#include <utility>

#include "ui/host/paint_manager.h"

namespace Lattice {

// Rejects a null or empty name, a null control, and a control already in the group, all with
// false. A new name gets a fresh group holding only this control; for an existing group the result
// is that of its Add.
bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  if (pStrGroupName == nullptr || *pStrGroupName == 0 || pControl == nullptr) return false;
  CStdPtrArray* group = GetOptionGroup(pStrGroupName);
  if (group != nullptr) {
    if (group->Find(pControl) >= 0) return false;
    return group->Add(pControl);
  }
  auto members = std::make_unique<CStdPtrArray>();
  members->Add(pControl);
  m_aOptionGroups.emplace_back(CDuiString(pStrGroupName), std::move(members));
  return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
  if (pStrGroupName == nullptr) return nullptr;
  // Linear search by name; the returned array stays owned by m_aOptionGroups.
  for (auto& entry : m_aOptionGroups) {
    if (entry.first == pStrGroupName) return entry.second.get();
  }
  return nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  if (pStrGroupName == nullptr) return;
  for (auto it = m_aOptionGroups.begin(); it != m_aOptionGroups.end(); ++it) {
    if (!(it->first == pStrGroupName)) continue;
    it->second->Remove(static_cast<LPVOID>(pControl));
    // A group left empty is erased; the return right after keeps the now invalid iterator from
    // being advanced.
    if (it->second->IsEmpty()) m_aOptionGroups.erase(it);
    return;
  }
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_aOptionGroups.clear(); }

}  // namespace Lattice
