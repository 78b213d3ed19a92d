// What the installer's two windows do alike while they are created: drop the native caption,
// attach the paint manager, and copy the skin archive out of the module resource.
#pragma once

#include <memory>

#include "port/win32.h"
#include "ui/host/paint_manager.h"

namespace skin_window {

// The window style loses its caption and gains clip-siblings and clip-children; the frame is
// recalculated; the paint manager is attached at the scale of the window's monitor, with the
// filter as pre-message filter.
void Prepare(HWND hWnd, Lattice::CPaintManagerUI& pm, Lattice::IMessageFilterUI* pFilter,
             LPCTSTR pstrSkinFolder);

// Keyboard users start from a known place: the framework moves the focus onto the first tab stop
// only at a paint that begins without a pending layout, which a window nobody points at may never
// get. Called on "windowinit" (sent from within the first layout paint), this posts kMsgSettleFocus
// to the window, whose handler calls SettleFocus once that paint is over: the focus goes to the
// first tab stop unless something holds it already.
constexpr UINT kMsgSettleFocus = WM_APP + 40;
void RequestFocusSettle(HWND hWnd);
void SettleFocus(Lattice::CPaintManagerUI& pm);

// Copies the "ZIPRES" resource into a buffer the window owns and hands it to the paint manager.
// False when the resource is missing, cannot be loaded or is empty: the window stays empty.
bool CopySkinArchive(UINT nResourceId, std::unique_ptr<BYTE[]>& buffer);

}  // namespace skin_window
