// What a paint manager puts out besides the plain paint: the outline of repainted areas, the
// per-pixel alpha output of a layered window shaped by its image, printing into a caller's device
// context (native children included), and resizing after a DPI change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/host_window.h"
#include "ui/controls/control.h"
#include "ui/controls/layouts.h"
#include "ui/render/render_engine.h"

namespace Lattice {
namespace {

using test::WindowPixel;

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class WindowOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("LATTICE_BACKEND", "headless", 1); }

  void SetUp() override { ASSERT_NE(nullptr, port::testing::Harness::Backend()); }

  // A shown window at (x, y) whose whole client area is one colour.
  void Open(int x, int y, DWORD colour, bool layered = false) {
    ASSERT_NE(nullptr, wnd.Create(NULL, L"output", WS_POPUP, 0, x, y, kWidth, kHeight));
    if (layered) wnd.pm.SetLayered(true);
    root = new CVerticalLayoutUI;
    root->SetBkColor(colour);
    ASSERT_TRUE(wnd.pm.AttachDialog(root));
    wnd.ShowWindow(true, false);
    test::RunUntilIdle();
  }

  test::HostWnd wnd;
  CVerticalLayoutUI* root = nullptr;
};

TEST_F(WindowOutput, ShowUpdateRectOutlinesEachRepaintedArea) {
  Open(0, 0, 0xFF0000FF);
  RECT area = {20, 10, 80, 60};
  const struct {
    int x, y;
    bool outline;
  } points[] = {{20, 10, true}, {79, 10, true}, {20, 59, true}, {79, 59, true},
                {50, 30, false}, {19, 10, false}, {80, 60, false}};
  for (bool show : {true, false}) {
    wnd.pm.SetShowUpdateRect(show);
    RECT rc = area;
    wnd.pm.Invalidate(rc);
    test::RunUntilIdle();
    for (const auto& p : points) {
      // The pen draws colour only, as GDI does: compare without alpha.
      const uint32_t expected = show && p.outline ? 0xDC0000u : 0x0000FFu;
      EXPECT_EQ(expected, WindowPixel(wnd, p.x, p.y) & 0xFFFFFFu)
          << (show ? "shown " : "hidden ") << p.x << "," << p.y;
    }
  }
}

// Writes colour without alpha straight into the bitmap under its rectangle, as drawing
// routines that know nothing of alpha do.
class ColourOnlyUI : public CControlUI {
 public:
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* /*pStopControl*/) override {
    DIBSECTION ds = {};
    HGDIOBJ bitmap = ::GetCurrentObject(hDC, OBJ_BITMAP);
    if (::GetObjectW(bitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBits == nullptr) {
      return true;
    }
    RECT rc;
    if (!::IntersectRect(&rc, &rcPaint, &m_rcItem)) return true;
    const int height = ds.dsBm.bmHeight;
    for (int y = rc.top; y < rc.bottom; ++y) {
      const int row = ds.dsBmih.biHeight > 0 ? height - 1 - y : y;
      auto* pixels = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(ds.dsBm.bmBits) +
                                                 static_cast<size_t>(row) * ds.dsBm.bmWidthBytes);
      for (int x = rc.left; x < rc.right; ++x) pixels[x] = 0x00336699u;
    }
    return true;
  }
};

TEST_F(WindowOutput, LayeredWindowMakesColourOnlyPixelsOpaque) {
  Open(300, 420, 0, true);  // the root paints nothing: its pixels stay transparent
  auto* colourOnly = new ColourOnlyUI;
  colourOnly->SetFixedHeight(40);
  root->Add(colourOnly);
  test::RunUntilIdle();
  EXPECT_EQ(0xFF336699u, WindowPixel(wnd, 50, 20));
  EXPECT_EQ(0u, WindowPixel(wnd, 50, 70));
}

// A premultiplied 32-bit picture of the window's size: opaque white on the left half, half
// transparent white from x = 100, fully transparent from x = 180.
HBITMAP MakeMask() {
  BYTE* bits = nullptr;
  HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(NULL, kWidth, kHeight, &bits);
  if (bitmap == NULL) return NULL;
  auto* pixels = reinterpret_cast<uint32_t*>(bits);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[y * kWidth + x] = x < 100 ? 0xFFFFFFFFu : x < 180 ? 0x80808080u : 0u;
    }
  }
  return bitmap;
}

TEST_F(WindowOutput, LayeredWindowTakesItsShapeFromTheLayeredImage) {
  Open(300, 300, 0xFF3366CC, true);
  EXPECT_NE(0, ::GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
  // Without an image every painted pixel is as opaque as the tree drew it.
  EXPECT_EQ(0xFF3366CCu, WindowPixel(wnd, 150, 50));

  HBITMAP mask = MakeMask();
  ASSERT_NE(nullptr, mask);
  ASSERT_NE(nullptr, wnd.pm.AddImage(L"mask", mask, kWidth, kHeight, true));
  wnd.pm.SetLayeredImage(L"mask");
  test::RunUntilIdle();
  const struct {
    int x;
    uint32_t expected;  // each channel scaled by the image's alpha, which becomes the alpha
  } cases[] = {{50, 0xFF3366CCu}, {150, 0x80193366u}, {190, 0u}};
  for (const auto& tc : cases) {
    EXPECT_EQ(tc.expected, WindowPixel(wnd, tc.x, 50)) << "x=" << tc.x;
  }
}

// A native child that answers a print request with a solid colour.
LRESULT CALLBACK PrintingChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PRINTCLIENT) {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    CRenderEngine::DrawColor(reinterpret_cast<HDC>(wParam), rc, 0xFFFF0000);
    return 0;
  }
  return ::DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

TEST_F(WindowOutput, PrintClientPaintsTheTreeAndVisibleNativeChildren) {
  Open(0, 200, 0xFF00FF00);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PrintingChildProc;
  wc.lpszClassName = L"LatticePrintingChild";
  ::RegisterClassW(&wc);
  HWND shown = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 20, 10, 30, 20,
                                 wnd, NULL, NULL, NULL);
  HWND hidden = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 120, 10, 30, 20, wnd, NULL,
                                  NULL, NULL);
  ASSERT_NE(nullptr, shown);
  ASSERT_NE(nullptr, hidden);

  const struct {
    LPARAM flags;
    bool childPrinted;
  } requests[] = {{PRF_CLIENT | PRF_CHILDREN, true}, {PRF_CLIENT, false}};
  for (const auto& request : requests) {
    HDC dc = ::CreateCompatibleDC(NULL);
    BYTE* bits = nullptr;
    HBITMAP bitmap = CRenderEngine::CreateARGB32Bitmap(dc, kWidth, kHeight, &bits);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), request.flags);
    ::SelectObject(dc, old);
    // Rows are stored bottom-up.
    auto pixel = [&](int x, int y) {
      return reinterpret_cast<const uint32_t*>(bits)[(kHeight - 1 - y) * kWidth + x];
    };
    EXPECT_EQ(0xFF00FF00u, pixel(5, 5));
    EXPECT_EQ(request.childPrinted ? 0xFFFF0000u : 0xFF00FF00u, pixel(20, 10));
    EXPECT_EQ(request.childPrinted ? 0xFFFF0000u : 0xFF00FF00u, pixel(49, 29));
    EXPECT_EQ(0xFF00FF00u, pixel(50, 30));
    EXPECT_EQ(0xFF00FF00u, pixel(130, 20));  // the hidden child prints nothing
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  ::DestroyWindow(shown);
  ::DestroyWindow(hidden);
}

TEST_F(WindowOutput, DpiChangeScalesTheWindowAndRebuildsFonts) {
  Open(40, 60, 0xFF808080);
  ASSERT_NE(nullptr, wnd.pm.AddFont(0, L"", 20, false, false, false));
  const HFONT before = wnd.pm.GetFont(0);
  const LONG heightBefore = wnd.pm.GetFontInfo(0)->tm.tmHeight;
  MSG msg;
  while (::PeekMessageW(&msg, wnd, WM_USER + 3, WM_USER + 3, PM_REMOVE)) {
  }

  wnd.pm.SetDPI(144);
  RECT rc;
  ::GetWindowRect(wnd, &rc);
  EXPECT_EQ(40, rc.left);  // the position is kept
  EXPECT_EQ(60, rc.top);
  EXPECT_EQ(300, rc.right - rc.left);
  EXPECT_EQ(150, rc.bottom - rc.top);
  EXPECT_NE(before, wnd.pm.GetFont(0));
  EXPECT_GT(wnd.pm.GetFontInfo(0)->tm.tmHeight, heightBefore);
  EXPECT_TRUE(root->IsUpdateNeeded());
  EXPECT_TRUE(::PeekMessageW(&msg, wnd, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  test::RunUntilIdle();
  EXPECT_EQ(300, root->GetPos().right);

  wnd.pm.SetDPI(96);  // the shared fonts were rebuilt too: put them back for later tests
  ::GetWindowRect(wnd, &rc);
  EXPECT_EQ(kWidth, rc.right - rc.left);
  EXPECT_EQ(wnd.pm.GetFontInfo(0)->tm.tmHeight, heightBefore);
}

}  // namespace
}  // namespace Lattice
