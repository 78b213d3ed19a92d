/*
 * Implements the drop shadow of a paint window. Create records the parent in the process-wide map,
 * makes a layered, click-through popup owned by the parent and then subclasses the parent with
 * ParentProc. ParentProc finds the shadow by window handle and gives each message to
 * OnParentMessage before passing it on to the saved procedure, which keeps the shadow's place,
 * visibility and picture in step with the parent. Update builds an ARGB picture the size of the
 * parent plus the shadow size on every side, from a nine-grid image or from CShadowPainter, and
 * shows it with UpdateLayeredWindow.
 */
#include "ui/host/shadow.h"

#include <cstring>
#include <vector>

#include "ui/host/paint_manager.h"
#include "ui/host/shadow_painter.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

bool CShadowUI::s_bHasInit = false;

namespace {

// The same limit bounds sharpness and both offsets; every accepted value fits the signed char
// fields.
constexpr int kMaxSize = 35;  // limit of size, sharpness and offsets

bool InRange(int value) { return value >= -kMaxSize && value <= kMaxSize; }

// A region made for one call; GetWindowRgn copies the parent's into it.
class ScopedRegion {
 public:
  // An empty region; creation may fail, which ComputePicture checks through get().
  ScopedRegion() : m_hRgn(::CreateRectRgn(0, 0, 0, 0)) {}
  ~ScopedRegion() {
    if (m_hRgn != NULL) ::DeleteObject(m_hRgn);
  }
  ScopedRegion(const ScopedRegion&) = delete;
  ScopedRegion& operator=(const ScopedRegion&) = delete;
  HRGN get() const { return m_hRgn; }

 private:
  HRGN m_hRgn;
};

}  // namespace

// Scans the whole map, since the parent's handle is kept only there; erase hands back the next
// iterator, so the loop goes on over the remaining entries.
CShadowUI::~CShadowUI() {
  // Normally the parent went first (its WM_NCDESTROY removed the entry); a manager deleted while
  // its window lives must not leave the parent calling into a dead object.
  auto& map = GetShadowMap();
  for (auto it = map.begin(); it != map.end();) {
    if (it->second != this) {
      ++it;
      continue;
    }
    const HWND hParent = it->first;
    it = map.erase(it);
    // NOTE: a procedure installed over ours afterwards keeps calling ParentProc, which then
    // falls back to the default procedure; nothing in this system subclasses after the shadow.
    if (::IsWindow(hParent) && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(
                                   hParent, GWLP_WNDPROC)) == &CShadowUI::ParentProc) {
      ::SetWindowLongPtrW(hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OriWndProc));
    }
  }
  // Skipped when the parent's WM_DESTROY already destroyed the window and cleared m_hWnd.
  if (m_hWnd != NULL && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool CShadowUI::Initialize(HINSTANCE hInstance) {
  if (s_bHasInit) return false;
  WNDCLASSEXW wcex = {};
  wcex.cbSize = sizeof(wcex);
  wcex.style = CS_VREDRAW | CS_HREDRAW;
  wcex.lpfnWndProc = ::DefWindowProcW;
  wcex.hInstance = hInstance;
  wcex.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
  wcex.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wcex.lpszClassName = kClassName;
  ::RegisterClassExW(&wcex);
  s_bHasInit = true;
  return true;
}

std::map<HWND, CShadowUI*>& CShadowUI::GetShadowMap() {
  // A function-local static, built on first use and shared by every shadow in the process.
  static std::map<HWND, CShadowUI*> s_Shadowmap;
  return s_Shadowmap;
}

void CShadowUI::Create(CPaintManagerUI* pPaintManager) {
  if (!m_bIsShowShadow || pPaintManager == nullptr) return;
  const HWND hParent = pPaintManager->GetPaintWindow();
  // A tree attached again to the same window keeps the shadow it has.
  if (hParent == NULL || (m_hWnd != NULL && ::IsWindow(m_hWnd))) return;
  m_pManager = pPaintManager;
  // Registered before the parent is subclassed, so ParentProc finds this shadow from its first
  // message on.
  GetShadowMap()[hParent] = this;

  // NOTE: a popup besides the parent's caption bits: an overlapped window would be given a caption
  // and the platform's minimum tracking size, shown as a frame before any picture exists.
  const DWORD parentStyle = static_cast<DWORD>(::GetWindowLongPtrW(hParent, GWL_STYLE));
  m_hWnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kClassName, NULL,
                             WS_POPUP | (parentStyle & WS_CAPTION), CW_USEDEFAULT, 0, 0, 0,
                             hParent, NULL, CPaintManagerUI::GetInstance(), NULL);
  // Runs before the subclassing below, so a plainly shown parent gets its shadow shown and painted
  // at once.
  ApplyParentStyle(hParent);

  m_OriWndProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hParent, GWLP_WNDPROC));
  ::SetWindowLongPtrW(hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CShadowUI::ParentProc));
}

// Always restarts from SS_ENABLED alone, dropping earlier visibility bits. A hidden parent leaves
// the shadow hidden; a maximised or minimised one only adds SS_PARENTVISIBLE.
void CShadowUI::ApplyParentStyle(HWND hParent) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hParent, GWL_STYLE));
  m_Status = SS_ENABLED;
  if ((style & WS_VISIBLE) == 0) return;
  m_Status |= SS_PARENTVISIBLE;
  if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) return;
  m_Status |= SS_VISIBLE;
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  Update(hParent);
}

LRESULT CALLBACK CShadowUI::ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto& map = GetShadowMap();
  const auto it = map.find(hwnd);
  // A window whose entry is gone gets the default procedure, not a saved one.
  if (it == map.end()) return ::DefWindowProcW(hwnd, uMsg, wParam, lParam);
  CShadowUI* pThis = it->second;
  // Read before the message is handled: WM_NCDESTROY removes the entry, and the parent's own
  // procedure may delete the object that owns the shadow.
  const WNDPROC next = pThis->m_OriWndProc;
  pThis->OnParentMessage(hwnd, uMsg, wParam, lParam);
  if (next == nullptr) return ::DefWindowProcW(hwnd, uMsg, wParam, lParam);
  return ::CallWindowProcW(next, hwnd, uMsg, wParam, lParam);
}

void CShadowUI::OnParentMessage(HWND hParent, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // While disabled none of the cases below run; the message only goes on to the parent's saved
  // procedure.
  if (m_bIsDisableShadow) return;
  switch (uMsg) {
    case WM_DESTROY:
      // The map entry stays until WM_NCDESTROY; clearing m_hWnd makes FollowParent, Update and the
      // destructor skip the dead window.
      if (m_hWnd != NULL && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
      m_hWnd = NULL;
      break;
    case WM_MOVE:
      if ((m_Status & SS_VISIBLE) != 0) FollowParent(hParent);
      break;
    case WM_WINDOWPOSCHANGED:
      FollowParent(hParent);
      break;
    case WM_SIZE:
      if ((m_Status & SS_ENABLED) == 0) break;
      if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        m_Status &= ~SS_VISIBLE;
      } else if ((m_Status & SS_PARENTVISIBLE) != 0) {
        // A grown parent has no pixels for its new area until it paints; the picture waits.
        const bool grew = LOWORD(lParam) > LOWORD(m_WndSize) || HIWORD(lParam) > HIWORD(m_WndSize);
        if (grew) m_bUpdate = true;
        // NOTE: shown before the rebuild, not after: a picture is only made for a visible shadow,
        // so a parent restored from maximised (smaller again) would otherwise keep a stale one.
        if ((m_Status & SS_VISIBLE) == 0) {
          ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
          m_Status |= SS_VISIBLE;
        }
        if (!grew) Update(hParent);
      }
      // Stored on every WM_SIZE, maximised and minimised too, so a restore compares against that
      // size.
      m_WndSize = static_cast<DWORD>(lParam);
      break;
    case WM_PAINT:
      if (m_bUpdate) {
        Update(hParent);
        m_bUpdate = false;
      }
      break;
    case WM_SHOWWINDOW:
      if ((m_Status & SS_ENABLED) == 0) break;
      // A parent shown while not yet marked visible defers the picture to its next paint; a
      // repeated show changes nothing.
      if (wParam != 0 && (m_Status & SS_PARENTVISIBLE) == 0) {
        m_bUpdate = true;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        m_Status |= SS_VISIBLE | SS_PARENTVISIBLE;
      } else if (wParam == 0) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        m_Status &= ~(SS_VISIBLE | SS_PARENTVISIBLE);
      }
      break;
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      ::SetWindowPos(m_hWnd, hParent, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOREDRAW);
      break;
    case WM_EXITSIZEMOVE:
      if ((m_Status & SS_VISIBLE) != 0) Update(hParent);
      break;
    case WM_NCDESTROY:
      // The entry goes here, yet this message still reaches the saved procedure that ParentProc
      // read beforehand.
      GetShadowMap().erase(hParent);
      break;
    default:
      break;
  }
}

void CShadowUI::FollowParent(HWND hParent) {
  if (m_hWnd == NULL) return;
  RECT rcParent = {};
  ::GetWindowRect(hParent, &rcParent);
  // Offsets apply only to the computed picture: left 100, size 5, x offset 2 puts the shadow at
  // 97.
  int x = rcParent.left - m_nSize;
  int y = rcParent.top - m_nSize;
  if (!m_bIsImageMode) {
    x += m_nxOffset;
    y += m_nyOffset;
  }
  ::SetWindowPos(m_hWnd, hParent, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CShadowUI::Update(HWND hParent) {
  if (!m_bIsShowShadow || (m_Status & SS_VISIBLE) == 0 || m_hWnd == NULL) return;
  if (m_bIsImageMode ? m_sShadowImage.IsEmpty() : m_nSize == 0) return;

  RECT rcParent = {};
  ::GetWindowRect(hParent, &rcParent);
  // The picture reaches size pixels past every side: a 400x300 parent with size 5 gives 410x310. A
  // negative size shrinks it, and a result at or below zero stops here.
  const int nShadWndWid = rcParent.right - rcParent.left + m_nSize * 2;
  const int nShadWndHei = rcParent.bottom - rcParent.top + m_nSize * 2;
  if (nShadWndWid <= 0 || nShadWndHei <= 0) return;

  render::MemoryDC hMemDC(NULL);
  BYTE* pBits = nullptr;
  const HBITMAP hbitmap =
      CRenderEngine::CreateARGB32Bitmap(hMemDC.get(), nShadWndWid, nShadWndHei, &pBits);
  if (hMemDC.get() == NULL || hbitmap == NULL || pBits == nullptr) {
    // The platform's reason is of no use here: no picture this time.
    (void)::GetLastError();
    if (hbitmap != NULL) ::DeleteObject(hbitmap);
    return;
  }
  render::SelectedObject selected(hMemDC.get(), hbitmap, true);

  if (m_bIsImageMode) {
    const TImageInfo* data = m_pManager != nullptr ? m_pManager->GetImageEx(m_sShadowImage) : nullptr;
    // An image the manager cannot give leaves the shadow window as it was.
    if (data == nullptr) return;
    const RECT rcPaint = {0, 0, nShadWndWid, nShadWndHei};
    const RECT rcBmpPart = {0, 0, data->nX, data->nY};
    CRenderEngine::DrawImage(hMemDC.get(), data->hBitmap, rcPaint, rcPaint, rcBmpPart,
                             m_rcShadowCorner, data->bAlpha, 255, true, false, false);
  } else {
    // Starts from fully transparent pixels, since the painter keeps the larger of each pixel and
    // its kernel and leaves uncovered pixels alone.
    std::memset(pBits, 0, static_cast<size_t>(nShadWndWid) * nShadWndHei * 4);
    // The parent's size, not the picture's: the painter adds size on every side itself, matching
    // the bitmap made above.
    ComputePicture(hParent, reinterpret_cast<DWORD*>(pBits), rcParent.right - rcParent.left,
                   rcParent.bottom - rcParent.top);
  }

  POINT ptDst = {rcParent.left - m_nSize, rcParent.top - m_nSize};
  if (!m_bIsImageMode) {
    ptDst.x += m_nxOffset;
    ptDst.y += m_nyOffset;
  }
  POINT ptSrc = {0, 0};
  SIZE szWnd = {nShadWndWid, nShadWndHei};
  // Constant alpha 255 with per-pixel alpha, so the premultiplied pixels are shown as they are.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Directly behind the parent as well: a shadow shown after its parent starts above it.
  ::SetWindowPos(m_hWnd, hParent, ptDst.x, ptDst.y, nShadWndWid, nShadWndHei,
                 SWP_NOACTIVATE | SWP_NOREDRAW);
  ::UpdateLayeredWindow(m_hWnd, NULL, &ptDst, &szWnd, hMemDC.get(), &ptSrc, 0, &blend, ULW_ALPHA);
}

void CShadowUI::ComputePicture(HWND hParent, DWORD* pBits, int width, int height) {
  ScopedRegion region;
  // GetWindowRgn gives ERROR for a parent without a window region; the outline is then the full
  // rectangle.
  const bool hasRegion = region.get() != NULL && ::GetWindowRgn(hParent, region.get()) != ERROR;
  const std::vector<TShadowSpan> outline =
      CShadowPainter::ScanOutline(hasRegion ? region.get() : NULL, width, height);
  TShadowParams params;
  params.size = m_nSize;
  params.sharpness = m_nSharpness;
  params.darkness = m_nDarkness;
  params.color = m_Color;
  params.xOffset = m_nxOffset;
  params.yOffset = m_nyOffset;
  CShadowPainter::Paint(pBits, width, outline, params);
}

void CShadowUI::DisableShadow(bool bDisable) {
  m_bIsDisableShadow = bDisable;
  if (m_hWnd == NULL || m_pManager == nullptr) return;
  if (bDisable) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_Status &= ~SS_VISIBLE;
  } else {
    // Re-enabling derives the status from the parent's style again, showing and rebuilding the
    // shadow for a plainly shown parent.
    ApplyParentStyle(m_pManager->GetPaintWindow());
  }
}

void CShadowUI::UpdateIfShown() {
  if (m_hWnd != NULL && (m_Status & SS_VISIBLE) != 0 && m_pManager != nullptr) {
    Update(m_pManager->GetPaintWindow());
  }
}

bool CShadowUI::SetSize(int NewSize) {
  if (!InRange(NewSize)) return false;
  m_nSize = static_cast<signed char>(NewSize);
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetSharpness(unsigned int NewSharpness) {
  if (NewSharpness > kMaxSize) return false;
  m_nSharpness = static_cast<BYTE>(NewSharpness);
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetDarkness(unsigned int NewDarkness) {
  if (NewDarkness > 255) return false;
  m_nDarkness = static_cast<BYTE>(NewDarkness);
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetPosition(int NewXOffset, int NewYOffset) {
  // Both offsets are checked before either is stored, so a failure changes neither.
  if (!InRange(NewXOffset) || !InRange(NewYOffset)) return false;
  m_nxOffset = static_cast<signed char>(NewXOffset);
  m_nyOffset = static_cast<signed char>(NewYOffset);
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetColor(COLORREF NewColor) {
  m_Color = NewColor;
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetImage(LPCTSTR szImage) {
  if (szImage == nullptr) return false;
  // No setter clears this flag again. An empty text is stored, but Update then draws nothing.
  m_bIsImageMode = true;
  m_sShadowImage = szImage;
  UpdateIfShown();
  return true;
}

bool CShadowUI::SetShadowCorner(RECT rcCorner) {
  if (rcCorner.left < 0 || rcCorner.top < 0 || rcCorner.right < 0 || rcCorner.bottom < 0) {
    return false;
  }
  m_rcShadowCorner = rcCorner;
  UpdateIfShown();
  return true;
}

bool CShadowUI::CopyShadow(CShadowUI* pShadow) {
  if (pShadow == nullptr) return false;
  // Setter results are ignored: the values come from another shadow's accepted settings and so
  // already lie in range.
  if (pShadow->IsImageMode()) {
    SetImage(pShadow->GetImage());
    SetShadowCorner(pShadow->GetShadowCorner());
    SetSize(pShadow->GetSize());
  } else {
    SetSize(pShadow->GetSize());
    SetSharpness(pShadow->GetSharpness());
    SetDarkness(pShadow->GetDarkness());
    SetColor(pShadow->GetColor());
    const POINT offset = pShadow->GetPosition();
    SetPosition(offset.x, offset.y);
  }
  // Copied last; it matters only for a later Create.
  ShowShadow(pShadow->IsShowShadow());
  return true;
}

}  // namespace Lattice
