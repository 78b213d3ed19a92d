#include "app/skin_window.h"

#include <cstring>

#include "ui/core/dpi.h"

namespace skin_window {

using Lattice::CDuiString;
using Lattice::CPaintManagerUI;

void Prepare(HWND hWnd, CPaintManagerUI& pm, Lattice::IMessageFilterUI* pFilter,
             LPCTSTR pstrSkinFolder) {
  const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
  ::SetWindowLongW(hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  RECT rcClient = {};
  ::GetClientRect(hWnd, &rcClient);
  // Only the frame changes here; the caller centres the window afterwards.
  ::SetWindowPos(hWnd, NULL, rcClient.left, rcClient.top, rcClient.right - rcClient.left,
                 rcClient.bottom - rcClient.top, SWP_FRAMECHANGED);

  pm.Init(hWnd);
  // The window starts at the scale of the monitor it appears on, so markup sizes, fonts and
  // pictures are all read at that scale while the tree is built.
  pm.GetDPIObj()->SetScale(
      Lattice::CDPI::GetDPIOfMonitor(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST)));
  pm.AddPreMessageFilter(pFilter);
  if (CPaintManagerUI::GetResourcePath().IsEmpty()) {
    CDuiString sPath = CPaintManagerUI::GetInstancePath();
    sPath += pstrSkinFolder;
    CPaintManagerUI::SetResourcePath(sPath);
  }
}

void RequestFocusSettle(HWND hWnd) { ::PostMessageW(hWnd, kMsgSettleFocus, 0, 0); }

void SettleFocus(CPaintManagerUI& pm) {
  // Nothing to do when a click got there first; with a layout still pending the framework defers
  // the move to the paint that runs it.
  if (pm.GetFocus() == nullptr) pm.SetNextTabControl(true);
}

bool CopySkinArchive(UINT nResourceId, std::unique_ptr<BYTE[]>& buffer) {
  HINSTANCE hModule = CPaintManagerUI::GetResourceDll();
  HRSRC hResource = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResourceId), L"ZIPRES");
  if (hResource == NULL) return false;
  HGLOBAL hGlobal = ::LoadResource(hModule, hResource);
  if (hGlobal == NULL) return false;
  const DWORD dwSize = ::SizeofResource(hModule, hResource);
  const void* pData = ::LockResource(hGlobal);
  if (dwSize == 0 || pData == nullptr) {
    ::FreeResource(hGlobal);
    return false;
  }
  buffer = std::make_unique<BYTE[]>(dwSize);
  std::memcpy(buffer.get(), pData, dwSize);
  ::FreeResource(hGlobal);
  // The application object already opened the archive in place, so this changes nothing; the
  // copy is kept as the window's own.
  CPaintManagerUI::SetResourceZip(buffer.get(), dwSize);
  return true;
}

}  // namespace skin_window
