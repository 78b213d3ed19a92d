// A button with a selected state, its own images and colours for it, and an optional group in
// which only one option is selected; raises "selectchanged".
#pragma once

#include "ui/controls/button.h"

namespace Lattice {

class COptionUI : public CButtonUI {
 public:
  COptionUI();
  ~COptionUI() override;

  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void SetManager(IControlHostUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SwitchPaneVisible() override;

  virtual LPCTSTR GetSelectedStateImage();
  virtual void SetSelectedStateImage(LPCTSTR pStrImage);
  virtual bool IsSelected() const;
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);

  LPCTSTR GetGroup() const { return m_sGroupName; }
  void SetGroup(LPCTSTR pStrGroupName = nullptr);
  LPCTSTR GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedImage(LPCTSTR pStrImage);
  LPCTSTR GetSelectedHotImage() const { return m_sSelectedHotImage; }
  void SetSelectedHotImage(LPCTSTR pStrImage);
  LPCTSTR GetSelectedPushedImage() const { return m_sSelectedPushedImage; }
  void SetSelectedPushedImage(LPCTSTR pStrImage);
  LPCTSTR GetSelectedForedImage() const { return m_sSelectedForeImage; }
  void SetSelectedForedImage(LPCTSTR pStrImage);
  int GetSelectedStateCount() const { return m_nSelectedStateCount; }
  void SetSelectedStateCount(int nCount);
  DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }
  void SetSelectedBkColor(DWORD dwColor) { m_dwSelectedBkColor = dwColor; }
  // The manager's default font colour (stored) while none is set.
  DWORD GetSelectedTextColor();
  void SetSelectedTextColor(DWORD dwColor) { m_dwSelectedTextColor = dwColor; }
  int GetSelectedFont() const { return m_iSelectedFont; }
  void SetSelectedFont(int index);
  DWORD GetSelectedBorderColor() const { return m_dwSelectedBorderColor; }
  void SetSelectedBorderColor(DWORD dwColor);

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

 protected:
  // Stores the flag and mirrors it in the selected bit of the button state.
  void StoreSelected(bool bSelected);

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  int m_iSelectedFont = -1;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedPushedImage;
  CDuiString m_sSelectedForeImage;
  CDuiString m_sSelectedStateImage;
  int m_nSelectedStateCount = 0;
  DWORD m_dwSelectedBorderColor = 0;
};

}  // namespace Lattice
