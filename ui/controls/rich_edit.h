// The text-entry control (markup tag "RichEdit"). It keeps no text of its own: characters, caret,
// selection, undo history, clipboard exchange and glyph drawing belong to the platform's rich-text
// services, driven through a CTxtWinHost that the control creates in DoInit and owns. The control
// adds its place in the tree, the routing of window messages to the services (it is a message
// filter of its paint manager), state images, a tip text for the empty box, the notifications
// "return", "textchanged" and "click", and in layered windows a caret drawn by hand.
#pragma once

#include <memory>

#include "ui/controls/container.h"
#include "ui/controls/txt_win_host.h"

namespace Lattice {

class CRichEditUI : public CContainerUI, public IMessageFilterUI {
 public:
  CRichEditUI();
  ~CRichEditUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;

  // Settings; with a host the ones that concern the services are passed on at once.
  bool IsMultiLine() const;
  void SetMultiLine(bool bMultiLine);
  LONG GetWinStyle() const { return m_lTwhStyle; }
  void SetWinStyle(LONG lStyle) { m_lTwhStyle = lStyle; }
  bool IsWantTab() const { return m_bWantTab; }
  void SetWantTab(bool bWantTab = true) { m_bWantTab = bWantTab; }
  bool IsWantReturn() const { return m_bWantReturn; }
  void SetWantReturn(bool bWantReturn = true) { m_bWantReturn = bWantReturn; }
  bool IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
  void SetWantCtrlReturn(bool bWantCtrlReturn = true) { m_bWantCtrlReturn = bWantCtrlReturn; }
  // Stored and returned only.
  bool IsAccumulateDBCMode() const { return m_fAccumulateDBC; }
  void SetAccumulateDBCMode(bool bDBCMode) { m_fAccumulateDBC = bDBCMode; }
  bool IsTransparent() const { return m_bTransparent; }
  void SetTransparent(bool bTransparent = true);
  bool IsRich() const { return m_bRich; }
  void SetRich(bool bRich = true);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(bool bReadOnly = true);
  bool IsWordWrap() const { return m_bWordWrap; }
  void SetWordWrap(bool bWordWrap = true);
  bool IsParagraphIndent() const { return m_bParagraphIndent; }
  void SetParagraphIndent(bool bIndent = true);
  int GetFont() const { return m_iFont; }
  void SetFont(int index);
  void SetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  LONG GetLimitText() const { return m_iLimitText; }
  void SetLimitText(int iChars);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD dwTextColor);
  // Used as stored: never DPI-scaled.
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc);
  // 1 centre, 8 bottom, neither top.
  UINT GetVerticalAlign() const { return m_uVAlign; }

  LPCTSTR GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR pStrImage);
  LPCTSTR GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR pStrImage);
  LPCTSTR GetFocusedImage() const { return m_sFocusedImage; }
  void SetFocusedImage(LPCTSTR pStrImage);
  LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(LPCTSTR pStrImage);

  // The tip text shown while the box is empty and not focused.
  CDuiString GetTipValue();
  void SetTipValue(LPCTSTR pStrTipValue) { m_sTipValue = pStrTipValue; }
  DWORD GetTipValueColor() const { return m_dwTipValueColor; }
  void SetTipValueColor(LPCTSTR pStrColor);
  UINT GetTipValueAlign() const { return m_uTipValueAlign; }
  void SetTipValueAlign(UINT uAlign);

  // Text and editing, each one message to the services.
  CDuiString GetText() const override;
  void SetText(LPCTSTR pstrText) override;
  long GetTextLength(DWORD dwFlags = GTL_DEFAULT) const;
  bool IsModify() const;
  void SetModify(bool bModified = true) const;
  void GetSel(CHARRANGE& cr) const;
  void GetSel(long& nStartChar, long& nEndChar) const;
  int SetSel(CHARRANGE& cr);
  int SetSel(long nStartChar, long nEndChar);
  int SetSelAll();
  int SetSelNone();
  void ReplaceSel(LPCTSTR lpszNewText, bool bCanUndo);
  void ReplaceSelW(LPCWSTR lpszNewText, bool bCanUndo = false);
  CDuiString GetSelText() const;
  WORD GetSelectionType() const;
  CDuiString GetTextRange(long nStartChar, long nEndChar) const;
  void HideSelection(bool bHide = true, bool bChangeStyle = false);
  void ScrollCaret();
  int InsertText(long nInsertAfterChar, LPCTSTR lpstrText, bool bCanUndo = false);
  int AppendText(LPCTSTR lpstrText, bool bCanUndo = false);
  DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const;
  bool SetDefaultCharFormat(CHARFORMAT2& cf);
  DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const;
  bool SetSelectionCharFormat(CHARFORMAT2& cf);
  bool SetWordCharFormat(CHARFORMAT2& cf);
  DWORD GetParaFormat(PARAFORMAT2& pf) const;
  bool SetParaFormat(PARAFORMAT2& pf);
  bool CanUndo();
  bool CanRedo();
  bool CanPaste();
  bool Undo();
  bool Redo();
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void EmptyUndoBuffer();
  UINT SetUndoLimit(UINT nLimit);
  int GetLineCount() const;
  CDuiString GetLine(int nIndex, int nMaxLength) const;
  int LineIndex(int nLine = -1) const;
  int LineLength(int nLine = -1) const;
  bool LineScroll(int nLines, int nChars = 0);
  CDuiPoint GetCharPos(long lChar) const;
  long LineFromChar(long nIndex) const;
  CDuiPoint PosFromChar(UINT nChar) const;
  int CharFromPos(CDuiPoint pt) const;
  bool GetZoom(int& nNum, int& nDen) const;
  bool SetZoom(int nNum, int nDen);
  bool SetZoomOff();
  bool GetAutoURLDetect() const;
  bool SetAutoURLDetect(bool bAutoDetect = true);
  DWORD GetEventMask() const;
  DWORD SetEventMask(DWORD dwEventMask);

  // Scrolling: the container's bars, and the services told the new position or step.
  void SetScrollPos(SIZE szPos, bool bMsg = true) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  int GetFixedWidth() const override;
  int GetFixedHeight() const override;
  void DoInit() override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  bool OnEnableResponseDefaultKeyEvent(WPARAM wParam) override;

  // IMessageFilterUI: the window's messages that the services should see.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Every message to the services goes through here; without a host the answer is S_FALSE.
  virtual HRESULT TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) const;
  virtual bool OnTxViewChanged();
  virtual void OnTxNotify(DWORD iNotify, void* pv);

  // The host, for those who drive the services directly (null without one).
  CTxtWinHost* GetTextHost() const { return m_pTwh.get(); }
  // Local id of the hand-drawn caret's blink timer (layered windows).
  static constexpr UINT kCaretTimerID = 20;
  // Button-state bits refreshed at every paint.
  static constexpr UINT kStateFocused = 1;
  static constexpr UINT kStateDisabled = 4;
  static constexpr UINT kStateHot = 8;
  UINT GetButtonState() const { return m_uButtonState; }

 protected:
  struct HostRelease {
    void operator()(CTxtWinHost* host) const { host->Release(); }
  };
  // The rectangle the services lay out in: the item less inset and visible bars.
  RECT InnerRect(const RECT& rc) const;
  // Refreshes the focused and disabled button-state bits from the control.
  void UpdateButtonState();
  void ShowContextMenu(POINT ptScreen);

  std::unique_ptr<CTxtWinHost, HostRelease> m_pTwh;  // one reference, given up on destruction
  bool m_bWantTab = true;
  bool m_bWantReturn = false;
  bool m_bWantCtrlReturn = false;
  bool m_bTransparent = true;
  bool m_bRich = false;
  bool m_bReadOnly = false;
  bool m_bWordWrap = false;
  bool m_bParagraphIndent = false;
  DWORD m_dwTextColor = 0;
  int m_iFont = -1;
  int m_iLimitText = 32767;
  LONG m_lTwhStyle = 0;
  bool m_bDrawCaret = true;
  bool m_bInited = false;
  bool m_fAccumulateDBC = false;
  UINT m_uVAlign = 0;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sTipValue;
  DWORD m_dwTipValueColor = 0xFFBAC0C5;
  UINT m_uTipValueAlign = DT_SINGLELINE | DT_LEFT;
  bool m_bReportFixedWidth = true;
  bool m_bReportFixedHeight = true;
};

}  // namespace Lattice
