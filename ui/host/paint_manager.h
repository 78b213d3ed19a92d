// The per-window paint manager. Besides its per-window work it holds the process-wide settings that
// say where skin files come from (module, resource folder, skin archive) and the list of managers
// that the message loops consult before dispatching.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "port/win32.h"
#include "ui/controls/ui_events.h"
#include "ui/core/dpi.h"
#include "ui/core/dui_string.h"
#include "ui/core/lang_manager.h"
#include "ui/core/skin_settings.h"
#include "ui/core/std_ptr_array.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/host/accessible_hook.h"
#include "ui/host/res_info.h"
#include "ui/host/shadow.h"
#include "ui/markup/dialog_builder.h"
#include "ui/markup/markup_target.h"
#include "ui/render/image_cache.h"

namespace Lattice {

class CControlUI;

class CPaintManagerUI : public IMarkupTargetUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  HWND GetPaintWindow() const override { return m_hWndPaint; }

  // --- what controls ask of their manager (paint_manager_controls.cpp) ---
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate() override { m_bUpdateNeeded = true; }
  void Invalidate() override;
  void Invalidate(RECT& rcItem) override;
  CControlUI* GetFocus() const override { return m_pFocus; }
  // The control that last lost the focus, while it can still take it (visible and enabled).
  CControlUI* GetLastFocus() const;
  void SetFocus(CControlUI* pControl) override;
  // Focus cues come on with the first Tab, Alt shortcut or key for a focused control other than a
  // text box in this window, and stay on.
  bool AreFocusCuesShown() const override { return m_bFocusCues; }
  // Clears the focus now and moves it onto pControl at the next paint, after the pending layout.
  void SetFocusNeeded(CControlUI* pControl);
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) override;
  bool KillTimer(CControlUI* pControl, UINT nTimerID) override;
  void KillTimer(CControlUI* pControl) override;
  void RemoveAllTimers();
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(TNotifyUI& Msg, bool bAsync = false) override;
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool bAsync = false) override;
  // Delivers the queued asynchronous notifications and deletes the delayed-cleanup controls; the
  // window's handling of the wake-up message (kMsgAsyncNotify) calls it.
  void OnAsyncNotify();
  static constexpr UINT kMsgAsyncNotify = WM_APP + 1;
  void AddDelayedCleanup(CControlUI* pControl) override;
  // Forgets a control about to be deleted: every pointer and list entry that names it (focus,
  // hover, press, key, timers, mouse-leave and post-paint lists, name map, queued senders).
  void ReapObjects(CControlUI* pControl) override;
  void UsedVirtualWnd(bool bUsed) override { m_bUsedVirtualWnd = bUsed; }
  POINT GetMousePos() const override { return m_ptLastMousePos; }

  // Option groups (paint_manager_widgets.cpp): members are not owned; an option leaves its group
  // when it changes group or is destroyed.
  bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) override;
  CStdPtrArray* GetOptionGroup(LPCTSTR pStrGroupName) override;
  void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) override;
  void RemoveAllOptionGroups();

  // Window custom attributes (name -> text); an existing entry is never replaced.
  void AddWindowCustomAttribute(LPCTSTR pstrName, LPCTSTR pstrAttr);
  LPCTSTR GetWindowCustomAttribute(LPCTSTR pstrName) const;
  bool RemoveWindowCustomAttribute(LPCTSTR pstrName);
  void RemoveAllWindowCustomAttribute();

  // Registers the manager in the process-wide list for `hWnd` (leaving it again in the destructor).
  // NOTE: the full window preparation (name map, resources, paint DC, drop target) extends this.
  void Init(HWND hWnd, LPCTSTR pstrName = NULL);

  // First chance at a message before dispatch: accelerator translators, then pre-message filters.
  bool TranslateAccelerator(LPMSG pMsg);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // --- native messages into control events (paint_manager_input.cpp) ---
  // True when handled; lRes then holds the window procedure's answer.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  CControlUI* GetRoot() const override { return m_pRoot.get(); }
  // The topmost visible, mouse-enabled control under a client point.
  CControlUI* FindControl(POINT pt) const override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool IsCaptured() const override { return m_bMouseCapture; }
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  bool AddMessageFilter(IMessageFilterUI* pFilter) override;
  bool RemoveMessageFilter(IMessageFilterUI* pFilter) override;
  bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  void AddMouseLeaveNeeded(CControlUI* pControl);
  bool RemoveMouseLeaveNeeded(CControlUI* pControl);
  bool SetNextTabControl(bool bForward = true);

  // --- tree attachment and the paint pass (paint_manager_paint.cpp) ---
  bool AttachDialog(CControlUI* pControl);
  bool IsPainting() const { return m_bIsPainting; }
  void SetPainting(bool bIsPainting) { m_bIsPainting = bIsPainting; }
  void LockUpdate(bool bLock) { m_bLockUpdate = bLock; }
  bool IsLockUpdate() const { return m_bLockUpdate; }
  SIZE GetClientSize() const;
  void PaintControl(CControlUI* pControl, HDC hDC, const RECT& rcPaint,
                    CControlUI* pStopControl) override;
  bool AddPostPaint(CControlUI* pControl);
  bool RemovePostPaint(CControlUI* pControl);

  // --- window preparation, names and window settings (paint_manager_styles.cpp) ---
  HDC GetPaintDC() const override { return m_PaintDC.hDC; }
  LPCTSTR GetName() const { return m_sName; }
  bool InitControls(CControlUI* pControl, CControlUI* pParent = NULL) override;
  CControlUI* FindControl(LPCTSTR pstrName) const override;
  CLangManagerUI* GetLangManager() override;
  static CStdPtrArray* GetPlugins() { return CDialogBuilder::GetPlugins(); }
  SIZE GetInitSize();
  void SetInitSize(int cx, int cy) override;
  RECT& GetSizeBox() { return m_rcSizeBox; }
  void SetSizeBox(RECT& rcSizeBox) override { m_rcSizeBox = rcSizeBox; }
  RECT& GetCaptionRect() { return m_rcCaption; }
  void SetCaptionRect(RECT& rcCaption) override { m_rcCaption = rcCaption; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy) override { m_szRoundCorner = {cx, cy}; }
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) override { m_szMinWindow = {cx, cy}; }
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) override { m_szMaxWindow = {cx, cy}; }
  bool IsShowUpdateRect() const { return m_bShowUpdateRect; }
  void SetShowUpdateRect(bool show) override { m_bShowUpdateRect = show; }
  BYTE GetOpacity() const { return m_nOpacity; }
  void SetOpacity(BYTE nOpacity) override;
  bool IsLayered() const override { return m_bLayered; }
  void SetLayered(bool bLayered) override;
  void SetLayeredOpacity(BYTE nOpacity) override;
  RECT& GetLayeredInset() { return m_rcLayeredInset; }
  void SetLayeredInset(RECT& rcLayeredInset);
  LPCTSTR GetLayeredImage() const { return m_sLayeredImage; }
  void SetLayeredImage(LPCTSTR pstrImage) override;
  bool IsLayeredChanged() const { return m_bLayeredChanged; }
  bool IsInitWindowParameter() const override { return m_bIsInitWindowParameter; }
  void SetInitWindowParameter(bool bInit) override { m_bIsInitWindowParameter = bInit; }
  bool IsUseGdiplusText() const override { return m_bUseGdiplusText; }
  void SetUseGdiplusText(bool bUse) override { m_bUseGdiplusText = bUse; }
  int GetGdiplusTextRenderingHint() const override { return m_trh; }
  void SetGdiplusTextRenderingHint(int trh) override { m_trh = trh; }
  int GetHoverTime() const { return m_iHoverTime; }
  void SetHoverTime(int iTime) override { m_iHoverTime = iTime; }
  bool IsNoActivate() const override { return m_bNoActivate; }
  void SetNoActivate(bool bNoActivate) override { m_bNoActivate = bNoActivate; }

  // Default attribute lists, styles and default colours (paint_manager_styles.cpp). Lookups try
  // the window's set, then the shared one.
  bool IsForceUseSharedRes() const { return m_bForceUseSharedRes; }
  void SetForceUseSharedRes(bool bForce) { m_bForceUseSharedRes = bForce; }
  void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList,
                               bool bShared = false) override;
  LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const override;
  bool RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared = false);
  void RemoveAllDefaultAttributeList(bool bShared = false);
  void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false) override;
  LPCTSTR GetStyle(LPCTSTR pName) const override;
  bool RemoveStyle(LPCTSTR pName, bool bShared = false);
  void RemoveAllStyle(bool bShared = false);
  DWORD GetDefaultDisabledColor() const override { return m_ResInfo.m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(DWORD dwColor, bool bShared = false) override;
  DWORD GetDefaultFontColor() const override { return m_ResInfo.m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD dwColor, bool bShared = false) override;
  DWORD GetDefaultLinkFontColor() const override { return m_ResInfo.m_dwDefaultLinkFontColor; }
  void SetDefaultLinkFontColor(DWORD dwColor, bool bShared = false) override;
  DWORD GetDefaultLinkHoverFontColor() const override {
    return m_ResInfo.m_dwDefaultLinkHoverFontColor;
  }
  void SetDefaultLinkHoverFontColor(DWORD dwColor, bool bShared = false) override;
  DWORD GetDefaultSelectedBkColor() const override { return m_ResInfo.m_dwDefaultSelectedBkColor; }
  void SetDefaultSelectedBkColor(DWORD dwColor, bool bShared = false) override;

  // Fonts and DPI (paint_manager_fonts.cpp).
  HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                bool bItalic, bool bShared = false) override;
  void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                      bool bShared = false) override;
  void AddFontArray(LPCTSTR pstrPath) override;
  HFONT GetFont(int id) override;
  HFONT GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                bool bItalic) override;
  int GetFontIndex(HFONT hFont, bool bShared = false);
  int GetFontIndex(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                   bool bShared = false);
  TFontInfo* GetFontInfo(int id) override;
  TFontInfo* GetFontInfo(HFONT hFont) override;
  TFontInfo* GetFontInfo(int iIndex, bool bShared);
  TFontInfo* GetDefaultFontInfo() override;
  DWORD GetCustomFontCount(bool bShared = false) const;
  void RemoveFont(HFONT hFont, bool bShared = false);
  void RemoveFont(int id, bool bShared = false);
  void RemoveAllFonts(bool bShared = false);
  CDPI* GetDPIObj() override;
  void SetDPI(int iDPI);
  static void SetAllDPI(int iDPI);
  void ResetDPIAssets();
  void RebuildFont(TFontInfo* pFontInfo);

  // Parsed image descriptors and decoded images (paint_manager_images.cpp). Image lookups try the
  // window's map, then the process-wide shared one.
  TDrawInfo* GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) override;
  void RemoveDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify);
  void RemoveAllDrawInfos();
  const TImageInfo* GetImage(LPCTSTR bitmap);
  const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0,
                               int width = 0, int height = 0, DWORD fillcolor = 0,
                               bool bUseHSL = false, HINSTANCE instance = NULL) override;
  const TImageInfo* AddImage(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0, int width = 0,
                             int height = 0, DWORD fillcolor = 0, bool bUseHSL = false,
                             bool bShared = false, HINSTANCE instance = NULL) override;
  const TImageInfo* AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight,
                             bool bAlpha, bool bShared = false);
  void RemoveImage(LPCTSTR bitmap, bool bShared = false) override;
  void RemoveAllImages(bool bShared = false);
  void ReloadImages();

  // The window's shadow: set up by markup, created at AttachDialog, updated at the first layout.
  CShadowUI* GetShadow() override { return &m_shadow; }

  // Designer mode of the markup builder; off in this system.
  static int& UIDESIGNMODE;
  static int& UIDESIGNPREVIEW;

  // --- process-wide settings (kept by CSkinSettings, where the skin lookups read them) ---
  static HINSTANCE GetInstance() { return CSkinSettings::GetInstance(); }
  static CDuiString GetInstancePath() { return CSkinSettings::GetInstancePath(); }
  static CDuiString GetCurrentPath() { return CSkinSettings::GetCurrentPath(); }
  static HINSTANCE GetResourceDll() { return CSkinSettings::GetResourceDll(); }
  static const CDuiString& GetResourcePath() { return CSkinSettings::GetResourcePath(); }
  static const CDuiString& GetResourceZip() { return CSkinSettings::GetResourceZip(); }
  static const CDuiString& GetResourceZipPwd() { return CSkinSettings::GetResourceZipPwd(); }
  static bool IsCachedResourceZip() { return CSkinSettings::IsCachedResourceZip(); }
  static HANDLE GetResourceZipHandle() { return CSkinSettings::GetResourceZipHandle(); }
  static void SetInstance(HINSTANCE hInst) { CSkinSettings::SetInstance(hInst); }
  static void SetCurrentPath(LPCTSTR pStrPath) { CSkinSettings::SetCurrentPath(pStrPath); }
  static void SetResourceDll(HINSTANCE hInst) { CSkinSettings::SetResourceDll(hInst); }
  static void SetResourcePath(LPCTSTR pStrPath) { CSkinSettings::SetResourcePath(pStrPath); }
  static void SetResourceZip(LPVOID pVoid, unsigned int len, LPCTSTR password = NULL) {
    CSkinSettings::SetResourceZip(pVoid, len, password);
  }
  static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false,
                             LPCTSTR password = NULL) {
    CSkinSettings::SetResourceZip(pstrZip, bCachedResourceZip, password);
  }
  static void SetResourceType(int nType) { CSkinSettings::SetResourceType(nType); }
  static int GetResourceType() { return CSkinSettings::GetResourceType(); }

  // --- message loop ---
  // True when a registered manager consumed the message (it is then neither translated nor
  // dispatched).
  static bool TranslateMessage(const LPMSG pMsg);
  static void MessageLoop();

  // Releases the process-wide framework resources at process end.
  static void Term();

  // The accessibility layer's hook (not owned; null removes it). Window thread only. Windows
  // already attached are announced to a new hook, so it may be set at any time.
  static void SetAccessibleHook(IAccessibleHookUI* pHook);
  static IAccessibleHookUI* GetAccessibleHook() { return s_pAccessibleHook; }

 private:
  HWND m_hWndPaint = NULL;

  // Resource side. The window's device context is released when the manager goes.
  struct TWindowDC {
    HWND hWnd = NULL;
    HDC hDC = NULL;
    TWindowDC() = default;
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    ~TWindowDC() { Reset(NULL); }
    void Reset(HWND hWndNew) {
      if (hDC != NULL) ::ReleaseDC(hWnd, hDC);
      hWnd = hWndNew;
      hDC = hWndNew != NULL ? ::GetDC(hWndNew) : NULL;
    }
  };
  static TResInfo& SharedResInfo();
  void ResetWindowResources(LPCTSTR pstrName);
  TFontInfo* MakeFontInfo(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                          bool bItalic, bool bAddWeight);
  void MeasureFont(TFontInfo* pFontInfo);
  CControlUI* KillFocusFor(CControlUI* pNewFocus);
  TWindowDC m_PaintDC;
  CDuiString m_sName;
  TResInfo m_ResInfo{&SharedResInfo()};  // copies the shared default colours
  bool m_bForceUseSharedRes = false;
  CStdStringPtrMap m_mNameHash;  // control name -> control (not owned)
  std::unique_ptr<CLangManagerUI> m_pLangManager;
  std::unique_ptr<CDPI> m_pDPI;
  CShadowUI m_shadow;
  ULONG_PTR m_gdiplusToken = 0;  // the 2-D drawing library, started per manager
  CImageCache m_ImageCache;  // this window's draw infos and images
  SIZE m_szInitWindowSize = {0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  SIZE m_szRoundCorner = {0, 0};
  SIZE m_szMinWindow = {0, 0};
  SIZE m_szMaxWindow = {0, 0};
  bool m_bShowUpdateRect = false;
  BYTE m_nOpacity = 0xFF;
  bool m_bLayered = false;
  bool m_bLayeredChanged = false;
  RECT m_rcLayeredInset = {0, 0, 0, 0};
  CDuiString m_sLayeredImage;
  bool m_bIsInitWindowParameter = false;
  bool m_bUseGdiplusText = false;
  int m_trh = 0;
  int m_iHoverTime = 400;
  bool m_bNoActivate = false;

  // Control-facing state. The focus pointers are plain references into the tree, cleared by
  // ReapObjects; timer records and delayed-cleanup controls are owned here.
  struct TTimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    HWND hWnd;
    UINT uWinTimer;
    bool bKilled;
  };
  bool m_bUpdateNeeded = false;
  bool m_bUsedVirtualWnd = false;
  POINT m_ptLastMousePos = {-1, -1};
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pLastFocus = nullptr;
  UINT m_uTimerID = 0x1000;
  std::vector<TTimerInfo> m_aTimers;
  CStdPtrArray m_aNotifiers;
  CStdPtrArray m_aDelayedCleanup;
  std::mutex m_lockAsyncNotify;  // guards the queue and the posted flag
  std::vector<TNotifyUI> m_aAsyncNotify;
  bool m_bAsyncNotifyPosted = false;
  void DeliverNotify(TNotifyUI& Msg);
  std::vector<std::pair<CDuiString, std::unique_ptr<CStdPtrArray>>> m_aOptionGroups;
  CStdStringPtrMap m_mWindowCustomAttrHash;  // name -> owned CDuiString


  // Every manager that has a paint window, in registration order. Window thread only.
  static std::vector<CPaintManagerUI*>& Managers();
  static inline IAccessibleHookUI* s_pAccessibleHook = nullptr;

  // Input and paint state. Control pointers are plain references into the tree.
  struct TOffscreen {  // the double buffer, re-made after a full layout
    HDC hDC = NULL;
    HBITMAP hBitmap = NULL;
    BYTE* pBits = nullptr;
    TOffscreen() = default;
    TOffscreen(const TOffscreen&) = delete;
    TOffscreen& operator=(const TOffscreen&) = delete;
    ~TOffscreen() { Reset(); }
    void Reset() {
      if (hDC != NULL) ::DeleteDC(hDC);
      if (hBitmap != NULL) ::DeleteObject(hBitmap);
      hDC = NULL;
      hBitmap = NULL;
      pBits = nullptr;
    }
  };
  // MessageHandler's groups, in the order it offers a message to them.
  bool OfferToMessageFilters(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  std::optional<bool> HandleLayeredFrameMessage(UINT uMsg, WPARAM wParam, LRESULT& lRes);
  std::optional<bool> HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  std::optional<bool> HandleMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  std::optional<bool> HandleKeyboardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  std::optional<bool> ReflectToChildWindow(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lRes);
  void HandleClose();
  void ApplySizeLimits(MINMAXINFO* info) const;
  void HandleTimer(WPARAM wParam, LPARAM lParam);
  void HandleMouseMove(WPARAM wParam, LPARAM lParam);
  bool HandlePress(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void HandleLeftRelease(WPARAM wParam, LPARAM lParam);
  void HandleOtherRelease(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void HandleContextMenu(WPARAM wParam, LPARAM lParam);
  void HandleMouseWheel(WPARAM wParam, LPARAM lParam);
  bool HandleSetCursor(WPARAM wParam, LPARAM lParam);
  bool HandleMouseHover(WPARAM wParam, LPARAM lParam);
  void HandleMouseLeave();
  bool HandleShortcut(WPARAM wParam);
  void ShowFocusCues();
  // The tab walk from pFrom (null: from the start); ppLastSeen gets the last tab stop it passed.
  CControlUI* FindTabStop(CControlUI* pFrom, bool bForward,
                          CControlUI** ppLastSeen = nullptr) const;
  bool OnPaint();
  void PrintClient(HDC hDC, LPARAM lParam);
  void PaintLayered(const RECT& rcPaint);
  void DrawLayeredBackground(const RECT& rcClient);
  HWND m_hwndTooltip = NULL;
  TOOLINFOW m_ToolTip = {};
  CDuiString m_sToolTipText;  // the tool record points at it
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventKey = nullptr;
  bool m_bMouseTracking = false;
  bool m_bMouseCapture = false;
  bool m_bFirstLayout = true;
  bool m_bLockUpdate = false;
  bool m_bFocusNeeded = false;
  bool m_bFocusCues = false;
  bool m_bIsPainting = false;
  bool m_bOffscreenPaint = true;
  RECT m_rcLayeredUpdate = {0, 0, 0, 0};
  CStdPtrArray m_aPreMessageFilters;
  CStdPtrArray m_aMessageFilters;
  CStdPtrArray m_aTranslateAccelerator;
  CStdPtrArray m_aPostPaintControls;
  CStdPtrArray m_aNeedMouseLeaveNeeded;
  CStdPtrArray m_aFoundControls;
  TOffscreen m_Offscreen;
  TOffscreen m_Background;  // a layered window's image, whose alpha shapes the output
  // Declared last so it goes first: deleting the tree calls back into the members above.
  // Private fonts added from the skin (AddFontArray); released with the manager.
  std::vector<HANDLE> m_aMemoryFonts;
  std::unique_ptr<CControlUI> m_pRoot;
};

}  // namespace Lattice
