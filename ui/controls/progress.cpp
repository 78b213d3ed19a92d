/*
 * Maps the value's place between minimum and maximum onto a share of the control's rectangle,
 * filled with the fore colour and showing the fore image either stretched or cropped to it.
 * Setters store and repaint; SetValue also refreshes the percentage text while text display is on.
 * Both paint methods call RepairRange first, so a range set out of order is mended in the stored
 * fields before any division. Each fore-image paint rebuilds m_sForeImageModify.
 */
#include "ui/controls/progress.h"

#include "ui/controls/control_host.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Case-insensitive match, used for both attribute names and interface names.
bool Is(LPCTSTR name, LPCTSTR expected) { return CDuiString(name).CompareNoCase(expected) == 0; }

}  // namespace

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_CENTER | DT_SINGLELINE;
  SetFixedHeight(12);
}

CProgressUI::~CProgressUI() = default;

CControlUI* CProgressUI::CreateControl() { return new CProgressUI; }

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && Is(pstrName, L"Progress")) return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetShowText(bool bShowText) {
  if (m_bShowText == bShowText) return;
  m_bShowText = bShowText;
  // Turning text off clears the label; turning it back on shows nothing until the next accepted
  // SetValue calls UpdateText.
  if (!m_bShowText) SetText(L"");
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
  if (m_bHorizontal == bHorizontal) return;
  m_bHorizontal = bHorizontal;
  Invalidate();
}

void CProgressUI::SetStretchForeImage(bool bStretchForeImage) {
  if (m_bStretchForeImage == bStretchForeImage) return;
  m_bStretchForeImage = bStretchForeImage;
  Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
  m_nMin = nMin;
  Invalidate();
}

void CProgressUI::SetMaxValue(int nMax) {
  m_nMax = nMax;
  Invalidate();
}

void CProgressUI::SetValue(int nValue) {
  // Equal or out-of-range values are ignored, checked against the range as currently stored; a
  // value outside a later changed range is only clamped by RepairRange at paint time.
  if (nValue == m_nValue || nValue < m_nMin || nValue > m_nMax) return;
  m_nValue = nValue;
  Invalidate();
  UpdateText();
}

void CProgressUI::UpdateText() {
  if (!m_bShowText) return;
  CDuiString text;
  // Share of the range rounded by %.0f: min 0, max 200, value 50 gives 50 * 100.0 / 200 = "25%".
  text.Format(L"%.0f%%", (m_nValue - m_nMin) * 100.0 / (m_nMax - m_nMin));
  SetText(text);
}

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (Is(pstrName, L"hor")) {
    SetHorizontal(ParseBool(pstrValue));
  } else if (Is(pstrName, L"min")) {
    SetMinValue(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"max")) {
    SetMaxValue(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"value")) {
    SetValue(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"isstretchfore")) {
    SetStretchForeImage(ParseBool(pstrValue));
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

void CProgressUI::RepairRange() {
  // An empty or inverted range becomes one unit wide: min 10, max 5 gives max 11, and the value is
  // then clamped into [10, 11].
  if (m_nMax <= m_nMin) m_nMax = m_nMin + 1;
  if (m_nValue > m_nMax) m_nValue = m_nMax;
  if (m_nValue < m_nMin) m_nValue = m_nMin;
}

void CProgressUI::PaintForeColor(HDC hDC) {
  if (m_dwForeColor == 0) return;
  RepairRange();
  const RECT& r = m_rcItem;
  const int range = m_nMax - m_nMin;
  RECT rc = r;
  if (m_bHorizontal) {
    // Integer share of the width from the left: a 200-pixel bar with min 0, max 100 and value 30
    // fills 200 * 30 / 100 = 60 pixels.
    rc.right = r.left + (r.right - r.left) * (m_nValue - m_nMin) / range;
  } else {
    // Vertical bars fill from the bottom: top moves down by the unfilled share, max minus value.
    rc.top = r.top + (r.bottom - r.top) * (m_nMax - m_nValue) / range;
  }
  CRenderEngine::DrawColor(hDC, rc, GetAdjustColor(m_dwForeColor));
}

void CProgressUI::PaintForeImage(HDC hDC) {
  RepairRange();
  const int w = m_rcItem.right - m_rcItem.left;
  const int h = m_rcItem.bottom - m_rcItem.top;
  const int range = m_nMax - m_nMin;
  // Offsets are relative to the item's top-left, as the image's dest and source are.
  int right = w;
  int top = 0;
  if (m_bHorizontal) {
    right = w * (m_nValue - m_nMin) / range;
  } else {
    top = h * (m_nMax - m_nValue) / range;
  }
  // Only after RepairRange, so the stored range is mended even when there is no fore image to
  // draw.
  if (m_sForeImage.IsEmpty()) return;

  // The descriptor parser scales dest by the window's DPI again, so it is written at 100 %.
  auto unscale = [this](int x) {
    // Without a manager the pixel values are used unchanged.
    return m_pManager != nullptr ? m_pManager->GetDPIObj()->ScaleBack(x) : x;
  };
  const int r = unscale(right);
  const int t = unscale(top);
  const int b = t + unscale(h - top);
  const int l = unscale(0);
  if (m_bStretchForeImage) {
    // Stretched: the whole image is squeezed into the filled part.
    m_sForeImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", l, t, r, b);
  } else {
    // Not stretched: the same rectangle is used as source, so only the matching part of the image
    // shows, cropped rather than scaled.
    m_sForeImageModify.SmallFormat(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", l, t, r, b, l, t,
                                   r, b);
  }
  DrawImage(hDC, m_sForeImage, m_sForeImageModify);
}

}  // namespace Lattice
