/*
 * Implements table dispatch. NotifyPump first offers a notification tagged with a virtual-window
 * name to the pumps registered under that name. When there is no tag, or none of those pumps
 * dispatches it, it walks this object's own tables. LoopDispatch goes from GetMessageMap's table
 * through each base table, and FindEntry picks the matching entry within one table.
 */
#include "ui/host/notify_pump.h"

#include "ui/controls/control.h"

namespace Lattice {

// The root table holds only the terminator, so a plain pump dispatches nothing.
const DUI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {
    {L"", L"", DuiSig_end, {nullptr}},
};

// The null base-map getter ends LoopDispatch's chain at this table.
const DUI_MSGMAP CNotifyPump::messageMap = {nullptr, &CNotifyPump::_messageEntries[0]};

CNotifyPump::CNotifyPump() : m_VirtualWndMap(83) {}

CNotifyPump::~CNotifyPump() = default;

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const { return &CNotifyPump::messageMap; }

// Names are unique: a second registration under an existing name fails and keeps the first one.
bool CNotifyPump::AddVirtualWnd(LPCTSTR pstrName, CNotifyPump* pObject) {
  if (m_VirtualWndMap.Find(pstrName) != nullptr) return false;
  m_VirtualWndMap.Insert(pstrName, pObject);
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(LPCTSTR pstrName) {
  if (m_VirtualWndMap.Find(pstrName) == nullptr) return false;
  m_VirtualWndMap.Remove(pstrName);
  return true;
}

// An entry naming the sender wins at once; otherwise the last empty-name entry of that type is
// used. For example, with entries (click, any) then (click, btn_ok), a click from btn_ok returns
// the second entry and a click from btn_x returns the first.
const DUI_MSGMAP_ENTRY* CNotifyPump::FindEntry(const DUI_MSGMAP_ENTRY* pEntries,
                                               const TNotifyUI& msg) {
  const CDuiString sSender = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
  const DUI_MSGMAP_ENTRY* pAnyControl = nullptr;
  for (const DUI_MSGMAP_ENTRY* pEntry = pEntries; pEntry->nSig != DuiSig_end; ++pEntry) {
    if (pEntry->sMsgType != msg.sType) continue;
    if (pEntry->sCtrlName.IsEmpty()) {
      pAnyControl = pEntry;  // the last such entry of the table counts
    } else if (msg.pSender != nullptr && pEntry->sCtrlName == sSender) {
      return pEntry;
    }
  }
  return pAnyControl;
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  for (const DUI_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
       pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
    const DUI_MSGMAP_ENTRY* pEntry = FindEntry(pMap->lpEntries, msg);
    if (pEntry == nullptr) continue;
    // Handlers are called on EntryPump's object, not on this. A class with two pump bases
    // therefore reaches its members through the side its tables name.
    CNotifyPump* pTarget = EntryPump();
    switch (pEntry->nSig) {
      case DuiSig_vn:
        pEntry->pfn.pfn_Notify_vn(*pTarget, msg);
        return true;
      case DuiSig_lwl:
        pEntry->pfn.pfn_Notify_lwl(*pTarget, msg.wParam, msg.lParam);
        return true;
      // An entry with an unknown signature ends dispatch without trying the base tables.
      default:
        return false;
    }
  }
  return false;
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    bool bDispatched = false;
    // Virtual names compare case-insensitively. FindIf stops at the first pump that dispatches the
    // notification.
    m_VirtualWndMap.FindIf([&](LPCTSTR pstrKey, LPVOID pData) {
      if (msg.sVirtualWnd.CompareNoCase(pstrKey) != 0) return false;
      bDispatched = static_cast<CNotifyPump*>(pData)->LoopDispatch(msg);
      return bDispatched;
    });
    if (bDispatched) return;
  }
  LoopDispatch(msg);
}

}  // namespace Lattice
