// CShadowUI gives a borderless window a soft drop shadow: a separate click-through, per-pixel-alpha
// top-level window right behind its parent and slightly larger, whose picture is computed from the
// parent's outline (CShadowPainter) or drawn from a nine-grid image. It follows the parent by
// subclassing it: moves, sizes, shows, hides, minimising and maximising, activation and the end of
// a move loop; it is destroyed with the parent.
//
// Ownership: the paint manager owns its CShadowUI; the shadow owns its window. The process-wide map
// (parent window -> shadow) holds plain pointers, removed at the parent's WM_NCDESTROY or when the
// shadow object goes first. Window thread only.
#pragma once

#include <map>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/markup/markup_target.h"

namespace Lattice {

class CPaintManagerUI;

class CShadowUI : public IShadowSettingsUI {
 public:
  CShadowUI() = default;
  ~CShadowUI();
  CShadowUI(const CShadowUI&) = delete;
  CShadowUI& operator=(const CShadowUI&) = delete;

  // Registers the shadow window class once per process; later calls return false.
  static bool Initialize(HINSTANCE hInstance);
  static std::map<HWND, CShadowUI*>& GetShadowMap();
  static constexpr LPCTSTR kClassName = L"VemmoShadowWnd";

  // Makes the shadow window for the manager's paint window (nothing when the show flag is off).
  void Create(CPaintManagerUI* pPaintManager);
  // Rebuilds the picture and places the shadow window for hParent.
  void Update(HWND hParent);

  // Whether Create makes a shadow at all; only matters before Create.
  void ShowShadow(bool bShow) override { m_bIsShowShadow = bShow; }
  bool IsShowShadow() const { return m_bIsShowShadow; }
  // While disabled the parent's messages pass untouched and the shadow stays hidden.
  void DisableShadow(bool bDisable);
  bool IsDisableShadow() const { return m_bIsDisableShadow; }

  // Settings: false (nothing changed) when out of range. A visible shadow is rebuilt at once.
  bool SetSize(int NewSize) override;
  bool SetSharpness(unsigned int NewSharpness) override;
  bool SetDarkness(unsigned int NewDarkness) override;
  bool SetPosition(int NewXOffset, int NewYOffset) override;
  bool SetColor(COLORREF NewColor) override;
  bool SetImage(LPCTSTR szImage) override;
  bool SetShadowCorner(RECT rcCorner) override;
  bool CopyShadow(CShadowUI* pShadow);

  int GetSize() const { return m_nSize; }
  unsigned int GetSharpness() const { return m_nSharpness; }
  unsigned int GetDarkness() const { return m_nDarkness; }
  POINT GetPosition() const { return {m_nxOffset, m_nyOffset}; }
  COLORREF GetColor() const { return m_Color; }
  LPCTSTR GetImage() const { return m_sShadowImage; }
  RECT GetShadowCorner() const { return m_rcShadowCorner; }
  bool IsImageMode() const { return m_bIsImageMode; }
  HWND GetHWND() const { return m_hWnd; }

 private:
  enum ShadowStatus : BYTE {
    SS_ENABLED = 1,        // the shadow exists for a live parent
    SS_VISIBLE = 2,        // the shadow window is shown
    SS_PARENTVISIBLE = 4,  // the parent is shown
  };

  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnParentMessage(HWND hParent, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Status from the parent's style; shows and updates the shadow when the parent is plainly shown.
  void ApplyParentStyle(HWND hParent);
  // Rebuilds the picture when the shadow window is up and showing.
  void UpdateIfShown();
  // Puts the shadow at the parent's position, directly behind it.
  void FollowParent(HWND hParent);
  void ComputePicture(HWND hParent, DWORD* pBits, int width, int height);
  void Unhook();

  CPaintManagerUI* m_pManager = nullptr;
  HWND m_hWnd = NULL;
  WNDPROC m_OriWndProc = nullptr;
  BYTE m_Status = 0;
  bool m_bIsImageMode = false;
  bool m_bIsShowShadow = false;
  bool m_bIsDisableShadow = false;
  BYTE m_nDarkness = 150;
  BYTE m_nSharpness = 5;
  signed char m_nSize = 0;
  signed char m_nxOffset = 0;
  signed char m_nyOffset = 0;
  DWORD m_WndSize = 0;  // the parent's last client size from WM_SIZE (width low, height high)
  bool m_bUpdate = false;  // rebuild at the parent's next paint
  COLORREF m_Color = 0;
  CDuiString m_sShadowImage;
  RECT m_rcShadowCorner = {0, 0, 0, 0};

  static bool s_bHasInit;
};

}  // namespace Lattice
