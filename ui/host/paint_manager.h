// The per-window paint manager. Besides its per-window work it holds the process-wide settings that
// say where skin files come from (module, resource folder, skin archive) and the list of managers
// that the message loops consult before dispatching.
#pragma once

#include <mutex>
#include <vector>

#include "port/win32.h"
#include "ui/core/dui_string.h"
#include "ui/core/std_ptr_array.h"
#include "ui/host/ui_events.h"

namespace Lattice {

class CControlUI;

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  HWND GetPaintWindow() const { return m_hWndPaint; }

  // --- what controls ask of their manager (paint_manager_controls.cpp) ---
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate() { m_bUpdateNeeded = true; }
  void Invalidate();
  void Invalidate(RECT& rcItem);
  CControlUI* GetFocus() const { return m_pFocus; }
  CControlUI* GetLastFocus() const { return m_pLastFocus; }
  void SetFocus(CControlUI* pControl);
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool bAsync = false);
  // Delivers the queued asynchronous notifications and deletes the delayed-cleanup controls; the
  // window's handling of the wake-up message (kMsgAsyncNotify) calls it.
  void OnAsyncNotify();
  static constexpr UINT kMsgAsyncNotify = WM_APP + 1;
  void AddDelayedCleanup(CControlUI* pControl);
  void ReapObjects(CControlUI* pControl);
  void UsedVirtualWnd(bool bUsed) { m_bUsedVirtualWnd = bUsed; }
  POINT GetMousePos() const { return m_ptLastMousePos; }

  // Registers the manager in the process-wide list for `hWnd` (leaving it again in the destructor).
  // NOTE: the full window preparation (name map, resources, paint DC, drop target) extends this.
  void Init(HWND hWnd, LPCTSTR pstrName = NULL);

  // First chance at a message before dispatch: accelerator translators, then pre-message filters.
  bool TranslateAccelerator(LPMSG pMsg);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // --- process-wide settings ---
  static HINSTANCE GetInstance();
  static CDuiString GetInstancePath();
  static CDuiString GetCurrentPath();
  static HINSTANCE GetResourceDll();
  static const CDuiString& GetResourcePath();
  static const CDuiString& GetResourceZip();
  static const CDuiString& GetResourceZipPwd();
  static bool IsCachedResourceZip();
  static HANDLE GetResourceZipHandle();
  static void SetInstance(HINSTANCE hInst);
  static void SetCurrentPath(LPCTSTR pStrPath);
  static void SetResourceDll(HINSTANCE hInst);
  static void SetResourcePath(LPCTSTR pStrPath);
  static void SetResourceZip(LPVOID pVoid, unsigned int len, LPCTSTR password = NULL);
  static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false,
                             LPCTSTR password = NULL);
  static void SetResourceType(int nType);
  static int GetResourceType();

  // --- message loop ---
  // True when a registered manager consumed the message (it is then neither translated nor
  // dispatched).
  static bool TranslateMessage(const LPMSG pMsg);
  static void MessageLoop();

  // Releases the process-wide framework resources at process end.
  static void Term();

  // Process-wide settings: written on the main thread at start-up, before any window exists.
  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CDuiString m_pStrResourcePath;
  static CDuiString m_pStrResourceZip;
  static CDuiString m_pStrResourceZipPwd;
  static bool m_bCachedResourceZip;
  static HANDLE m_hResourceZip;  // the open skin archive while cached (zip reader handle)
  static int m_nResType;

 private:
  HWND m_hWndPaint = NULL;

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

  static void CloseResourceZip();

  // Every manager that has a paint window, in registration order. Window thread only.
  static std::vector<CPaintManagerUI*>& Managers();
};

}  // namespace Lattice
