// A value between a minimum and a maximum shown as the filled part of the control, drawn with
// the fore colour and/or the fore image over the background image.
#pragma once

#include "ui/controls/label.h"

namespace Lattice {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  ~CProgressUI() override;

  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  bool IsShowText() const { return m_bShowText; }
  void SetShowText(bool bShowText = true);
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool bHorizontal = true);
  bool IsStretchForeImage() const { return m_bStretchForeImage; }
  void SetStretchForeImage(bool bStretchForeImage = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int nMin);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int nMax);
  int GetValue() const { return m_nValue; }
  // Values outside the range are dropped, not clamped.
  void SetValue(int nValue);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintForeColor(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  virtual void UpdateText();

  // The modify text of the last fore-image paint (the filled part's dest, and source when the
  // image is not stretched).
  LPCTSTR GetForeImageModify() const { return m_sForeImageModify; }

 protected:
  // Makes the range non-empty and the value lie inside it; stored back.
  void RepairRange();

  bool m_bShowText = false;
  bool m_bHorizontal = true;
  bool m_bStretchForeImage = true;
  int m_nMax = 100;
  int m_nMin = 0;
  int m_nValue = 0;
  CDuiString m_sForeImageModify;
};

}  // namespace Lattice
