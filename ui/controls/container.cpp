/*
 * Holds an ordered list of child controls and passes visibility, enablement and the host down to
 * them. Adding a child initialises it with the manager, and a hidden container marks it invisible.
 * Removing or clearing children deletes them at once or hands them to the manager for delayed
 * cleanup, as two flags decide. Layout stretches each non-floating child over the inset area
 * within its min and max sizes, and places floating children by alignment, percentages or fixed
 * offsets. Painting and hit-testing walk the children in list order.
 */
#include "ui/controls/container.h"

#include <algorithm>

#include "ui/controls/control_host.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Both rectangles must overlap with a non-empty area; `out` receives the overlap, which callers
// reuse as their clip.
bool Meets(RECT& out, const RECT& a, const RECT& b) { return ::IntersectRect(&out, &a, &b) != 0; }

// Shrinks the rectangle by the inset on each side. For example, rc 0,0,100,50 with inset 10,5,10,5
// gives 10,5,90,45. A too-large inset leaves a negative width that nothing clamps.
RECT Deflate(const RECT& rc, const RECT& inset) {
  return RECT{rc.left + inset.left, rc.top + inset.top, rc.right - inset.right,
              rc.bottom - inset.bottom};
}

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Delayed destroy is switched off first, so RemoveAll deletes auto-destroyed children now
  // instead of queueing them while the container itself goes away.
  m_bDelayedDestroy = false;
  RemoveAll();
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr) {
    const CDuiString name(pstrName);
    // IContainer matches case-sensitively and returns the interface pointer; Container matches
    // case-insensitively and returns the class pointer.
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name.CompareNoCase(L"Container") == 0) return static_cast<CContainerUI*>(this);
  }
  return CControlUI::GetInterface(pstrName);
}

// --- child list ---

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_items.GetSize()) return nullptr;
  return static_cast<CControlUI*>(m_items[iIndex]);
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  const int current = m_items.Find(pControl);
  if (current < 0) return false;
  // Returns false when the control is not a child or the insertion fails; on failure the child is
  // put back at its old index.
  if (current == iIndex) return true;
  m_items.Remove(current);
  if (!m_items.InsertAt(iIndex, pControl)) {
    m_items.InsertAt(current, pControl);  // put it back where it was
    return false;
  }
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

void CContainerUI::Adopt(CControlUI* pControl) {
  // Shared by Add and AddAt. It runs before the insertion and is not undone if the insertion
  // fails; in a hidden container the child is marked internally invisible instead of asking for
  // layout.
  if (m_pManager != nullptr) m_pManager->InitControls(pControl, this);
  if (IsVisible()) {
    NeedUpdate();
  } else {
    pControl->SetInternVisible(false);
  }
}

bool CContainerUI::Add(CControlUI* pControl) {
  // Null is refused before any initialisation; otherwise the list's own result is returned.
  if (pControl == nullptr) return false;
  Adopt(pControl);
  return m_items.Add(pControl);
}

bool CContainerUI::AddAt(CControlUI* pControl, CControlUI* pIndexControl) {
  // Inserts at pIndexControl's current index, just before it; false when it is not a child.
  const int index = m_items.Find(pIndexControl);
  if (index < 0) return false;
  return AddAt(pControl, index);
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  if (pControl == nullptr) return false;
  Adopt(pControl);
  return m_items.InsertAt(iIndex, pControl);
}

void CContainerUI::DestroyChild(CControlUI* pControl) {
  // With delayed destroy and a manager, the child is queued for the manager's cleanup instead of
  // being deleted now.
  if (m_bDelayedDestroy && m_pManager != nullptr) {
    m_pManager->AddDelayedCleanup(pControl);
  } else {
    delete pControl;
  }
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  const int index = m_items.Find(pControl);
  if (index < 0) return false;
  // Layout is requested before the child is destroyed. The list entry is then dropped even when
  // the control was deleted, so no dangling pointer stays in the list. With auto-destroy off or
  // bDoNotDestroy set, the caller keeps the removed control.
  NeedUpdate();
  if (!bDoNotDestroy && m_bAutoDestroy) DestroyChild(pControl);
  return m_items.Remove(index);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* control = GetItemAt(iIndex);
  if (control == nullptr) return false;
  return Remove(control, bDoNotDestroy);
}

void CContainerUI::RemoveAll() {
  // With auto-destroy off, the children are only forgotten and stay with whoever holds them.
  if (m_bAutoDestroy) {
    // Detach the list first: a child's destructor may look at its parent.
    CStdPtrArray items(m_items);
    m_items.Empty();
    for (int i = 0; i < items.GetSize(); ++i) DestroyChild(static_cast<CControlUI*>(items[i]));
  } else {
    m_items.Empty();
  }
  NeedUpdate();
}

// --- state passed to the children ---

void CContainerUI::SetVisible(bool bVisible) {
  // Unchanged values return early and leave the children alone. Children get the container's
  // resulting IsVisible, not bVisible itself.
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetInternVisible(IsVisible());
  }
}

void CContainerUI::SetInternVisible(bool bVisible) {
  // Pushed to every child without comparing first, so it reaches nested containers even when this
  // one's value did not change.
  CControlUI::SetInternVisible(bVisible);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetInternVisible(bVisible);
  }
}

void CContainerUI::SetEnabled(bool bEnabled) {
  // Each child is set to the same value, overwriting its own setting; re-enabling a container also
  // enables children that were disabled on their own.
  if (m_bEnabled == bEnabled) return;
  m_bEnabled = bEnabled;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetEnabled(bEnabled);
  }
  Invalidate();
}

void CContainerUI::SetMouseEnabled(bool bEnabled) { CControlUI::SetMouseEnabled(bEnabled); }

void CContainerUI::SetManager(IControlHostUI* pManager, CControlUI* pParent, bool bInit) {
  // Children get the new host before the container does, each with this container as its parent.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetManager(pManager, this, bInit);
  }
  CControlUI::SetManager(pManager, pParent, bInit);
}

// --- settings ---

RECT CContainerUI::GetInset() const { return ScaleRect(m_rcInset); }

void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return m_iChildPadding; }

void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding;
  NeedUpdate();
}

UINT CContainerUI::GetChildAlign() const { return m_iChildAlign; }

void CContainerUI::SetChildAlign(UINT iAlign) {
  m_iChildAlign = iAlign;
  NeedUpdate();
}

UINT CContainerUI::GetChildVAlign() const { return m_iChildVAlign; }

void CContainerUI::SetChildVAlign(UINT iVAlign) {
  m_iChildVAlign = iVAlign;
  NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }

int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
  const int count = m_items.GetSize();
  if (count == 0) return -1;
  // Searches from iIndex, clamped into range, toward the end or the start for the first visible
  // and enabled child. It returns -1 when the list is empty or no child qualifies. For example,
  // with count 5, iIndex 9 and searching backward, the walk starts at 4.
  iIndex = std::clamp(iIndex, 0, count - 1);
  const int step = bForward ? 1 : -1;
  for (int i = iIndex; i >= 0 && i < count; i += step) {
    const auto* control = static_cast<const CControlUI*>(m_items[i]);
    if (control->IsVisible() && control->IsEnabled()) return i;
  }
  return -1;
}

// The base container does not scroll: positions and ranges are zero, movement calls do nothing and
// there are no scroll bars. Only the step size is kept, and only when positive.
SIZE CContainerUI::GetScrollPos() const { return SIZE{0, 0}; }
SIZE CContainerUI::GetScrollRange() const { return SIZE{0, 0}; }
void CContainerUI::SetScrollPos(SIZE, bool) {}
void CContainerUI::SetScrollStepSize(int nSize) {
  if (nSize > 0) m_nScrollStepSize = nSize;
}
int CContainerUI::GetScrollStepSize() const { return m_nScrollStepSize; }
void CContainerUI::LineUp() {}
void CContainerUI::LineDown() {}
void CContainerUI::PageUp() {}
void CContainerUI::PageDown() {}
void CContainerUI::HomeUp() {}
void CContainerUI::EndDown() {}
void CContainerUI::LineLeft() {}
void CContainerUI::LineRight() {}
void CContainerUI::PageLeft() {}
void CContainerUI::PageRight() {}
void CContainerUI::HomeLeft() {}
void CContainerUI::EndRight() {}
void CContainerUI::EnableScrollBar(bool, bool) {}
CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return nullptr; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return nullptr; }
void CContainerUI::ProcessScrollBar(RECT, int, int) {}

// --- layout ---

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (m_items.IsEmpty()) return;
  // Each visible non-floating child goes to the inset area's top-left corner, sized to that area
  // clamped by its min and max. Max is applied last, so it wins over min; for example, a 200x80
  // area with max width 150 and min height 100 gives 150x100.
  const RECT inner = Deflate(m_rcItem, m_rcInset);
  const int width = inner.right - inner.left;
  const int height = inner.bottom - inner.top;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* control = static_cast<CControlUI*>(m_items[i]);
    if (!control->IsVisible()) continue;
    if (control->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    const int cx = std::min(std::max(width, control->GetMinWidth()), control->GetMaxWidth());
    const int cy = std::min(std::max(height, control->GetMinHeight()), control->GetMaxHeight());
    control->SetPos(RECT{inner.left, inner.top, inner.left + cx, inner.top + cy}, false);
  }
}

// Floating children are placed relative to m_rcItem, not the inset area, in one of three ways
// tried in order: alignment bits, percentage edges, or a fixed offset with optional position and
// size percentages.
void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* control = GetItemAt(iIndex);
  if (control == nullptr || !control->IsVisible() || !control->IsFloat()) return;

  const RECT& item = m_rcItem;
  const int iw = item.right - item.left;
  const int ih = item.bottom - item.top;
  const SIZE xy = control->GetFixedXY();
  const int w = control->GetFixedWidth();
  const int h = control->GetFixedHeight();
  const UINT align = control->GetFloatAlign();
  const TPercentInfo pct = control->GetFloatPercent();

  RECT rc;
  if (align != 0) {
    int dx = xy.cx;
    // Bit 1 centres horizontally, 2 aligns right, 4 centres vertically and 8 aligns bottom; an
    // axis without its bits keeps the fixed offset. For example, an item width of 300 with w 100
    // and bit 1 gives dx 100.
    if ((align & 1u) != 0) dx = (iw - w) / 2;
    else if ((align & 2u) != 0) dx = iw - w;
    int dy = xy.cy;
    if ((align & 4u) != 0) dy = (ih - h) / 2;
    else if ((align & 8u) != 0) dy = ih - h;
    rc = RECT{item.left + dx, item.top + dy, item.left + dx + w, item.top + dy + h};
  } else if (pct.left != 0 || pct.top != 0 || pct.right != 0 || pct.bottom != 0) {
    // Each edge is a fraction of the item size plus the fixed offset, and right and bottom also
    // add the fixed size. For example, iw 400, left 0.25, right 0.75, w 0 and xy.cx 10 give 110 to
    // 310 from item.left.
    rc.left = item.left + static_cast<LONG>(iw * pct.left) + xy.cx;
    rc.top = item.top + static_cast<LONG>(ih * pct.top) + xy.cy;
    rc.right = item.left + static_cast<LONG>(iw * pct.right) + w + xy.cx;
    rc.bottom = item.top + static_cast<LONG>(ih * pct.bottom) + h + xy.cy;
  } else {
    rc = RECT{item.left + xy.cx, item.top + xy.cy, item.left + xy.cx + w, item.top + xy.cy + h};
    const POINT pos = control->GetFloatPosition();
    // Position percentages apply only on an axis without a fixed offset; for example, pos.x 50 in
    // a 400-wide item puts the left edge 200 in. Size percentages likewise apply only when the
    // fixed size is 0.
    if (pos.x != 0 && xy.cx == 0) {
      rc.left = item.left + pos.x * iw / 100;
      rc.right = rc.left + w;
    }
    if (pos.y != 0 && xy.cy == 0) {
      rc.top = item.top + pos.y * ih / 100;
      rc.bottom = rc.top + h;
    }
    if (control->GetFixedWidthPercent() != 0 && w == 0) {
      rc.right = rc.left + control->GetFixedWidthPercent() * iw / 100;
    }
    if (control->GetFixedHeightPercent() != 0 && h == 0) {
      rc.bottom = rc.top + control->GetFixedHeightPercent() * ih / 100;
    }
  }
  control->SetPos(rc, false);
}

SIZE CContainerUI::EstimateSize(SIZE szAvailable) {
  // Otherwise the visible children's sizes and paddings are summed on both axes, plus the inset
  // and m_iChildPadding between neighbours; an axis that is not auto-calculated returns 0. For
  // example, two 50x20 children with child padding 5 and no inset give 105x45.
  if (!m_bAutoCalcWidth && !m_bAutoCalcHeight) return CControlUI::EstimateSize(szAvailable);
  const RECT inset = GetInset();
  SIZE total = {0, 0};
  int visible = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* control = static_cast<CControlUI*>(m_items[i]);
    if (!control->IsVisible()) continue;
    ++visible;
    const SIZE sz = control->EstimateSize(szAvailable);
    const RECT p = control->GetPadding();
    total.cx += sz.cx + p.left + p.right;
    total.cy += sz.cy + p.top + p.bottom;
  }
  const int spacing = visible > 1 ? m_iChildPadding * (visible - 1) : 0;
  SIZE result = {0, 0};
  if (m_bAutoCalcWidth) result.cx = total.cx + inset.left + inset.right + spacing;
  if (m_bAutoCalcHeight) result.cy = total.cy + inset.top + inset.bottom + spacing;
  return result;
}

// --- painting ---

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp;
  // Returns true when the container lies outside rcPaint. False means pStopControl was reached,
  // and that result is passed up unchanged so painting stops.
  if (!Meets(rcTemp, rcPaint, m_rcItem)) return true;

  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, rcTemp, clip);
  // The container paints itself before any child, so children draw over it.
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  if (m_items.IsEmpty()) return true;

  const RECT inner = Deflate(m_rcItem, GetInset());
  // Non-floating children are drawn only where they meet the inset area. When the dirty area
  // misses that area entirely, only floating children that overlap the container's rectangle are
  // painted.
  if (Meets(rcTemp, rcPaint, inner)) {
    CRenderClip childClip;
    CRenderClip::GenerateClip(hDC, rcTemp, childClip);
    for (int i = 0; i < m_items.GetSize(); ++i) {
      auto* control = static_cast<CControlUI*>(m_items[i]);
      if (control == pStopControl) return false;
      if (!control->IsVisible()) continue;
      if (!Meets(rcTemp, rcPaint, control->GetPos())) continue;
      if (control->IsFloat()) {
        // Floating children may lie outside the inner rectangle: they paint under the
        // container's own clip, which the child clip narrowed.
        CRenderClip::UseOldClipBegin(hDC, childClip);
        const bool inItem = Meets(rcTemp, m_rcItem, control->GetPos());
        const bool result = !inItem || control->Paint(hDC, rcPaint, pStopControl);
        CRenderClip::UseOldClipEnd(hDC, childClip);
        if (!result) return false;
      } else {
        if (!Meets(rcTemp, inner, control->GetPos())) continue;
        if (!control->Paint(hDC, rcPaint, pStopControl)) return false;
      }
    }
  } else {
    for (int i = 0; i < m_items.GetSize(); ++i) {
      auto* control = static_cast<CControlUI*>(m_items[i]);
      if (control == pStopControl) return false;
      if (!control->IsVisible() || !control->IsFloat()) continue;
      if (!Meets(rcTemp, rcPaint, control->GetPos())) continue;
      if (!Meets(rcTemp, m_rcItem, control->GetPos())) continue;
      if (!control->Paint(hDC, rcPaint, pStopControl)) return false;
    }
  }
  return true;
}

// --- search ---

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  // Filters come first: a hidden or disabled container, or for a hit test a point outside
  // m_rcItem, ends the search for the whole subtree. With UIFIND_UPDATETEST, a match on the
  // container itself also returns null.
  const bool hitTest = (uFlags & UIFIND_HITTEST) != 0;
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if (hitTest && !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
  if ((uFlags & UIFIND_UPDATETEST) != 0 && Proc(this, pData) != nullptr) return nullptr;

  const bool meFirst = (uFlags & UIFIND_ME_FIRST) != 0;
  // In a hit test the container can match itself only when mouse-enabled; ME_FIRST tries it before
  // the children, otherwise it is tried after them.
  if (meFirst && (!hitTest || m_bMouseEnabled)) {
    CControlUI* result = Proc(this, pData);
    if (result != nullptr) return result;
  }

  // For hit tests, children are searched only when child mouse input is on. TOP_FIRST walks from
  // the last child so the topmost wins, and a non-floating child's hit must also lie inside the
  // inset area.
  if (!hitTest || m_bMouseChildEnabled) {
    const RECT inner = Deflate(m_rcItem, m_rcInset);
    const int count = m_items.GetSize();
    const bool topFirst = (uFlags & UIFIND_TOP_FIRST) != 0;
    for (int n = 0; n < count; ++n) {
      const int i = topFirst ? count - 1 - n : n;
      CControlUI* result =
          static_cast<CControlUI*>(m_items[i])->FindControl(Proc, pData, uFlags);
      if (result == nullptr) continue;
      if (!hitTest || result->IsFloat() ||
          ::PtInRect(&inner, *static_cast<LPPOINT>(pData))) {
        return result;
      }
    }
  }

  // With ME_FIRST the container was already tried, so it is not tried twice.
  if (meFirst || (hitTest && !m_bMouseEnabled)) return nullptr;
  return Proc(this, pData);
}

// --- attributes ---

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString name(pstrName);
  if (name.CompareNoCase(L"inset") == 0) {
    SetInset(CDuiRect(pstrValue));
  } else if (name.CompareNoCase(L"mousechild") == 0) {
    SetMouseChildEnabled(ParseBool(pstrValue));
  } else if (name.CompareNoCase(L"childpadding") == 0) {
    SetChildPadding(ParseInteger(pstrValue));
  } else if (name == L"childalign") {
    const CDuiString value(pstrValue);
    if (value == L"left") m_iChildAlign = 0;
    else if (value == L"center") m_iChildAlign = 1;
    else if (value == L"right") m_iChildAlign = 2;
  } else if (name == L"childvalign") {
    const CDuiString value(pstrValue);
    if (value == L"top") m_iChildVAlign = 0;
    else if (value == L"vcenter") m_iChildVAlign = 4;
    else if (value == L"bottom") m_iChildVAlign = 8;
  } else if (name.CompareNoCase(L"scrollstepsize") == 0) {
    SetScrollStepSize(ParseInteger(pstrValue));
  } else if (name.CompareNoCase(L"vscrollbar") == 0 || name.CompareNoCase(L"hscrollbar") == 0 ||
             name.CompareNoCase(L"vscrollbarstyle") == 0 ||
             name.CompareNoCase(L"hscrollbarstyle") == 0) {
    // NOTE: scroll bars are not built by this framework; the settings are accepted and dropped.
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace Lattice
