/*
 * Lays out a container's children along one axis for both linear layouts. AxisOf maps "along" and
 * "across" onto either the width and left/right members or the height and top/bottom members, so
 * one body of arithmetic serves both. SetPos sizes the control itself and removes the inset, then
 * makes two passes over the visible children. The first totals what fixed and percentage children
 * take and counts the stretching ones; the second estimates again against the space still left,
 * places each child and advances a running position. Floating children are left to SetFloatPos,
 * and the total needed size goes to ProcessScrollBar.
 */
#include "ui/controls/linear_layout.h"

#include <algorithm>

namespace Lattice {

namespace {

// One axis of the layout: which half of a size or rectangle and which of a child's wishes lie
// along it.
struct AxisOf {
  bool vertical;

  LONG& Of(SIZE& sz) const { return vertical ? sz.cy : sz.cx; }
  LONG& Start(RECT& rc) const { return vertical ? rc.top : rc.left; }
  LONG& End(RECT& rc) const { return vertical ? rc.bottom : rc.right; }
  LONG Start(const RECT& rc) const { return vertical ? rc.top : rc.left; }
  LONG End(const RECT& rc) const { return vertical ? rc.bottom : rc.right; }

  int Fixed(const CControlUI* c) const {
    return vertical ? c->GetFixedHeight() : c->GetFixedWidth();
  }
  int Min(const CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
  int Max(const CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int Percent(const CControlUI* c) const {
    return vertical ? c->GetFixedHeightPercent() : c->GetFixedWidthPercent();
  }
  // The fixed size, or the maximum when no fixed size is set.
  int Limit(const CControlUI* c) const {
    const int fixed = Fixed(c);
    return fixed < 1 ? Max(c) : fixed;
  }
  // The minimum is applied first and the maximum last, so the maximum wins when they conflict: min
  // 50, max 40 and v 10 give 50, then 40.
  int Clamp(int v, const CControlUI* c) const {
    v = std::max(v, Min(c));
    return std::min(v, Max(c));
  }
};

}  // namespace

CLinearLayoutUI::CLinearLayoutUI(Axis axis) : m_axis(axis) {}

// The set-cursor flag is offered only while enabled and with a non-zero separator.
UINT CLinearLayoutUI::GetControlFlags() const {
  return IsEnabled() && m_iSepSize != 0 ? UIFLAG_SETCURSOR : 0;
}

void CLinearLayoutUI::SetSepSize(int iSize) { m_iSepSize = iSize; }
// The separator size is stored unscaled and returned DPI-scaled.
int CLinearLayoutUI::GetSepSize() const { return ScaleValue(m_iSepSize); }
void CLinearLayoutUI::SetSepImmMode(bool bImmediately) { m_bImmMode = bImmediately; }
bool CLinearLayoutUI::IsSepImmMode() const { return m_bImmMode; }

void CLinearLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString name(pstrName);
  // The separator attribute name depends on the axis, so "sepwidth" on a vertical layout falls
  // through to the container's attributes.
  const LPCTSTR sepName = m_axis == Axis::kVertical ? L"sepheight" : L"sepwidth";
  if (name.CompareNoCase(sepName) == 0) {
    SetSepSize(ParseInteger(pstrValue));
  } else if (name.CompareNoCase(L"sepimm") == 0) {
    SetSepImmMode(ParseBool(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CLinearLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  rc = m_rcItem;
  const RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  // An empty container still reports a zero need so the scroll bars are updated.
  if (m_items.IsEmpty()) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }

  const bool vertical = m_axis == Axis::kVertical;
  const AxisOf along{vertical};
  const AxisOf across{!vertical};
  // NOTE: the vertical layout counts a negative estimated width as 0; the horizontal one keeps a
  // negative estimated height, which then skips the fallbacks and ends as 0 or the minimum.
  const bool negativeCrossIsZero = vertical;
  const UINT mainAlign = vertical ? m_iChildVAlign : m_iChildAlign;
  const UINT crossAlign = vertical ? m_iChildAlign : m_iChildVAlign;
  const UINT mainCentre = vertical ? DT_VCENTER : DT_CENTER;
  const UINT mainFar = vertical ? DT_BOTTOM : DT_RIGHT;
  const UINT crossCentre = vertical ? DT_CENTER : DT_VCENTER;
  const UINT crossFar = vertical ? DT_RIGHT : DT_BOTTOM;
  auto sizeOf = [&](int main, int cross) {
    SIZE sz;
    along.Of(sz) = main;
    across.Of(sz) = cross;
    return sz;
  };

  const int mainSpace = along.End(rc) - along.Start(rc);
  const int crossSpace = across.End(rc) - across.Start(rc);

  // First pass: what the fixed children need and how many children stretch.
  int nStretch = 0;
  int mainFixed = 0;
  int nPlaced = 0;
  int crossNeeded = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT p = child->GetPadding();
    const int crossPadding = across.End(p) + across.Start(p);
    // The main size offered is the child's fixed size (or its maximum if none is set) capped by
    // the whole main space. The cross size offered is the same limit capped by the cross space
    // less the child's cross padding.
    SIZE sz = child->EstimateSize(sizeOf(std::min(along.Limit(child), mainSpace),
                                         std::min(across.Limit(child), crossSpace - crossPadding)));
    int main = along.Of(sz);
    // A percentage is taken of the whole main space: 400 and 25 % give 100, which is then clamped
    // to the child's limits.
    if (main == 0 && along.Percent(child) >= 1) main = mainSpace * along.Percent(child) / 100;
    // A main size of 0 marks a stretching child. Only its padding counts toward mainFixed here.
    if (main == 0) {
      ++nStretch;
    } else {
      main = along.Clamp(main, child);
    }
    mainFixed += along.Start(p) + main + along.End(p);
    int cross = across.Of(sz);
    if (negativeCrossIsZero) cross = std::max(cross, 0);
    cross = across.Clamp(cross, child);
    crossNeeded = std::max(crossNeeded, cross + crossPadding);
    ++nPlaced;
  }
  // Spacing is counted between placed children, so three children add two gaps.
  mainFixed += (nPlaced - 1) * m_iChildPadding;

  int stretchSize = 0;
  // With 300 of space, 120 fixed and two stretching children, each gets 90. A negative leftover
  // gives 0.
  if (nStretch > 0) stretchSize = std::max(0, (mainSpace - mainFixed) / nStretch);

  int pos = along.Start(rc);
  // Main-axis alignment applies only when nothing stretches, because stretching children fill the
  // space. With 300 of space, 200 fixed and centring, placement starts 50 in.
  if (nStretch == 0) {
    if ((mainAlign & mainCentre) != 0) {
      pos = along.Start(rc) + (mainSpace - mainFixed) / 2;
    } else if ((mainAlign & mainFar) != 0) {
      pos = along.Start(rc) + mainSpace - mainFixed;
    }
  }

  // Second pass: place them; the last stretching child takes what is left.
  int iStretch = 0;
  // mainFixedRemaining holds the fixed space still owed to later children, so the last stretching
  // child leaves room for them.
  int mainFixedRemaining = mainFixed;
  int mainRemaining = mainSpace;
  int mainNeeded = 0;
  int k = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    ++k;
    RECT p = child->GetPadding();
    mainRemaining -= along.Start(p);
    const int crossLimit = across.Limit(child);
    mainFixedRemaining -= along.Start(p) + along.End(p);
    if (k > 1) mainFixedRemaining -= m_iChildPadding;

    const int crossAvailable = crossSpace - across.Start(p) - across.End(p);
    SIZE sz = child->EstimateSize(sizeOf(std::min(along.Limit(child), mainRemaining),
                                         std::min(crossLimit, crossAvailable)));
    int main = along.Of(sz);
    if (main == 0 && along.Percent(child) >= 1) main = along.Percent(child) * mainSpace / 100;
    if (main == 0) {
      ++iStretch;
      main = stretchSize;
      // The last stretching child takes everything left, which absorbs the rounding of the
      // division. With 301 of space and two stretching children, stretchSize is 150, the first
      // gets 150 and the last gets 301 - 150 = 151.
      if (iStretch == nStretch) {
        main = std::max(0, mainRemaining - static_cast<int>(along.End(p)) - mainFixedRemaining);
      }
      main = along.Clamp(main, child);
    } else {
      main = along.Clamp(main, child);
      mainFixedRemaining -= main;
    }

    // The cross size comes from the estimate. A percentage is used only when no fixed cross size
    // is set, and 0 falls back to the full available cross space. The result is then capped by the
    // limit and by the available space, and raised to the minimum. With 100 available, a maximum
    // of 60 and an estimate of 0, the child gets 60.
    int c = across.Of(sz);
    if (negativeCrossIsZero && c < 0) c = 0;
    if (c == 0 && across.Fixed(child) <= 0 && across.Percent(child) >= 1) {
      c = crossSpace * across.Percent(child) / 100;
    }
    if (c == 0) c = crossAvailable;
    int cross = std::min(std::max(c, 0), std::min(crossLimit, crossAvailable));
    cross = std::max(cross, across.Min(child));

    RECT rcChild;
    // Centring uses the inset area and ignores the child's padding. The far side subtracts the
    // trailing padding, and the default start adds the leading one. With 0..101 and a cross size
    // of 40, the middle is 50 and the child spans 30..70.
    if ((crossAlign & crossCentre) != 0) {
      const int middle = (across.Start(rc) + across.End(rc)) / 2;
      across.Start(rcChild) = middle - cross / 2;
      across.End(rcChild) = middle + cross - cross / 2;
    } else if ((crossAlign & crossFar) != 0) {
      across.End(rcChild) = across.End(rc) - across.End(p);
      across.Start(rcChild) = across.End(rcChild) - cross;
    } else {
      across.Start(rcChild) = across.Start(rc) + across.Start(p);
      across.End(rcChild) = across.Start(rcChild) + cross;
    }
    along.Start(rcChild) = pos + along.Start(p);
    along.End(rcChild) = along.Start(rcChild) + main;
    child->SetPos(rcChild, false);

    // The next child starts after this one's trailing padding and one spacing gap.
    pos += along.Start(p) + main + along.End(p) + m_iChildPadding;
    mainNeeded += along.Start(p) + main + along.End(p);
    mainRemaining -= main + m_iChildPadding + along.End(p);
  }
  // The main need sums the sizes actually placed, while the cross need comes from the first pass.
  // sizeOf turns both back into cx and cy for the scroll bars.
  mainNeeded += (nPlaced - 1) * m_iChildPadding;
  const SIZE needed = sizeOf(mainNeeded, crossNeeded);
  ProcessScrollBar(rc, needed.cx, needed.cy);
}

}  // namespace Lattice
