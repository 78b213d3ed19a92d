// COM and OLE start-up. Nothing here hosts objects; the counts keep Windows' results (S_OK for
// the first initialisation of a thread, S_FALSE after) so callers pair their calls as on Windows.
#include "port/win32.h"

namespace {
thread_local int t_com_count = 0;
thread_local DWORD t_com_model = 0;
thread_local int t_ole_count = 0;
}  // namespace

HRESULT WINAPI CoInitializeEx(LPVOID /*pvReserved*/, DWORD dwCoInit) {
  const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_com_count > 0) {
    if (model != t_com_model) return RPC_E_CHANGED_MODE;
    ++t_com_count;
    return S_FALSE;
  }
  t_com_model = model;
  t_com_count = 1;
  return S_OK;
}

HRESULT WINAPI CoInitialize(LPVOID pvReserved) {
  return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void WINAPI CoUninitialize() {
  if (t_com_count > 0) --t_com_count;
}

HRESULT WINAPI OleInitialize(LPVOID pvReserved) {
  const HRESULT hr = CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  return t_ole_count++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize() {
  if (t_ole_count == 0) return;
  --t_ole_count;
  CoUninitialize();
}

// Drops never happen here: registration is accepted and the target is never called.
HRESULT WINAPI RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (hwnd == nullptr || pDropTarget == nullptr) return E_INVALIDARG;
  return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND hwnd) { return hwnd == nullptr ? E_INVALIDARG : S_OK; }
