// A label that reacts to the mouse and the keyboard: hot, pushed and captured states, an image,
// background colour, text colour and font per state, and the "click" notification.
#pragma once

#include "ui/controls/label.h"

namespace Lattice {

// Bits of the button state.
inline constexpr UINT UISTATE_FOCUSED = 0x00000001;
// Each state is one bit, so several can hold at once; while a press is held over the button,
// HOT|PUSHED|CAPTURED gives 0x58.
inline constexpr UINT UISTATE_SELECTED = 0x00000002;
inline constexpr UINT UISTATE_DISABLED = 0x00000004;
inline constexpr UINT UISTATE_HOT = 0x00000008;
inline constexpr UINT UISTATE_PUSHED = 0x00000010;
inline constexpr UINT UISTATE_CAPTURED = 0x00000040;

// A label whose state bits are driven by its own event handling and read back when it paints, so
// each state can show its own image, colour and font.
class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  ~CButtonUI() override;

  // Factory used to build the control by class; it returns a new button allocated with new.
  static CControlUI* CreateControl();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  // Sends the click notification and runs the pane and tab bindings; Space/Enter and a completed
  // mouse press both end up here.
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;

  virtual LPCTSTR GetNormalImage();
  virtual void SetNormalImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetHotImage();
  virtual void SetHotImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetPushedImage();
  virtual void SetPushedImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetFocusedImage();
  virtual void SetFocusedImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetDisabledImage();
  virtual void SetDisabledImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetHotForeImage();
  virtual void SetHotForeImage(LPCTSTR pStrImage);
  virtual LPCTSTR GetStateImage();
  virtual void SetStateImage(LPCTSTR pStrImage);

  virtual void SwitchPaneVisible();
  virtual void SetSwitchPaneVisible(LPCTSTR pstrControlName);
  virtual void BindTabIndex(int nTabIndex);
  virtual void BindTabIndexName(LPCTSTR pstrTabIndexName);
  virtual void BindTabLayoutName(LPCTSTR pstrTabLayoutName);
  // The default -1 is the "no explicit page" value.
  virtual void BindTriggerTabSel(int nSetSelectIndex = -1);
  virtual void RemoveBindTabIndex();
  virtual int GetBindTabLayoutIndex();
  virtual LPCTSTR GetBindTabLayoutIndexName();
  virtual LPCTSTR GetBindTabLayoutName();

  void SetHotFont(int index);
  int GetHotFont() const { return m_iHotFont; }
  void SetPushedFont(int index);
  int GetPushedFont() const { return m_iPushedFont; }
  void SetFocusedFont(int index);
  int GetFocusedFont() const { return m_iFocusedFont; }
  void SetPushedBkColor(DWORD dwColor);
  DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
  void SetDisabledBkColor(DWORD dwColor);
  DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
  void SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }
  DWORD GetHotTextColor() const { return m_dwHotTextColor; }
  void SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }
  DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
  void SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; }
  DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
  void SetPushedBorderColor(DWORD dwColor);
  DWORD GetPushedBorderColor() const { return m_dwPushedBorderColor; }
  void SetDisableBorderColor(DWORD dwColor);
  DWORD GetDisableBorderColor() const { return m_dwDisabledBorderColor; }
  void SetStateCount(int nCount);
  int GetStateCount() const { return m_nStateCount; }
  UINT GetButtonState() const { return m_uButtonState; }

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

 protected:
  // Sets focused and disabled from the control; a disabled window leaves only the disabled bit.
  void RefreshPaintState();
  // Cuts a strip of `count` state pictures into per-state descriptors written to the given
  // fields (null fields are skipped); nothing happens when the strip cannot be loaded.
  bool SplitStateImage(const CDuiString& strip, int count, CDuiString* normal, CDuiString* hot,
                       CDuiString* pushed, CDuiString* third, CDuiString* disabled);
  // The base border geometry, drawn in one colour.
  void PaintBorderInColor(HDC hDC, DWORD dwColor);
  void DrawStateText(HDC hDC, DWORD dwColor, int iFont);

  // Union of UISTATE_* bits. DoEvent, RefreshPaintState and SetEnabled(false) write it, and each
  // Paint* override reads it.
  UINT m_uButtonState = 0;
  // For these three fonts, -1 means no state font; PaintText keeps m_iFont.
  int m_iHotFont = -1;
  int m_iPushedFont = -1;
  int m_iFocusedFont = -1;
  // For the background, text and pushed border colours, 0 means unset, and the matching state
  // falls back to the label's colour.
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwDisabledBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  // An empty normal image is also the signal that a set strip still has to be cut at the next
  // paint.
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedImage;
  CDuiString m_sPushedForeImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sStateImage;
  // The number of equal columns in the strip; 0 disables cutting.
  int m_nStateCount = 0;
  DWORD m_dwPushedBorderColor = 0;
  DWORD m_dwDisabledBorderColor = 0;
  // Name of the control whose pane visibility each click flips; empty means none.
  CDuiString m_sSwitchControlVisible;
  // -1 when unbound; BindTabIndex never stores a negative value.
  int m_iBindTabIndex = -1;
  CDuiString m_sBindTabIndexName;
  CDuiString m_sBindTabLayoutName;
};

}  // namespace Lattice
