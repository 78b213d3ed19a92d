// CPaintManagerUI: attaching a control tree and the paint pass — layout of what asked for it, the
// one-time "windowinit", double-buffered painting and the "windowsize" notice.
#include "ui/controls/control.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

namespace {

// Adds each visited control that reports IsUpdateNeeded to the CStdPtrArray passed in pData and
// returns it; controls with no pending update return nullptr.
CControlUI* CALLBACK FindControlsFromUpdate(CControlUI* pThis, LPVOID pData) {
  if (!pThis->IsUpdateNeeded()) return nullptr;
  static_cast<CStdPtrArray*>(pData)->Add(pThis);
  return pThis;
}

// Restores a device context's saved state on every path.
class SavedDC {
 public:
  // SaveDC's returned level is kept so RestoreDC goes back to exactly this state, undoing any
  // selections, clipping or viewport offsets made inside the scope. Copying is deleted so each
  // saved level is restored once.
  explicit SavedDC(HDC hDC) : m_hDC(hDC), m_iSaved(::SaveDC(hDC)) {}
  ~SavedDC() { ::RestoreDC(m_hDC, m_iSaved); }
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;

 private:
  HDC m_hDC;
  int m_iSaved;
};

}  // namespace

// The old root is handed to AddDelayedCleanup instead of being deleted here. The post-paint list
// and the key, hover and click pointers are cleared because they could point into the old tree.
// The three flags make the next OnPaint do a full layout, send "windowinit" and run a focus pass.
// The result is false only when pControl is null.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  m_shadow.Create(this);
  SetFocus(nullptr);
  m_pEventKey = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  if (m_pRoot != nullptr) {
    m_aPostPaintControls.Empty();
    AddDelayedCleanup(m_pRoot.release());
  }
  m_pRoot.reset(pControl);
  m_bFirstLayout = true;
  m_bUpdateNeeded = true;
  m_bFocusNeeded = true;
  return InitControls(pControl);
}

// Returns a zero size when no window is attached yet.
SIZE CPaintManagerUI::GetClientSize() const {
  RECT rcClient = {0, 0, 0, 0};
  if (m_hWndPaint != NULL) ::GetClientRect(m_hWndPaint, &rcClient);
  return {rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
}

void CPaintManagerUI::PaintControl(CControlUI* pControl, HDC hDC, const RECT& rcPaint,
                                   CControlUI* pStopControl) {
  if (pControl != nullptr) pControl->Paint(hDC, rcPaint, pStopControl);
}

bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) {
  // Null and duplicate entries are refused, so each control's DoPostPaint runs at most once per
  // paint pass.
  if (pControl == nullptr || m_aPostPaintControls.Find(pControl) >= 0) return false;
  return m_aPostPaintControls.Add(pControl);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) {
  return m_aPostPaintControls.Remove(static_cast<LPVOID>(pControl));
}

bool CPaintManagerUI::OnPaint() {
  // With no tree attached, the invalid area is filled with opaque black, and BeginPaint/EndPaint
  // validate it so WM_PAINT stops repeating.
  if (m_pRoot == nullptr) {
    PAINTSTRUCT ps = {};
    HDC hDC = ::BeginPaint(m_hWndPaint, &ps);
    CRenderEngine::DrawColor(hDC, ps.rcPaint, 0xFF000000);
    ::EndPaint(m_hWndPaint, &ps);
    return true;
  }

  RECT rcClient = {0, 0, 0, 0};
  ::GetClientRect(m_hWndPaint, &rcClient);
  RECT rcPaint = {0, 0, 0, 0};
  // A false result means nothing is invalid, so the method returns before BeginPaint and skips
  // layout and painting.
  if (!::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE)) return true;

  if (m_bFocusNeeded) SetNextTabControl(true);

  SetPainting(true);
  // A request that waits for the lock to go must not make every paint start another.
  const bool bPendingWhileLocked = m_bUpdateNeeded && m_bLockUpdate;
  bool bLaidOut = false;
  // The flag is cleared before layout, so a new request raised by SetPos or a "windowinit" handler
  // stays set and triggers the Invalidate after EndPaint.
  if (m_bUpdateNeeded && !m_bLockUpdate) {
    m_bUpdateNeeded = false;
    // For an empty or minimised client area the request is still consumed but no layout runs, so
    // bLaidOut stays false and no "windowsize" notice is sent.
    if (!::IsRectEmpty(&rcClient) && !::IsIconic(m_hWndPaint)) {
      // A dirty root gets a full layout. The buffers are dropped because the client size may have
      // changed. For example, a 400x300 client with an inset of 10 on each side places the root at
      // (10,10,390,290).
      if (m_pRoot->IsUpdateNeeded()) {
        m_Offscreen.Reset();
        m_Background.Reset();
        RECT rcRoot = rcClient;
        if (m_bLayered) {
          rcRoot.left += m_rcLayeredInset.left;
          rcRoot.top += m_rcLayeredInset.top;
          rcRoot.right -= m_rcLayeredInset.right;
          rcRoot.bottom -= m_rcLayeredInset.bottom;
        }
        m_pRoot->SetPos(rcRoot, true);
      } else {
        // When the root is clean, only visible controls that report a pending update are placed
        // again. Floating controls use their relative position, and the others keep their current
        // rectangle.
        m_aFoundControls.Empty();
        m_pRoot->FindControl(FindControlsFromUpdate, &m_aFoundControls,
                             UIFIND_VISIBLE | UIFIND_UPDATETEST | UIFIND_ME_FIRST);
        for (int i = 0; i < m_aFoundControls.GetSize(); ++i) {
          auto* control = static_cast<CControlUI*>(m_aFoundControls[i]);
          control->SetPos(control->IsFloat() ? control->GetRelativePos() : control->GetPos(),
                          true);
        }
      }
      bLaidOut = true;
      // "windowinit" is sent once per attached tree. If layered settings changed meanwhile, the
      // pass stops early and invalidates, and m_bLayeredChanged stays set so the next paint
      // redraws the layered background.
      if (m_bFirstLayout) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot.get(), DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
        if (m_bLayered && m_bLayeredChanged) {
          Invalidate();
          SetPainting(false);
          return true;
        }
        m_shadow.Update(m_hWndPaint);
      }
    }
  }

  // Layered painting always needs the offscreen bitmap. The invalid area is widened by the
  // accumulated m_rcLayeredUpdate, clipped to the client area, and that accumulator is then
  // emptied.
  if (m_bLayered) {
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE));
    if ((exStyle & WS_EX_LAYERED) == 0) {
      ::SetWindowLongPtrW(m_hWndPaint, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    }
    m_bOffscreenPaint = true;
    ::UnionRect(&rcPaint, &rcPaint, &m_rcLayeredUpdate);
    ::IntersectRect(&rcPaint, &rcPaint, &rcClient);
    m_rcLayeredUpdate = {0, 0, 0, 0};
  }

  // The offscreen bitmap is created lazily at client size. The Reset at a full layout forces it to
  // be rebuilt at the new size.
  if (m_bOffscreenPaint && m_Offscreen.hBitmap == NULL) {
    m_Offscreen.hDC = ::CreateCompatibleDC(m_PaintDC.hDC);
    m_Offscreen.hBitmap = CRenderEngine::CreateARGB32Bitmap(
        m_PaintDC.hDC, rcClient.right - rcClient.left, rcClient.bottom - rcClient.top,
        &m_Offscreen.pBits);
  }

  PAINTSTRUCT ps = {};
  ::BeginPaint(m_hWndPaint, &ps);
  if (m_bOffscreenPaint && m_Offscreen.hDC != NULL && m_Offscreen.hBitmap != NULL) {
    {
      render::SelectedObject bitmap(m_Offscreen.hDC, m_Offscreen.hBitmap, false);
      {
        // The DC state is restored when this scope closes, before the blit or PaintLayered uses
        // the same DC.
        SavedDC saved(m_Offscreen.hDC);
        if (m_bLayered) {
          // Layered output takes alpha from the bitmap: start the area transparent.
          const int width = rcClient.right - rcClient.left;
          const int height = rcClient.bottom - rcClient.top;
          // With a 400x300 client, row y=0 starts at (300-1-0)*400*4 = 478400 bytes, and only the
          // columns inside rcPaint are zeroed.
          for (int y = rcPaint.top; y < rcPaint.bottom; ++y) {
            // Rows are stored bottom-up.
            BYTE* row = m_Offscreen.pBits + static_cast<size_t>(height - 1 - y) * width * 4;
            std::fill(row + rcPaint.left * 4, row + rcPaint.right * 4, BYTE{0});
          }
        }
        // Post-paint controls draw after the whole tree, in the order they were added, so they
        // appear on top.
        m_pRoot->Paint(m_Offscreen.hDC, rcPaint, nullptr);
        for (int i = 0; i < m_aPostPaintControls.GetSize(); ++i) {
          static_cast<CControlUI*>(m_aPostPaintControls[i])->DoPostPaint(m_Offscreen.hDC, rcPaint);
        }
      }
      // Layered windows push the full bitmap through UpdateLayeredWindow. Otherwise only rcPaint
      // is copied to the screen.
      if (m_bLayered) {
        PaintLayered(rcPaint);
      } else {
        ::BitBlt(ps.hdc, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
                 rcPaint.bottom - rcPaint.top, m_Offscreen.hDC, rcPaint.left, rcPaint.top,
                 SRCCOPY);
      }
    }
    // Debug aid: draws a red one-pixel outline of the repainted area directly on the screen DC.
    if (m_bShowUpdateRect && !m_bLayered) {
      render::SelectedObject selPen(ps.hdc, ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0)), true);
      render::SelectedObject selBrush(ps.hdc, ::GetStockObject(NULL_BRUSH), false);
      ::Rectangle(ps.hdc, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
    }
  } else {
    // Without offscreen painting, the tree draws straight into the paint DC, and its state is
    // restored before EndPaint.
    SavedDC saved(ps.hdc);
    m_pRoot->Paint(ps.hdc, rcPaint, nullptr);
    for (int i = 0; i < m_aPostPaintControls.GetSize(); ++i) {
      static_cast<CControlUI*>(m_aPostPaintControls[i])->DoPostPaint(ps.hdc, rcPaint);
    }
  }
  ::EndPaint(m_hWndPaint, &ps);

  SetPainting(false);
  if (s_pAccessibleHook != nullptr) s_pAccessibleHook->OnTreeChanged(this);
  m_bLayeredChanged = false;
  // A layout request raised during this pass schedules another paint.
  if (m_bUpdateNeeded && !bPendingWhileLocked) Invalidate();
  // "windowsize" is sent only after a pass that actually ran layout, and only after painting has
  // finished.
  if (bLaidOut) SendNotify(m_pRoot.get(), DUI_MSGTYPE_WINDOWSIZE, 0, 0, true);
  return true;
}

// Draws the whole client area into the caller's DC. It does nothing without a tree or a DC.
void CPaintManagerUI::PrintClient(HDC hDC, LPARAM lParam) {
  if (m_pRoot == nullptr || hDC == NULL) return;
  RECT rcClient;
  ::GetClientRect(m_hWndPaint, &rcClient);
  SavedDC saved(hDC);
  m_pRoot->Paint(hDC, rcClient, nullptr);
  if ((lParam & PRF_CHILDREN) == 0) return;
  // Each visible native child prints itself, frame included, where it sits in the client area.
  for (HWND child = ::GetWindow(m_hWndPaint, GW_CHILD); child != NULL;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    RECT rcChild;
    ::GetWindowRect(child, &rcChild);
    ::MapWindowPoints(HWND_DESKTOP, m_hWndPaint, reinterpret_cast<POINT*>(&rcChild), 2);
    // Each child gets its own saved state, so the viewport offset does not add up across siblings.
    SavedDC placed(hDC);
    ::OffsetViewportOrgEx(hDC, rcChild.left, rcChild.top, NULL);
    ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(hDC), lParam | PRF_NONCLIENT);
  }
}

// Builds the background bitmap lazily at client size. After that it redraws only when layered
// settings changed. If creation fails, the bitmap is reset and nothing is drawn.
void CPaintManagerUI::DrawLayeredBackground(const RECT& rcClient) {
  const int width = rcClient.right - rcClient.left;
  const int height = rcClient.bottom - rcClient.top;
  if (m_Background.hBitmap == NULL) {
    m_Background.hDC = ::CreateCompatibleDC(m_PaintDC.hDC);
    m_Background.hBitmap =
        CRenderEngine::CreateARGB32Bitmap(m_PaintDC.hDC, width, height, &m_Background.pBits);
    if (m_Background.hDC == NULL || m_Background.hBitmap == NULL) {
      m_Background.Reset();
      return;
    }
  } else if (!m_bLayeredChanged) {
    return;  // drawn already
  }
  // The buffer is cleared to transparent first. For a 400x300 client that is 400*300*4 = 480000
  // bytes.
  std::fill(m_Background.pBits, m_Background.pBits + static_cast<size_t>(width) * height * 4,
            BYTE{0});
  RECT rcImage = rcClient;
  rcImage.left += m_rcLayeredInset.left;
  rcImage.top += m_rcLayeredInset.top;
  rcImage.right -= m_rcLayeredInset.right;
  rcImage.bottom -= m_rcLayeredInset.bottom;
  render::SelectedObject bitmap(m_Background.hDC, m_Background.hBitmap, false);
  CRenderEngine::DrawImageInfo(m_Background.hDC, this, rcImage, rcClient,
                               GetDrawInfo(m_sLayeredImage, nullptr));
}

void CPaintManagerUI::PaintLayered(const RECT& rcPaint) {
  RECT rcClient;
  ::GetClientRect(m_hWndPaint, &rcClient);
  const int width = rcClient.right - rcClient.left;
  const int height = rcClient.bottom - rcClient.top;
  // The background is refreshed only when a layered image is set. Without one, the painted pixels'
  // own alpha shapes the window.
  if (!m_sLayeredImage.IsEmpty()) DrawLayeredBackground(rcClient);
  const BYTE* background = m_sLayeredImage.IsEmpty() ? nullptr : m_Background.pBits;
  for (int y = rcPaint.top; y < rcPaint.bottom; ++y) {
    // Both bitmaps store their rows bottom-up.
    const size_t rowStart = static_cast<size_t>(height - 1 - y) * width * 4;
    BYTE* row = m_Offscreen.pBits + rowStart;
    for (int x = rcPaint.left; x < rcPaint.right; ++x) {
      BYTE* px = row + x * 4;
      if (background != nullptr) {
        // The image's alpha cuts the window's shape out of what the tree painted.
        const unsigned a = background[rowStart + x * 4 + 3];
        // Colour channels are scaled by the image alpha, giving premultiplied values. For example,
        // a channel of 200 with a=128 gives 200*128/255 = 100.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<BYTE>(px[c] * a / 255);
        px[3] = static_cast<BYTE>(a);
      } else if (px[3] == 0 && (px[0] | px[1] | px[2]) != 0) {
        // Drawing that does not write alpha leaves 0 behind a visible colour.
        px[3] = 255;
      }
    }
  }
  // The window keeps its screen position. The whole client-size bitmap is sent from its origin,
  // with m_nOpacity as constant alpha on top of per-pixel alpha.
  RECT rcWindow;
  ::GetWindowRect(m_hWndPaint, &rcWindow);
  POINT ptPos = {rcWindow.left, rcWindow.top};
  SIZE szWindow = {width, height};
  POINT ptSrc = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_nOpacity, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(m_hWndPaint, NULL, &ptPos, &szWindow, m_Offscreen.hDC, &ptSrc, 0, &blend,
                        ULW_ALPHA);
}

}  // namespace Lattice
