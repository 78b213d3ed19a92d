// The paint manager's per-window preparation, the name map, window settings from markup, default
// attribute lists, styles and default colours.
#include <memory>

#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

// These references alias the dialog builder's static values, so a change through either name is
// seen by both.
int& CPaintManagerUI::UIDESIGNMODE = CDialogBuilder::s_nDesignMode;
int& CPaintManagerUI::UIDESIGNPREVIEW = CDialogBuilder::s_nDesignPreview;

namespace {

// Registers every named control. Set replaces an existing entry, so a later control with the same
// name wins.
CControlUI* CALLBACK FindControlFromNameHash(CControlUI* pThis, LPVOID pData) {
  auto* names = static_cast<CStdStringPtrMap*>(pData);
  const CDuiString name = pThis->GetName();
  if (!name.IsEmpty()) names->Set(name, pThis);
  return nullptr;  // visit every control
}

// The map takes a heap copy. The string returned by Set is the one it replaced, and it is deleted
// here; with no previous entry this deletes nullptr.
void SetText(CStdStringPtrMap& map, LPCTSTR name, LPCTSTR text) {
  auto* copy = new CDuiString(text);
  delete static_cast<CDuiString*>(map.Set(name, copy));
}

// The owned string is freed before its entry is removed. An unknown name returns false.
bool RemoveText(CStdStringPtrMap& map, LPCTSTR name) {
  auto* text = static_cast<CDuiString*>(map.Find(name));
  if (text == nullptr) return false;
  delete text;
  return map.Remove(name);
}

// The returned pointer belongs to the map and stays valid only until that entry is replaced or
// removed.
LPCTSTR FindText(const CStdStringPtrMap& map, LPCTSTR name) {
  auto* text = static_cast<CDuiString*>(map.Find(name));
  return text != nullptr ? text->GetData() : nullptr;
}

// A shared colour change reaches a window only while it still shows the old shared value.
void SetColour(DWORD TResInfo::*field, TResInfo& window, TResInfo& shared, DWORD dwColor,
               bool bShared) {
  // Example: window and shared values are both black and shared is set to red, so the window turns
  // red too. A window that had its own blue stays blue.
  if (!bShared) {
    window.*field = dwColor;
    return;
  }
  if (window.*field == shared.*field) window.*field = dwColor;
  shared.*field = dwColor;
}

}  // namespace

// Clears everything owned by this window (fonts, attribute lists, styles, timers, images, option
// groups, custom attributes) before giving it a new name.
void CPaintManagerUI::ResetWindowResources(LPCTSTR pstrName) {
  m_mNameHash.Resize(83);
  m_ResInfo.RemoveAllFonts();
  m_ResInfo.RemoveAllStrings(m_ResInfo.m_AttrHash);
  m_ResInfo.RemoveAllStrings(m_ResInfo.m_StyleHash);
  RemoveAllTimers();
  RemoveAllDrawInfos();
  RemoveAllImages(false);
  RemoveAllOptionGroups();
  RemoveAllWindowCustomAttribute();
  m_sName = pstrName != nullptr ? pstrName : L"";
}

// Gives the whole subtree this manager and adds its named controls to the name map. Entries are
// only added here, never removed.
bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (pControl == nullptr) return false;
  pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent(), true);
  pControl->FindControl(FindControlFromNameHash, &m_mNameHash, 0);
  return true;
}

// Lookup uses only the name map filled by InitControls. A null name returns null.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  if (pstrName == nullptr) return nullptr;
  return static_cast<CControlUI*>(m_mNameHash.Find(pstrName));
}

// The language manager is created on first use and owned by this paint manager.
CLangManagerUI* CPaintManagerUI::GetLangManager() {
  if (m_pLangManager == nullptr) m_pLangManager = std::make_unique<CLangManagerUI>();
  return m_pLangManager.get();
}

SIZE CPaintManagerUI::GetInitSize() { return m_szInitWindowSize; }

// The window is resized only while no tree is attached. Afterwards the new size is merely stored.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = {cx, cy};
  if (m_hWndPaint != NULL && m_pRoot == nullptr)
    ::SetWindowPos(m_hWndPaint, NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Sets constant window alpha through the layered attributes. SetLayeredOpacity instead stores the
// same m_nOpacity for the UpdateLayeredWindow blend.
void CPaintManagerUI::SetOpacity(BYTE nOpacity) {
  m_nOpacity = nOpacity;
  if (m_hWndPaint == NULL) return;
  const LONG_PTR exStyle = ::GetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE);
  ::SetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWndPaint, 0, nOpacity, LWA_ALPHA);
}

// Nothing happens without a window, when the value is unchanged, or for a child window. The root
// is marked dirty so the next paint lays it out again with or without the inset.
void CPaintManagerUI::SetLayered(bool bLayered) {
  if (m_hWndPaint == NULL || bLayered == m_bLayered) return;
  const UINT style = static_cast<UINT>(::GetWindowLongPtrW(m_hWndPaint, GWL_STYLE));
  if ((style & WS_CHILD) != 0) return;
  m_bLayered = bLayered;
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
  Invalidate();
}

void CPaintManagerUI::SetLayeredOpacity(BYTE nOpacity) {
  m_nOpacity = nOpacity;
  // m_bLayeredChanged makes the next paint redraw the layered background bitmap.
  m_bLayeredChanged = true;
  if (m_hWndPaint != NULL) Invalidate();
}

void CPaintManagerUI::SetLayeredInset(RECT& rcLayeredInset) {
  m_rcLayeredInset = rcLayeredInset;
  // The inset both shrinks the root's layout rectangle and moves where the layered image is drawn.
  m_bLayeredChanged = true;
  if (m_hWndPaint != NULL) Invalidate();
}

void CPaintManagerUI::SetLayeredImage(LPCTSTR pstrImage) {
  m_sLayeredImage = pstrImage != nullptr ? pstrImage : L"";
  // Parsed now into the descriptor cache; the paint pass looks it up there again, so a cache
  // emptied by a DPI change parses it afresh at the new scale.
  if (!m_sLayeredImage.IsEmpty()) GetDrawInfo(m_sLayeredImage, nullptr);
  m_bLayeredChanged = true;
  if (m_hWndPaint != NULL) Invalidate();
}

void CPaintManagerUI::AddWindowCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr) {
  // The first value set for a name is kept. The map owns the string only if Insert succeeds;
  // otherwise unique_ptr frees it.
  if (pstrName == nullptr || *pstrName == 0 || pstrAttr == nullptr || *pstrAttr == 0) return;
  if (m_mWindowCustomAttrHash.Find(pstrName) != nullptr) return;
  auto text = std::make_unique<CDuiString>(pstrAttr);
  if (m_mWindowCustomAttrHash.Insert(pstrName, text.get())) text.release();
}

LPCTSTR CPaintManagerUI::GetWindowCustomAttribute(LPCTSTR pstrName) const {
  if (pstrName == nullptr || *pstrName == 0) return nullptr;
  return FindText(m_mWindowCustomAttrHash, pstrName);
}

bool CPaintManagerUI::RemoveWindowCustomAttribute(LPCTSTR pstrName) {
  if (pstrName == nullptr || *pstrName == 0) return false;
  return RemoveText(m_mWindowCustomAttrHash, pstrName);
}

void CPaintManagerUI::RemoveAllWindowCustomAttribute() {
  m_ResInfo.RemoveAllStrings(m_mWindowCustomAttrHash);
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName,
                                              LPCTSTR pStrControlAttrList, bool bShared) {
  // m_bForceUseSharedRes sends every added list to the shared table. Removal ignores that flag and
  // follows bShared alone.
  TResInfo& res = (bShared || m_bForceUseSharedRes) ? SharedResInfo() : m_ResInfo;
  SetText(res.m_AttrHash, pStrControlName, pStrControlAttrList);
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
  // A window's own entry hides a shared entry of the same name.
  LPCTSTR text = FindText(m_ResInfo.m_AttrHash, pStrControlName);
  return text != nullptr ? text : FindText(SharedResInfo().m_AttrHash, pStrControlName);
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared) {
  return RemoveText((bShared ? SharedResInfo() : m_ResInfo).m_AttrHash, pStrControlName);
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared) {
  TResInfo& res = bShared ? SharedResInfo() : m_ResInfo;
  res.RemoveAllStrings(res.m_AttrHash);
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
  // As with attribute lists, forced sharing applies to adding styles only.
  TResInfo& res = (bShared || m_bForceUseSharedRes) ? SharedResInfo() : m_ResInfo;
  SetText(res.m_StyleHash, pName, pStyle);
}

LPCTSTR CPaintManagerUI::GetStyle(LPCTSTR pName) const {
  // A window style is looked up first, then the shared one.
  LPCTSTR text = FindText(m_ResInfo.m_StyleHash, pName);
  return text != nullptr ? text : FindText(SharedResInfo().m_StyleHash, pName);
}

bool CPaintManagerUI::RemoveStyle(LPCTSTR pName, bool bShared) {
  return RemoveText((bShared ? SharedResInfo() : m_ResInfo).m_StyleHash, pName);
}

void CPaintManagerUI::RemoveAllStyle(bool bShared) {
  TResInfo& res = bShared ? SharedResInfo() : m_ResInfo;
  res.RemoveAllStrings(res.m_StyleHash);
}

void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor, bool bShared) {
  SetColour(&TResInfo::m_dwDefaultDisabledColor, m_ResInfo, SharedResInfo(), dwColor, bShared);
}

void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor, bool bShared) {
  SetColour(&TResInfo::m_dwDefaultFontColor, m_ResInfo, SharedResInfo(), dwColor, bShared);
}

void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor, bool bShared) {
  SetColour(&TResInfo::m_dwDefaultLinkFontColor, m_ResInfo, SharedResInfo(), dwColor, bShared);
}

void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD dwColor, bool bShared) {
  SetColour(&TResInfo::m_dwDefaultLinkHoverFontColor, m_ResInfo, SharedResInfo(), dwColor,
            bShared);
}

void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor, bool bShared) {
  SetColour(&TResInfo::m_dwDefaultSelectedBkColor, m_ResInfo, SharedResInfo(), dwColor, bShared);
}

}  // namespace Lattice
