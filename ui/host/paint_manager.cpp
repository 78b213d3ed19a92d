#include "ui/host/paint_manager.h"

#include <algorithm>

#include "port/include/gdiplus_lite.h"

#include "ui/controls/control.h"  // the owned root is deleted here
#include "ui/core/resource_manager.h"
#include "ui/markup/control_factory.h"

namespace Lattice {

CPaintManagerUI::CPaintManagerUI() {
  // Once per process: the tooltip class and the blending library stay for the whole run.
  static const bool s_bProcessReady = [] {
    ::InitCommonControls();
    ::LoadLibraryW(L"msimg32.dll");
    return true;
  }();
  (void)s_bProcessReady;
  CShadowUI::Initialize(CSkinSettings::GetInstance());
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
}

CPaintManagerUI::~CPaintManagerUI() {
  // Controls waiting for delayed cleanup are owned here; the tree itself goes with m_pRoot.
  CStdPtrArray cleanup(m_aDelayedCleanup);
  m_aDelayedCleanup.Empty();
  for (int i = 0; i < cleanup.GetSize(); ++i) delete static_cast<CControlUI*>(cleanup[i]);
  {
    std::lock_guard<std::mutex> lock(m_lockAsyncNotify);
    m_aAsyncNotify.clear();
  }
  if (s_pAccessibleHook != nullptr && m_hWndPaint != NULL) {
    s_pAccessibleHook->OnWindowDetached(this);
  }
  // The tree goes before the records it may still reach (timers, names, queued senders).
  m_pRoot.reset();
  RemoveAllTimers();
  RemoveAllWindowCustomAttribute();
  if (m_hwndTooltip != NULL && ::IsWindow(m_hwndTooltip)) ::DestroyWindow(m_hwndTooltip);
  m_hwndTooltip = NULL;
  for (HANDLE font : m_aMemoryFonts) ::RemoveFontMemResourceEx(font);
  auto& managers = Managers();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
  if (m_gdiplusToken != 0) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

std::vector<CPaintManagerUI*>& CPaintManagerUI::Managers() {
  static std::vector<CPaintManagerUI*> managers;
  return managers;
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
  ResetWindowResources(pstrName);
  if (hWnd == NULL || hWnd == m_hWndPaint) return;
  m_hWndPaint = hWnd;
  m_PaintDC.Reset(hWnd);
  auto& managers = Managers();
  if (std::find(managers.begin(), managers.end(), this) == managers.end())
    managers.push_back(this);
  if (s_pAccessibleHook != nullptr) s_pAccessibleHook->OnWindowAttached(this);
}

void CPaintManagerUI::SetAccessibleHook(IAccessibleHookUI* pHook) {
  s_pAccessibleHook = pHook;
  if (pHook == nullptr) return;
  const std::vector<CPaintManagerUI*> attached = Managers();
  for (CPaintManagerUI* manager : attached) pHook->OnWindowAttached(manager);
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
  auto& managers = Managers();
  const UINT style = static_cast<UINT>(GetWindowLongPtrW(pMsg->hwnd, GWL_STYLE));
  if ((style & WS_CHILD) != 0) {
    // A child window's keys belong to the manager of any window above it. Iterate over a copy:
    // a handler may create or destroy managers.
    const std::vector<CPaintManagerUI*> snapshot = managers;
    for (CPaintManagerUI* manager : snapshot) {
      for (HWND parent = GetParent(pMsg->hwnd); parent != NULL; parent = GetParent(parent)) {
        if (manager->GetPaintWindow() == pMsg->hwnd || manager->GetPaintWindow() == parent) {
          if (manager->TranslateAccelerator(pMsg)) return true;
          LRESULT lRes = 0;
          manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
        }
      }
    }
    return false;
  }
  for (CPaintManagerUI* manager : managers) {
    if (manager->GetPaintWindow() != pMsg->hwnd) continue;
    if (manager->TranslateAccelerator(pMsg)) return true;
    LRESULT lRes = 0;
    return manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
  }
  return false;
}

void CPaintManagerUI::MessageLoop() {
  MSG msg = {};
  while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void CPaintManagerUI::Term() {
  CImageCache::Shared().RemoveAllImages();
  CResourceManager::Release();
  CControlFactory::Release();
  CLangManagerUI::ReleaseStringTable();
  SharedResInfo().Release();
  CSkinSettings::CloseResourceZip();
}

}  // namespace Lattice
