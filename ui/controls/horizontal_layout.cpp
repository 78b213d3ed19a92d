#include "ui/controls/horizontal_layout.h"

#include <algorithm>

namespace Lattice {

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && CDuiString(pstrName).CompareNoCase(L"HorizontalLayout") == 0) {
    return static_cast<CHorizontalLayoutUI*>(this);
  }
  return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const {
  return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0;
}

void CHorizontalLayoutUI::SetSepWidth(int iWidth) { m_iSepWidth = iWidth; }
int CHorizontalLayoutUI::GetSepWidth() const { return ScaleValue(m_iSepWidth); }
void CHorizontalLayoutUI::SetSepImmMode(bool bImmediately) { m_bImmMode = bImmediately; }
bool CHorizontalLayoutUI::IsSepImmMode() const { return m_bImmMode; }

void CHorizontalLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString name(pstrName);
  if (name.CompareNoCase(L"sepwidth") == 0) {
    SetSepWidth(ParseInteger(pstrValue));
  } else if (name.CompareNoCase(L"sepimm") == 0) {
    SetSepImmMode(ParseBool(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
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
  int cxFixed = 0;
  int nPlaced = 0;
  int cyNeeded = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    const RECT p = child->GetPadding();
    int fw = child->GetFixedWidth();
    if (fw < 1) fw = child->GetMaxWidth();
    int fh = child->GetFixedHeight();
    if (fh < 1) fh = child->GetMaxHeight();
    SIZE sz = child->EstimateSize(SIZE{std::min(fw, W), std::min(fh, H - p.top - p.bottom)});
    if (sz.cx == 0 && child->GetFixedWidthPercent() >= 1) {
      sz.cx = W * child->GetFixedWidthPercent() / 100;
    }
    if (sz.cx == 0) {
      ++nStretch;
    } else {
      sz.cx = std::max<LONG>(sz.cx, child->GetMinWidth());
      sz.cx = std::min<LONG>(sz.cx, child->GetMaxWidth());
    }
    cxFixed += p.left + sz.cx + p.right;
    sz.cy = std::max<LONG>(sz.cy, child->GetMinHeight());
    sz.cy = std::min<LONG>(sz.cy, child->GetMaxHeight());
    cyNeeded = std::max<int>(cyNeeded, sz.cy + p.top + p.bottom);
    ++nPlaced;
  }
  cxFixed += (nPlaced - 1) * m_iChildPadding;

  int cxStretch = 0;
  if (nStretch > 0) cxStretch = std::max(0, (W - cxFixed) / nStretch);

  int x = rc.left;
  if (nStretch == 0) {
    if ((m_iChildAlign & DT_CENTER) != 0) {
      x = rc.left + (W - cxFixed) / 2;
    } else if ((m_iChildAlign & DT_RIGHT) != 0) {
      x = rc.left + W - cxFixed;
    }
  }

  // Second pass: place them; the last stretching child takes what is left.
  int iStretch = 0;
  int cxFixedRemaining = cxFixed;
  int cxRemaining = W;
  int cxNeeded = 0;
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
    cxRemaining -= p.left;
    int fw = child->GetFixedWidth();
    if (fw < 1) fw = child->GetMaxWidth();
    int fh = child->GetFixedHeight();
    if (fh < 1) fh = child->GetMaxHeight();
    cxFixedRemaining -= p.left + p.right;
    if (k > 1) cxFixedRemaining -= m_iChildPadding;

    const int cyAvailable = H - p.top - p.bottom;
    SIZE sz = child->EstimateSize(SIZE{std::min(fw, cxRemaining), std::min(fh, cyAvailable)});
    if (sz.cx == 0 && child->GetFixedWidthPercent() >= 1) {
      sz.cx = child->GetFixedWidthPercent() * W / 100;
    }
    if (sz.cx == 0) {
      ++iStretch;
      sz.cx = cxStretch;
      if (iStretch == nStretch) sz.cx = std::max(0, cxRemaining - p.right - cxFixedRemaining);
      sz.cx = std::max<LONG>(sz.cx, child->GetMinWidth());
      sz.cx = std::min<LONG>(sz.cx, child->GetMaxWidth());
    } else {
      sz.cx = std::max<LONG>(sz.cx, child->GetMinWidth());
      sz.cx = std::min<LONG>(sz.cx, child->GetMaxWidth());
      cxFixedRemaining -= sz.cx;
    }

    // NOTE: unlike the vertical layout, a negative estimate is not replaced by the fallbacks.
    int c = sz.cy;
    if (c == 0 && child->GetFixedHeight() <= 0 && child->GetFixedHeightPercent() >= 1) {
      c = H * child->GetFixedHeightPercent() / 100;
    }
    if (c == 0) c = cyAvailable;
    int cy = std::min(std::max(c, 0), std::min(fh, cyAvailable));
    cy = std::max(cy, child->GetMinHeight());

    RECT rcChild;
    if ((m_iChildVAlign & DT_VCENTER) != 0) {
      const int middle = (rc.top + rc.bottom) / 2;
      rcChild.top = middle - cy / 2;
      rcChild.bottom = middle + cy - cy / 2;
    } else if ((m_iChildVAlign & DT_BOTTOM) != 0) {
      rcChild.bottom = rc.bottom - p.bottom;
      rcChild.top = rcChild.bottom - cy;
    } else {
      rcChild.top = rc.top + p.top;
      rcChild.bottom = rcChild.top + cy;
    }
    rcChild.left = x + p.left;
    rcChild.right = rcChild.left + sz.cx;
    child->SetPos(rcChild, false);

    x += p.left + sz.cx + p.right + m_iChildPadding;
    cxNeeded += p.left + sz.cx + p.right;
    cxRemaining -= sz.cx + m_iChildPadding + p.right;
  }
  cxNeeded += (nPlaced - 1) * m_iChildPadding;
  ProcessScrollBar(rc, cxNeeded, cyNeeded);
}

}  // namespace Lattice
