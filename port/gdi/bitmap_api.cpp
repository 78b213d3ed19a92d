// Bitmaps and DIB sections.
#include <limits>
#include <cstring>
#include <memory>

#include "port/gdi/device_context.h"
#include "port/gdi/drawing_objects.h"
#include "port/gdi/surface_access.h"
#include "port/win32.h"

using port::gdi::BitmapObject;
using port::gdi::DeviceContext;
using port::gdi::GdiObjects;
using port::gdi::Surface;

namespace {

// Registers a BitmapObject for the surface in the GDI object table and returns its handle. A null
// surface makes a bitmap without pixels, and `dib` records whether it came from CreateDIBSection.
HBITMAP Make(std::shared_ptr<Surface> surface, bool dib) {
  return static_cast<HBITMAP>(
      GdiObjects::Insert(std::make_shared<BitmapObject>(std::move(surface), dib)));
}

}  // namespace

namespace port::gdi {

bool GetBitmapPixels(HBITMAP bitmap, PixelView* out) {
  auto object = GdiObjects::Get<BitmapObject>(bitmap);
  // Fails for an unknown handle, a pixel-less bitmap (zero-size or monochrome) or a null output.
  // The flush pushes pending Cairo drawing into memory before the caller reads the view.
  if (!object || !object->surface() || out == nullptr) return false;
  cairo_surface_flush(object->surface()->cairo());
  *out = object->surface()->View();
  return true;
}

}  // namespace port::gdi

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits,
                                HANDLE hSection, DWORD offset) {
  (void)offset;
  // Cleared first so that every failure below leaves the caller's pointer null.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  // A null DC is allowed, but a non-null one must be a live device context.
  if (hdc != nullptr && !DeviceContext::Checked(hdc)) return nullptr;
  if (pbmi == nullptr || hSection != nullptr || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  // 32-bit BI_RGB only: the one layout the framework asks for.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
      h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == std::numeric_limits<LONG>::min()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A positive height means bottom-up rows and a negative one top-down, so biHeight -100 gives a
  // 100-row top-down surface. LONG's minimum is refused above because negating it would overflow.
  const bool bottom_up = h.biHeight > 0;
  const int height = bottom_up ? h.biHeight : -h.biHeight;
  auto surface = Surface::Create(h.biWidth, height, bottom_up);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The pixel address is taken before the surface is moved into the bitmap object.
  void* bits = surface->bits();
  HBITMAP bitmap = Make(std::move(surface), true);
  if (ppvBits != nullptr) *ppvBits = bits;
  return bitmap;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  if (!DeviceContext::Checked(hdc)) return nullptr;
  // Every surface here is 32-bit, so "compatible" is always a 32-bit top-down bitmap. A zero size
  // gives a bitmap without pixels, like Windows' 1x1 monochrome answer.
  if (cx == 0 || cy == 0) return Make(nullptr, false);
  auto surface = Surface::Create(cx, cy, false);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Make(std::move(surface), false);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const VOID* lpBits) {
  if (nPlanes != 1 || (nBitCount != 32 && nBitCount != 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (nBitCount == 1) return Make(nullptr, false);  // monochrome: used only as a placeholder
  auto surface = Surface::Create(nWidth, nHeight, false);
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lpBits != nullptr) {
    // The caller's rows are read packed, nWidth * 4 bytes each with no padding, top row first. For
    // nWidth 10, row 3 starts at byte 120.
    const auto* src = static_cast<const uint8_t*>(lpBits);
    for (int y = 0; y < nHeight; ++y) {
      std::memcpy(surface->Row(y), src + static_cast<size_t>(y) * nWidth * 4,
                  static_cast<size_t>(nWidth) * 4);
    }
  }
  return Make(std::move(surface), false);
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
                     LPBITMAPINFO lpbmi, UINT usage) {
  auto object = GdiObjects::Get<BitmapObject>(hbm);
  if (!DeviceContext::From(hdc) || !object || lpbmi == nullptr || usage != DIB_RGB_COLORS) {
    return 0;
  }
  const auto& surface = object->surface();
  if (!surface) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  // With no buffer, only the header is filled and the surface height is returned. A 100 x 50
  // surface reports biSizeImage 100 * 4 * 50 = 20000.
  if (lpvBits == nullptr) {
    // Only the format is asked for.
    h.biWidth = surface->width();
    h.biHeight = surface->height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(surface->width()) * 4 * surface->height();
    return surface->height();
  }
  // Otherwise the caller's header must describe exactly this surface's width and row count in
  // 32-bit BI_RGB, because nothing is converted.
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != surface->width()) return 0;
  const bool bottom_up = h.biHeight > 0;
  const int rows = bottom_up ? h.biHeight : -h.biHeight;
  if (rows != surface->height()) return 0;
  cairo_surface_flush(surface->cairo());
  auto* out = static_cast<uint8_t*>(lpvBits);
  // Lines are packed from the start of lpvBits whatever `start` is, and copying stops at the last
  // row. With 50 bottom-up rows, start 0 and cLines 2, picture rows 49 and 48 are written and 2 is
  // returned.
  UINT copied = 0;
  // Scan lines count from the bottom of the picture when bottom-up, from the top otherwise.
  for (UINT i = start; i < start + cLines && static_cast<int>(i) < rows; ++i, ++copied) {
    const int picture_row = bottom_up ? rows - 1 - static_cast<int>(i) : static_cast<int>(i);
    std::memcpy(out + static_cast<size_t>(copied) * surface->width() * 4,
                surface->Row(picture_row), static_cast<size_t>(surface->width()) * 4);
  }
  return static_cast<int>(copied);
}
