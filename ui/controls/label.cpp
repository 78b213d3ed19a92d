/*
 * Implements the text control. Setters store a text property and repaint, and markup attributes
 * edit the DrawText format flags. Painting draws the text inside the padded item in the enabled or
 * disabled colour, either as plain text or through the HTML-like renderer. When width or height is
 * auto-calculated, EstimateSize measures the text with the same drawing call in DT_CALCRECT mode
 * and stores the result as the fixed size, so layout and painting use the same font and flags.
 * Text colours still 0 are filled from the manager's defaults when the text is painted.
 */
#include "ui/controls/label.h"

#include "ui/controls/control_host.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

bool Is(LPCTSTR name, LPCTSTR expected) { return CDuiString(name).CompareNoCase(expected) == 0; }

}  // namespace

CLabelUI::CLabelUI() = default;
CLabelUI::~CLabelUI() = default;

CControlUI* CLabelUI::CreateControl() { return new CLabelUI; }

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && Is(pstrName, L"Label")) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

// The set-cursor flag is offered only while enabled; a disabled label reports no flags.
UINT CLabelUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CLabelUI::SetTextColor(DWORD dwTextColor) {
  m_dwTextColor = dwTextColor;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  m_dwDisabledTextColor = dwTextColor;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

// An unchanged value returns early without a repaint.
void CLabelUI::SetShowHtml(bool bShowHtml) {
  if (m_bShowHtml == bShowHtml) return;
  m_bShowHtml = bShowHtml;
  Invalidate();
}

void CLabelUI::SetText(LPCTSTR pstrText) {
  CControlUI::SetText(pstrText);
  // The width follows the text, so siblings may have to move.
  if (IsAutoCalcWidth()) NeedParentUpdate();
}

// Focus changes only set m_bFocused, which the focus border reads. They are not passed on, so the
// base class's focus handling never runs for a label.
void CLabelUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    return;
  }
  CControlUI::DoEvent(event);
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const CDuiString value(pstrValue);
  // Each keyword found anywhere in the value is applied in the order left, center, right. So
  // "left" clears centring and right alignment, while "center right" ends up right-aligned.
  // Vertical bits are left untouched.
  if (Is(pstrName, L"align")) {
    if (value.Find(L"left") >= 0) m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    if (value.Find(L"center") >= 0) {
      m_uTextStyle &= ~DT_RIGHT;
      m_uTextStyle |= DT_CENTER;
    }
    if (value.Find(L"right") >= 0) {
      m_uTextStyle &= ~DT_CENTER;
      m_uTextStyle |= DT_RIGHT;
    }
  } else if (Is(pstrName, L"valign")) {
    // Only the first of top, vcenter and bottom found in the value counts. A match forces
    // single-line text and drops word break, so "bottom" leaves DT_SINGLELINE | DT_BOTTOM. A value
    // matching none leaves the flags as they were.
    UINT add = 0;
    bool matched = true;
    if (value.Find(L"top") >= 0) {
      add = 0;
    } else if (value.Find(L"vcenter") >= 0) {
      add = DT_VCENTER;
    } else if (value.Find(L"bottom") >= 0) {
      add = DT_BOTTOM;
    } else {
      matched = false;
    }
    if (matched) {
      m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE);
      m_uTextStyle |= DT_SINGLELINE | add;
    }
  } else if (Is(pstrName, L"endellipsis")) {
    if (ParseBool(pstrValue)) {
      m_uTextStyle |= DT_END_ELLIPSIS;
    } else {
      m_uTextStyle &= ~DT_END_ELLIPSIS;
    }
  } else if (Is(pstrName, L"wordbreak")) {
    // Turns on multi-line wrapping by dropping DT_SINGLELINE, or turns it off by restoring
    // single-line text.
    if (ParseBool(pstrValue)) {
      m_uTextStyle &= ~DT_SINGLELINE;
      m_uTextStyle |= DT_WORDBREAK | DT_EDITCONTROL;
    } else {
      m_uTextStyle &= ~(DT_WORDBREAK | DT_EDITCONTROL);
      m_uTextStyle |= DT_SINGLELINE;
    }
  } else if (Is(pstrName, L"noprefix")) {
    if (ParseBool(pstrValue)) {
      m_uTextStyle |= DT_NOPREFIX;
    } else {
      m_uTextStyle &= ~DT_NOPREFIX;
    }
  } else if (Is(pstrName, L"font")) {
    SetFont(ParseInteger(pstrValue));
  } else if (Is(pstrName, L"textcolor")) {
    SetTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"disabledtextcolor")) {
    SetDisabledTextColor(ParseColor(pstrValue, false));
  } else if (Is(pstrName, L"textpadding")) {
    SetTextPadding(ParseRect(pstrValue));
  } else if (Is(pstrName, L"showhtml")) {
    SetShowHtml(ParseBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

// The link count filled in by the HTML renderer is not used; only the rectangle and the drawing
// matter here.
void CLabelUI::DrawLabelText(HDC hDC, RECT& rc, LPCTSTR pstrText, DWORD dwColor, int iFont,
                             UINT uStyle) {
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, pstrText, dwColor, nullptr, nullptr, links,
                                iFont, uStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, pstrText, dwColor, iFont, uStyle);
  }
}

// rcText starts as the available size, so wrapping text is measured within the width it may use.
// The paint window's DC measures because no paint DC is passed in. The sum of scaled padding and
// measured extent is written into m_cxyFixed, so GetFixedWidth and GetFixedHeight return it. An
// axis that is not auto-calculated keeps its own fixed value.
SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  if (!IsAutoCalcWidth() && !IsAutoCalcHeight()) return CControlUI::EstimateSize(szAvailable);
  if (m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable);

  RECT rcText = {0, 0, szAvailable.cx, szAvailable.cy};
  const CDuiString text = GetText();
  DrawLabelText(m_pManager->GetPaintDC(), rcText, text, m_dwTextColor, m_iFont,
                DT_CALCRECT | m_uTextStyle);
  const RECT padding = ScaleRect(m_rcTextPadding);
  CDPI* dpi = m_pManager->GetDPIObj();
  // The measured size is in device pixels; the fixed size is stored at 100 %.
  if (IsAutoCalcWidth()) {
    m_cxyFixed.cx = dpi->ScaleBack(padding.left + padding.right + (rcText.right - rcText.left));
  }
  if (IsAutoCalcHeight()) {
    m_cxyFixed.cy = dpi->ScaleBack(padding.top + padding.bottom + (rcText.bottom - rcText.top));
  }
  return SIZE{GetFixedWidth(), GetFixedHeight()};
}

void CLabelUI::ApplyDefaultTextColors() {
  if (m_pManager == nullptr) return;
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

RECT CLabelUI::GetTextRect() const {
  const RECT padding = ScaleRect(m_rcTextPadding);
  RECT rc = m_rcItem;
  rc.left += padding.left;
  rc.right -= padding.right;
  rc.top += padding.top;
  rc.bottom -= padding.bottom;
  return rc;
}

// Default colours are applied before the empty check, so they are filled in even when there is no
// text; empty text then draws nothing.
void CLabelUI::PaintText(HDC hDC) {
  ApplyDefaultTextColors();
  RECT rc = GetTextRect();
  const CDuiString text = GetText();
  if (text.IsEmpty()) return;
  DrawLabelText(hDC, rc, text, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_iFont,
                m_uTextStyle);
}

}  // namespace Lattice
