/*
 * Checks bitmaps, memory DCs and GDI object handles against Windows behaviour: DIB section layout
 * and row order, rejected formats, the defaults of a fresh memory DC, and the rules for stale and
 * stock handles. It also checks the port's surface-access calls, which wrap caller pixel memory in
 * a DC or expose a bitmap's pixels as a view whose stride is in bytes and may be negative.
 * Row-order checks read memory directly, relying on 32-bit rows of width times four bytes.
 */
#include <gtest/gtest.h>

#include "tests/support/canvas.h"
#include "port/gdi/surface_access.h"

namespace {

// The picture's top row is filled red through GDI, then memory shows which memory row it landed
// in.
TEST(DibSection, PointerFollowsRequestedRowOrder) {
  for (bool bottom_up : {false, true}) {
    SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
    Canvas canvas(4, 3, bottom_up);
    ASSERT_TRUE(canvas.ok());
    RECT top_row{0, 0, 4, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_EQ(1, FillRect(canvas.dc(), &top_row, red));
    DeleteObject(red);

    DIBSECTION ds{};
    ASSERT_EQ(static_cast<int>(sizeof(ds)), GetObjectW(canvas.bitmap(), sizeof(ds), &ds));
    // The sign of biHeight records the row order: positive for bottom-up, negative for top-down.
    EXPECT_EQ(bottom_up ? 3 : -3, ds.dsBmih.biHeight);
    EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
    // Four pixels of four bytes give 16 bytes per row with no padding.
    EXPECT_EQ(16, ds.dsBm.bmWidthBytes);
    const auto* memory = static_cast<const uint32_t*>(ds.dsBm.bmBits);
    ASSERT_NE(nullptr, memory);
    // The picture's top row is the last row in memory of a bottom-up DIB.
    const int top_in_memory = bottom_up ? 2 : 0;
    for (int row = 0; row < 3; ++row) {
      // memory[row * 4] is the first pixel of each memory row; the red brush shows up as
      // 0x00FF0000 with alpha left at zero.
      EXPECT_EQ(row == top_in_memory ? 0x00FF0000u : 0u, memory[row * 4]) << "memory row " << row;
    }
  }
}

TEST(DibSection, RefusesWhatIsNotThirtyTwoBitRgb) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // bits starts non-null so the test can see the failed call reset it to null.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  EXPECT_EQ(nullptr, bits);
  info.bmiHeader.biBitCount = 32;
  // Zero width is refused even at 32 bits.
  info.bmiHeader.biWidth = 0;
  EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
}

TEST(MemoryDc, DrawsNothingWithoutBitmapAndReportsDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, dc);
  RECT r{0, 0, 2, 2};
  // FillRect still reports success on a DC with nothing to draw on, while GetPixel answers
  // CLR_INVALID.
  EXPECT_EQ(1, FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(CLR_INVALID, GetPixel(dc, 0, 0));
  EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSX));
  EXPECT_EQ(96, GetDeviceCaps(dc, LOGPIXELSY));
  EXPECT_EQ(OPAQUE, GetBkMode(dc));
  EXPECT_EQ(RGB(255, 255, 255), GetBkColor(dc));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(dc, OBJ_BRUSH));
  EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(dc, OBJ_PEN));
  EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(dc));

  // The bitmap the DC started with comes back when a real one is selected, and goes back in.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
  // The returned initial bitmap is kept so it can be selected back before the created bitmap is
  // deleted.
  HGDIOBJ original = SelectObject(dc, bitmap);
  ASSERT_NE(nullptr, original);
  EXPECT_EQ(bitmap, GetCurrentObject(dc, OBJ_BITMAP));
  BITMAP bm{};
  ASSERT_EQ(static_cast<int>(sizeof(bm)), GetObjectW(bitmap, sizeof(bm), &bm));
  EXPECT_EQ(3, bm.bmWidth);
  EXPECT_EQ(2, bm.bmHeight);
  EXPECT_EQ(nullptr, bm.bmBits);  // only DIB sections show their pixels
  // Selecting the original back returns the created bitmap, which leaves the DC before
  // DeleteObject.
  EXPECT_EQ(bitmap, SelectObject(dc, original));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  // A deleted DC is refused by a second DeleteDC, and SaveDC on it answers 0.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(0, SaveDC(dc));
}

TEST(GdiObjects, StaleAndStockHandles) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  LOGBRUSH lb{};
  ASSERT_EQ(static_cast<int>(sizeof(lb)), GetObjectW(brush, sizeof(lb), &lb));
  EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
  EXPECT_TRUE(DeleteObject(brush));
  // A second delete fails and GetObjectW on the stale handle returns 0.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(0, GetObjectW(brush, sizeof(lb), &lb));

  // Stock objects survive DeleteObject.
  HGDIOBJ null_brush = GetStockObject(NULL_BRUSH);
  EXPECT_EQ(null_brush, GetStockObject(HOLLOW_BRUSH));
  // DeleteObject answers TRUE for a stock object, yet the handle still describes a BS_NULL brush
  // afterwards.
  EXPECT_TRUE(DeleteObject(null_brush));
  ASSERT_EQ(static_cast<int>(sizeof(lb)), GetObjectW(null_brush, sizeof(lb), &lb));
  EXPECT_EQ(static_cast<UINT>(BS_NULL), lb.lbStyle);

  // The stock GUI font is a real font object of the text code, described like Windows' own.
  HGDIOBJ gui_font = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(nullptr, gui_font);
  EXPECT_EQ(gui_font, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(gui_font));
  LOGFONTW lf{};
  ASSERT_EQ(static_cast<int>(sizeof(lf)), GetObjectW(gui_font, sizeof(lf), &lf));
  EXPECT_EQ(-11, lf.lfHeight);
  EXPECT_STREQ(L"MS Shell Dlg", lf.lfFaceName);
  // As with the null brush, deleting the stock font answers TRUE and leaves it a font.
  EXPECT_TRUE(DeleteObject(gui_font));
  EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(gui_font));

  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 8, 7));
  LOGPEN lp{};
  ASSERT_EQ(static_cast<int>(sizeof(lp)), GetObjectW(pen, sizeof(lp), &lp));
  EXPECT_EQ(static_cast<UINT>(PS_DASH), lp.lopnStyle);
  EXPECT_EQ(RGB(9, 8, 7), lp.lopnColor);
  DeleteObject(pen);
}

// The stride is in bytes: -5 * 4 is one row of five pixels, stepping towards lower addresses.
TEST(SurfaceAccess, WindowPixelsWithNegativeStride) {
  // A caller's bottom-up buffer: the view points at the top row and steps backwards.
  std::vector<uint32_t> memory(5 * 4, 0);
  port::gdi::PixelView view;
  view.width = 5;
  view.height = 4;
  view.stride = -5 * 4;
  // Memory row 3, the last, holds the picture's top row.
  view.pixels = memory.data() + 3 * 5;
  HDC dc = port::gdi::CreateDCForPixels(view);
  ASSERT_NE(nullptr, dc);
  // A DC over caller pixels is a plain DC, not a memory DC, so selecting a bitmap into it fails.
  EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(dc));
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 1);
  EXPECT_EQ(nullptr, SelectObject(dc, bitmap));  // only memory DCs take bitmaps
  DeleteObject(bitmap);
  // Picture pixel (1, 0) is memory[3 * 5 + 1]; blue lands in the low byte with alpha zero.
  SetPixel(dc, 1, 0, RGB(0, 0, 255));
  EXPECT_EQ(0x000000FFu, memory[3 * 5 + 1]);
  port::gdi::PixelView seen;
  ASSERT_TRUE(port::gdi::GetDCPixels(dc, &seen));
  // The view read back through the DC gives the same pointer and negative stride.
  EXPECT_EQ(view.pixels, seen.pixels);
  EXPECT_EQ(view.stride, seen.stride);

  // Written behind the DC's back, then read through it.
  memory[0] = 0xFF00FF00;
  port::gdi::MarkPixelsDirty(dc);
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 0, 3));
  DeleteDC(dc);
}

TEST(SurfaceAccess, BitmapPixelsTopRowFirst) {
  Canvas canvas(3, 2, true);
  canvas.at(2, 0) = 0x11223344;
  port::gdi::PixelView view;
  // A bottom-up 3x2 bitmap gives a view starting at its top row with stride -12, so pixels[2] is
  // picture pixel (2, 0).
  ASSERT_TRUE(port::gdi::GetBitmapPixels(canvas.bitmap(), &view));
  EXPECT_EQ(3, view.width);
  EXPECT_EQ(2, view.height);
  EXPECT_EQ(-12, view.stride);
  EXPECT_EQ(0x11223344u, view.pixels[2]);
  // A DC handle passed as a bitmap is refused.
  EXPECT_FALSE(port::gdi::GetBitmapPixels(reinterpret_cast<HBITMAP>(canvas.dc()), &view));
}

}  // namespace
