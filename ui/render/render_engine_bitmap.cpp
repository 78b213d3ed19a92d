// Off-screen pictures of controls (drag images and the like).
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// A memory DC with one bitmap selected for its lifetime; the bitmap is not owned.
class BitmapDC {
 public:
  BitmapDC(HDC compatible, HBITMAP bitmap) : m_hDC(::CreateCompatibleDC(compatible)) {
    if (m_hDC != nullptr) m_hOld = ::SelectObject(m_hDC, bitmap);
  }
  ~BitmapDC() {
    if (m_hDC == nullptr) return;
    if (m_hOld != nullptr) ::SelectObject(m_hDC, m_hOld);
    ::DeleteDC(m_hDC);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  HDC get() const { return m_hDC; }

 private:
  HDC m_hDC;
  HGDIOBJ m_hOld = nullptr;
};

// Paints into a window-sized surface, then copies rc out of it.
template <typename PaintFn>
HBITMAP Snapshot(CPaintManagerUI* pManager, RECT rc, DWORD dwFilterColor, PaintFn paint) {
  const int cx = rc.right - rc.left;
  const int cy = rc.bottom - rc.top;
  if (cx <= 0 || cy <= 0 || rc.right <= 0 || rc.bottom <= 0) return nullptr;
  HDC hRef = pManager->GetPaintDC();
  BYTE* pPaintBits = nullptr;
  HBITMAP hPaintBitmap = CRenderEngine::CreateARGB32Bitmap(hRef, rc.right, rc.bottom, &pPaintBits);
  if (hPaintBitmap == nullptr) return nullptr;
  BYTE* pBits = nullptr;
  HBITMAP hBitmap = CRenderEngine::CreateARGB32Bitmap(hRef, cx, cy, &pBits);
  {
    BitmapDC paintDC(hRef, hPaintBitmap);
    if (paintDC.get() != nullptr && hBitmap != nullptr) {
      paint(paintDC.get());
      BitmapDC cloneDC(hRef, hBitmap);
      if (cloneDC.get() != nullptr) {
        ::BitBlt(cloneDC.get(), 0, 0, cx, cy, paintDC.get(), rc.left, rc.top, SRCCOPY);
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

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc,
                                      DWORD dwFilterColor) {
  if (pManager == nullptr || pControl == nullptr) return nullptr;
  return Snapshot(pManager, rc, dwFilterColor,
                  [&](HDC hDC) { pControl->Paint(hDC, rc, nullptr); });
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, RECT rc,
                                      CControlUI* pStopControl, DWORD dwFilterColor) {
  if (pManager == nullptr) return nullptr;
  CControlUI* pRoot = pManager->GetRoot();
  if (pRoot == nullptr) return nullptr;
  return Snapshot(pManager, rc, dwFilterColor,
                  [&](HDC hDC) { pRoot->Paint(hDC, rc, pStopControl); });
}

}  // namespace Lattice
