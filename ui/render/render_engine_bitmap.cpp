// Off-screen pictures of controls (drag images and the like).
#include "ui/render/render_context.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

using render::MemoryDC;
using render::SelectedObject;

namespace {

// Paints into a window-sized surface, then copies rc out of it.
template <typename PaintFn>
HBITMAP Snapshot(IRenderContextUI* pManager, RECT rc, DWORD dwFilterColor, PaintFn paint) {
  const int cx = rc.right - rc.left;
  const int cy = rc.bottom - rc.top;
  // An empty or inverted rc, or one that ends at or before the window's left or top edge, gives
  // null.
  if (cx <= 0 || cy <= 0 || rc.right <= 0 || rc.bottom <= 0) return nullptr;
  HDC hRef = pManager->GetPaintDC();
  BYTE* pPaintBits = nullptr;
  // The paint surface reaches from the window origin to rc's far corner, so controls paint at
  // their own client coordinates. For example, rc 100,50,300,150 makes a 300×150 surface and a
  // 200×100 result.
  HBITMAP hPaintBitmap = CRenderEngine::CreateARGB32Bitmap(hRef, rc.right, rc.bottom, &pPaintBits);
  if (hPaintBitmap == nullptr) return nullptr;
  BYTE* pBits = nullptr;
  HBITMAP hBitmap = CRenderEngine::CreateARGB32Bitmap(hRef, cx, cy, &pBits);
  {
    MemoryDC paintDC(hRef);
    SelectedObject paintBitmap(paintDC.get(), hPaintBitmap, false);
    // When the result bitmap could not be made, nothing is painted and the null hBitmap is
    // returned.
    if (paintDC.get() != nullptr && hBitmap != nullptr) {
      paint(paintDC.get());
      MemoryDC cloneDC(hRef);
      SelectedObject cloneBitmap(cloneDC.get(), hBitmap, false);
      if (cloneDC.get() != nullptr) {
        ::BitBlt(cloneDC.get(), 0, 0, cx, cy, paintDC.get(), rc.left, rc.top, SRCCOPY);
        // The filter is drawn only when its alpha byte is non-zero; 0x00FFFFFF draws nothing.
        if ((dwFilterColor >> 24) != 0) {
          CRenderEngine::DrawColor(cloneDC.get(), RECT{0, 0, cx, cy}, dwFilterColor);
        }
      }
    }
  }
  ::DeleteObject(hPaintBitmap);
  return hBitmap;
}

}  // namespace

HBITMAP CRenderEngine::GenerateBitmap(IRenderContextUI* pManager, CControlUI* pControl, RECT rc,
                                      DWORD dwFilterColor) {
  if (pManager == nullptr || pControl == nullptr) return nullptr;
  return Snapshot(pManager, rc, dwFilterColor,
                  [&](HDC hDC) { pManager->PaintControl(pControl, hDC, rc, nullptr); });
}

HBITMAP CRenderEngine::GenerateBitmap(IRenderContextUI* pManager, RECT rc,
                                      CControlUI* pStopControl, DWORD dwFilterColor) {
  if (pManager == nullptr) return nullptr;
  CControlUI* pRoot = pManager->GetRoot();
  // With no root tree attached there is nothing to paint.
  if (pRoot == nullptr) return nullptr;
  return Snapshot(pManager, rc, dwFilterColor,
                  [&](HDC hDC) { pManager->PaintControl(pRoot, hDC, rc, pStopControl); });
}

}  // namespace Lattice
