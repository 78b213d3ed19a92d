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

// Copies the "ZIPRES" resource into a buffer the window owns and hands it to the paint manager.
// False when the resource is missing, cannot be loaded or is empty: the window stays empty.
bool CopySkinArchive(UINT nResourceId, std::unique_ptr<BYTE[]>& buffer);

}  // namespace skin_window
