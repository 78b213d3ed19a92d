#include "ui/controls/vertical_layout.h"

#include <algorithm>

namespace Lattice {

CVerticalLayoutUI::CVerticalLayoutUI() = default;

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && CDuiString(pstrName).CompareNoCase(L"VerticalLayout") == 0) {
    return static_cast<CVerticalLayoutUI*>(this);
  }
  return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const {
  return IsEnabled() && m_iSepHeight != 0 ? UIFLAG_SETCURSOR : 0;
}

void CVerticalLayoutUI::SetSepHeight(int iHeight) { m_iSepHeight = iHeight; }
int CVerticalLayoutUI::GetSepHeight() const { return ScaleValue(m_iSepHeight); }
void CVerticalLayoutUI::SetSepImmMode(bool bImmediately) { m_bImmMode = bImmediately; }
bool CVerticalLayoutUI::IsSepImmMode() const { return m_bImmMode; }

void CVerticalLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString name(pstrName);
  if (name.CompareNoCase(L"sepheight") == 0) {
    SetSepHeight(ParseInteger(pstrValue));
  } else if (name.CompareNoCase(L"sepimm") == 0) {
    SetSepImmMode(ParseBool(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  rc = m_rcItem;
  const RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (m_items.IsEmpty()) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }

  const int W = rc.right - rc.left;
  const int H = rc.bottom - rc.top;

  // First pass: what the fixed children need and how many children stretch.
  int nStretch = 0;
  int cyFixed = 0;
  int nPlaced = 0;
  int cxNeeded = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    const RECT p = child->GetPadding();
    int fw = child->GetFixedWidth();
    if (fw < 1) fw = child->GetMaxWidth();
    int fh = child->GetFixedHeight();
    if (fh < 1) fh = child->GetMaxHeight();
    SIZE sz = child->EstimateSize(SIZE{std::min(fw, W - p.left - p.right), std::min(fh, H)});
    if (sz.cy == 0 && child->GetFixedHeightPercent() >= 1) {
      sz.cy = H * child->GetFixedHeightPercent() / 100;
    }
    if (sz.cy == 0) {
      ++nStretch;
    } else {
      sz.cy = std::max<LONG>(sz.cy, child->GetMinHeight());
      sz.cy = std::min<LONG>(sz.cy, child->GetMaxHeight());
    }
    cyFixed += p.top + p.bottom + sz.cy;
    sz.cx = std::max<LONG>(sz.cx, 0);
    sz.cx = std::max<LONG>(sz.cx, child->GetMinWidth());
    sz.cx = std::min<LONG>(sz.cx, child->GetMaxWidth());
    cxNeeded = std::max<int>(cxNeeded, sz.cx + p.left + p.right);
    ++nPlaced;
  }
  cyFixed += (nPlaced - 1) * m_iChildPadding;

  int cyStretch = 0;
  if (nStretch > 0) cyStretch = std::max(0, (H - cyFixed) / nStretch);

  int y = rc.top;
  if (nStretch == 0) {
    if ((m_iChildVAlign & DT_VCENTER) != 0) {
      y = rc.top + (H - cyFixed) / 2;
    } else if ((m_iChildVAlign & DT_BOTTOM) != 0) {
      y = rc.top + H - cyFixed;
    }
  }

  // Second pass: place them; the last stretching child takes what is left.
  int iStretch = 0;
  int cyFixedRemaining = cyFixed;
  int cyRemaining = H;
  int cyNeeded = 0;
  int k = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    ++k;
    const RECT p = child->GetPadding();
    cyRemaining -= p.top;
    int fw = child->GetFixedWidth();
    if (fw < 1) fw = child->GetMaxWidth();
    int fh = child->GetFixedHeight();
    if (fh < 1) fh = child->GetMaxHeight();
    cyFixedRemaining -= p.top + p.bottom;
    if (k > 1) cyFixedRemaining -= m_iChildPadding;

    SIZE sz =
        child->EstimateSize(SIZE{std::min(fw, W - p.left - p.right), std::min(fh, cyRemaining)});
    if (sz.cy == 0 && child->GetFixedHeightPercent() >= 1) {
      sz.cy = child->GetFixedHeightPercent() * H / 100;
    }
    if (sz.cy == 0) {
      ++iStretch;
      sz.cy = cyStretch;
      if (iStretch == nStretch) sz.cy = std::max(0, cyRemaining - p.bottom - cyFixedRemaining);
      sz.cy = std::max<LONG>(sz.cy, child->GetMinHeight());
      sz.cy = std::min<LONG>(sz.cy, child->GetMaxHeight());
    } else {
      sz.cy = std::max<LONG>(sz.cy, child->GetMinHeight());
      sz.cy = std::min<LONG>(sz.cy, child->GetMaxHeight());
      cyFixedRemaining -= sz.cy;
    }

    int c = sz.cx > 0 ? sz.cx : 0;
    if (c == 0 && child->GetFixedWidth() <= 0 && child->GetFixedWidthPercent() >= 1) {
      c = child->GetFixedWidthPercent() * W / 100;
    }
    if (c == 0) c = W - p.left - p.right;
    int cx = std::min(std::min(fw, static_cast<int>(W - p.left - p.right)), c);
    cx = std::max(cx, child->GetMinWidth());

    RECT rcChild;
    if ((m_iChildAlign & DT_CENTER) != 0) {
      const int middle = (rc.left + rc.right) / 2;
      rcChild.left = middle - cx / 2;
      rcChild.right = middle + cx - cx / 2;
    } else if ((m_iChildAlign & DT_RIGHT) != 0) {
      rcChild.right = rc.right - p.right;
      rcChild.left = rcChild.right - cx;
    } else {
      rcChild.left = rc.left + p.left;
      rcChild.right = rcChild.left + cx;
    }
    rcChild.top = y + p.top;
    rcChild.bottom = rcChild.top + sz.cy;
    child->SetPos(rcChild, false);

    y += p.top + sz.cy + p.bottom + m_iChildPadding;
    cyNeeded += p.top + sz.cy + p.bottom;
    cyRemaining -= sz.cy + m_iChildPadding + p.bottom;
  }
  cyNeeded += (nPlaced - 1) * m_iChildPadding;
  ProcessScrollBar(rc, cxNeeded, cyNeeded);
}

}  // namespace Lattice
