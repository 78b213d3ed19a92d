// The base of every lightweight control: its place in the tree, geometry wishes, flags, texts,
// colours, images and border; markup attributes, the fixed painting order, hit tests and events.
// A control is owned by its parent container (or by the paint manager as the root or while it
// waits for delayed cleanup) and served by the paint manager of its window.
#pragma once

#include "port/win32.h"
#include "ui/controls/control_animation.h"
#include "ui/controls/control_delegate.h"
#include "ui/controls/ui_events.h"
#include "ui/core/dui_point.h"
#include "ui/core/dui_rect.h"
#include "ui/core/dui_size.h"
#include "ui/core/dui_string.h"
#include "ui/core/std_string_ptr_map.h"

namespace Lattice {

class IControlHostUI;
class CLangPackageUI;
class CControlUI;

// Tree-walk callback of FindControl: a non-null answer ends the search.
using FINDCONTROLPROC = CControlUI*(CALLBACK*)(CControlUI*, LPVOID);

// Float percentages: fractions (0.5 is half) of the parent's width or height for each edge.
struct TPercentInfo {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

class CControlUI : public CUIAnimation {
 public:
  CControlUI();
  ~CControlUI() override;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual CDuiString GetName() const;
  virtual void SetName(LPCTSTR pstrName);
  virtual LPCTSTR GetClass() const;
  virtual LPVOID GetInterface(LPCTSTR pstrName);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();
  virtual IControlHostUI* GetManager() const;
  virtual void SetManager(IControlHostUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const;
  // The markup parent a control was built under; recorded for extensions, not used for layout.
  void SetExtraParent(CControlUI* pParent) { m_pExtraParent = pParent; }
  CControlUI* GetExtraParent() const { return m_pExtraParent; }

  // Texts.
  virtual CDuiString GetText() const;
  virtual void SetText(LPCTSTR pstrText);
  virtual CDuiString GetTextN();
  virtual void SetTextN(LPCTSTR pstrText);
  virtual void SetTextV(LPCTSTR pstrFormat, ...);
  virtual bool IsResourceText() const;
  virtual void SetResourceText(bool bResource);
  virtual int GetResourceID() const;
  virtual void SetResourceID(int resid);
  virtual CLangPackageUI* GetLangPackage();
  virtual void SetSkinFile(LPCTSTR pstrSkinFile);
  virtual CDuiString GetSkinFile();

  virtual bool IsDragEnabled() const;
  virtual void SetDragEnable(bool bDrag);
  virtual bool IsDropEnabled() const;
  virtual void SetDropEnable(bool bDrop);

  // Images and colours.
  virtual void SetGradient(LPCTSTR pStrImage);
  virtual void SetBkImage(LPCTSTR pStrImage);
  LPCTSTR GetGradient() const { return m_sGradient; }
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwBackColor);
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD dwBackColor);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD dwBackColor);
  DWORD GetHotBkColor() const { return m_dwHotBackColor; }
  void SetHotBkColor(DWORD dwColor);
  DWORD GetFocusBkColor() const { return m_dwFocusBackColor; }
  void SetFocusBkColor(DWORD dwColor);
  DWORD GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(DWORD dwForeColor);
  LPCTSTR GetBkImage() const { return m_sBkImage; }
  LPCTSTR GetForeImage() const { return m_sForeImage; }
  void SetForeImage(LPCTSTR pStrImage);
  bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

  // Border.
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwBorderColor);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD dwBorderColor);
  DWORD GetHotBorderColor() const { return m_dwHotBorderColor; }
  void SetHotBorderColor(DWORD dwBorderColor);
  bool IsColorHSL() const { return m_bColorHSL; }
  void SetColorHSL(bool bColorHSL);
  int GetBorderSize() const;
  void SetBorderSize(int nSize);
  // Per-side sizes (the list form of the bordersize attribute).
  RECT GetBorderRect() const;
  void SetBorderSize(RECT rc);
  void SetLeftBorderSize(int nSize);
  void SetTopBorderSize(int nSize);
  void SetRightBorderSize(int nSize);
  void SetBottomBorderSize(int nSize);
  int GetBorderStyle() const { return m_nBorderStyle; }
  void SetBorderStyle(int nStyle);
  SIZE GetBorderRound() const;
  void SetBorderRound(SIZE cxyRound);

  // Position.
  virtual RECT GetRelativePos() const;
  virtual RECT GetClientPos() const;
  virtual const RECT& GetPos() const;
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
  virtual bool CalcPos(CControlUI* pChildControl, RECT& rcChild);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetFixedWidthPercent() const;
  virtual void SetFixedWidthPercent(int cx);
  virtual int GetFixedHeightPercent() const;
  virtual void SetFixedHeightPercent(int cy);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  virtual TPercentInfo GetFloatPercent() const;
  virtual void SetFloatPercent(TPercentInfo piFloatPercent);
  virtual void SetFloatAlign(UINT uAlign);
  virtual UINT GetFloatAlign() const;
  virtual void SetFloatPosition(POINT ptPosition);
  virtual POINT GetFloatPosition() const;
  virtual bool IsAutoCalcWidth() const;
  virtual void SetAutoCalcWidth(bool bAutoCalcWidth);
  virtual bool IsAutoCalcHeight() const;
  virtual void SetAutoCalcHeight(bool bAutoCalcHeight);

  // Tooltip, cursor, shortcut, user data.
  virtual CDuiString GetToolTip() const;
  virtual void SetToolTip(LPCTSTR pstrText);
  virtual void SetToolTipWidth(int nWidth);
  virtual int GetToolTipWidth() const;
  virtual WORD GetCursor() const;
  virtual void SetCursor(WORD wCursor);
  virtual TCHAR GetShortcut() const;
  virtual void SetShortcut(TCHAR ch);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool bMenuUsed);
  virtual const CDuiString& GetUserData();
  virtual void SetUserData(LPCTSTR pstrText);
  virtual UINT_PTR GetTag() const;
  virtual void SetTag(UINT_PTR pTag);

  // State.
  virtual bool IsVisible() const;
  virtual void SetVisible(bool bVisible = true);
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool bEnable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool bEnable = true);
  virtual bool IsFocused() const;
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool bFloat = true);
  virtual bool IsHot() const;
  virtual void SetHot(bool bHot);

  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

  virtual void Init();
  virtual void DoInit();
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);

  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  virtual SIZE EstimateSize(SIZE szAvailable);

  // Painting. Paint answers false when it reached the stop control.
  virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
  virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintForeColor(HDC hDC);
  virtual void PaintForeImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

  virtual bool OnEnableResponseDefaultKeyEvent(WPARAM wParam);

  virtual void SetPaneVisible(bool bVisible = true);
  virtual bool IsPaneVisible() const;
  virtual void SetAnimation(int nKind);
  virtual int GetAnimation() const;
  virtual void SetFrameCount(int nFrameCount);
  virtual int GetFrameCount() const;
  virtual void SetFrameDelay(int nFrameDelay);
  virtual int GetFrameDelay() const;

  // Non-virtual helpers.
  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();
  DWORD GetAdjustColor(DWORD dwColor);

  CDuiString GetVirtualWnd() const;
  void SetVirtualWnd(LPCTSTR pstrValue);

  bool SetTimer(UINT nTimerID, UINT nElapse);
  void KillTimer(UINT nTimerID);

  CControlUI* ApplyAttributeList(LPCTSTR pstrList);

  void AddCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr);
  LPCTSTR GetCustomAttribute(LPCTSTR pstrName) const;
  bool RemoveCustomAttribute(LPCTSTR pstrName);
  void RemoveAllCustomAttribute();

  HINSTANCE GetResourceModule() const { return m_hInstance; }
  void SetResourceModule(HINSTANCE hInst) { m_hInstance = hInst; }

  // Value forms of markup attributes. Colour A skips leading characters up to code 32, colour B
  // does not; both skip one '#' and accept a "0x" prefix.
  static DWORD ParseColor(LPCTSTR pstrValue, bool bSkipBlanks);
  static bool ParseBool(LPCTSTR pstrValue);
  static int ParseInteger(LPCTSTR pstrValue);
  // Four decimal integers, one separator character after each; missing ones are 0.
  static RECT ParseRect(LPCTSTR pstrValue);

  CEventSource OnInit;
  CEventSource OnDestroy;
  CEventSource OnSize;
  CEventSource OnEvent;
  CEventSource OnNotify;
  CEventSource OnPaint;

 protected:
  // The stored (100 %) value scaled by the manager's DPI object; unchanged without a manager.
  int ScaleValue(int nValue) const;
  RECT ScaleRect(const RECT& rc) const;
  SIZE ScaleSize(SIZE sz) const;
  // Draws the per-side border lines in one colour; false when no side has a size.
  bool PaintBorderSides(HDC hDC, DWORD dwColor);
  // The framework's focus ring around the control rectangle, for controls whose skin has no
  // focused look: drawn only while the control has the focus and the window shows focus cues.
  void PaintFocusRing(HDC hDC);

  IControlHostUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sVirtualWnd;
  CDuiString m_sName;
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  SIZE m_cXY = {0, 0};
  SIZE m_cxyFixed = {0, 0};
  SIZE m_cxyFixedPercent = {0, 0};
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {9999, 9999};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bPaneVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bIsHot = false;
  TPercentInfo m_piFloatPercent;
  UINT m_uFloatAlign = 0;
  POINT m_ptFloatPosition = {0, 0};
  bool m_bSetPos = false;  // the size delegates are running
  bool m_bAutoCalcWidth = false;
  bool m_bAutoCalcHeight = false;
  bool m_bDragEnabled = false;
  bool m_bDropEnabled = false;
  bool m_bResourceText = false;
  int m_iResourceID = 0;

  CDuiString m_sSkinFile;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  TCHAR m_chShortcut = 0;
  CDuiString m_sUserData;
  UINT_PTR m_pTag = 0;

  CDuiString m_sGradient;
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  DWORD m_dwHotBackColor = 0;
  DWORD m_dwFocusBackColor = 0;
  DWORD m_dwForeColor = 0;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;

  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  DWORD m_dwHotBorderColor = 0;
  bool m_bColorHSL = false;
  int m_nBorderSize = 0;
  int m_nBorderStyle = 0;  // a pen style; 0 is solid
  int m_nTooltipWidth = 300;
  WORD m_wCursor = 0;
  HINSTANCE m_hInstance = nullptr;
  SIZE m_cxyBorderRound = {0, 0};
  RECT m_rcPaint = {0, 0, 0, 0};
  RECT m_rcBorderSize = {0, 0, 0, 0};

  CStdStringPtrMap m_mCustomAttrHash;  // name -> owned CDuiString

  int m_nAnimation = 0;
  int m_nFrameCount = 24;
  int m_nFrameDelay = 5;
  SIZE m_szPaneSaved = {0, 0};
  SIZE m_szPaneCurrent = {0, 0};
  CControlUI* m_pExtraParent = nullptr;
  int m_nRefCount = 1;
};

}  // namespace Lattice
