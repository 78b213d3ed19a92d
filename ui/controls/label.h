// The text control: a control with text colours, a font, text-format flags, a text padding and
// plain or HTML-like text. The base of the button, option and progress controls.
#pragma once

#include "ui/controls/control.h"

namespace Lattice {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  ~CLabelUI() override;

  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  void SetTextColor(DWORD dwTextColor);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const { return m_uTextStyle; }
  // Unscaled insets; painting scales them.
  void SetTextPadding(RECT rc);
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetShowHtml(bool bShowHtml = true);
  bool IsShowHtml() const { return m_bShowHtml; }

  void SetText(LPCTSTR pstrText) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintText(HDC hDC) override;

 protected:
  // Copies the manager's default colours into unset text colours (once, at first paint).
  void ApplyDefaultTextColors();
  // The control rectangle shrunk by the DPI-scaled text padding.
  RECT GetTextRect() const;
  void DrawLabelText(HDC hDC, RECT& rc, LPCTSTR pstrText, DWORD dwColor, int iFont, UINT uStyle);

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
};

}  // namespace Lattice
