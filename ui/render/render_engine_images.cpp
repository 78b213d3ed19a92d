// Image loading: skin bytes decoded by stb_image into premultiplied 32-bit top-down bitmaps.
#include <climits>
#include <cstdint>
#include <cwchar>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include "ui/core/resource_manager.h"
#include "ui/core/resources.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

struct StbPixels {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// Skin images are window parts: a side beyond 8192 pixels, or more than 4096 x 4096 pixels in
// all (64 MB decoded), is a damaged or hostile header and is refused before anything is decoded.
constexpr int kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

bool SizeAcceptable(int x, int y) {
  return x > 0 && y > 0 && x <= kMaxImageSide && y <= kMaxImageSide &&
         int64_t{x} * y <= kMaxImagePixels;
}

}  // namespace

// Returns the byte count from LoadSkinData, which fills pData; 0 means nothing was loaded, and the
// bytes must be released through FreeMemory.
DWORD CRenderEngine::LoadImage2Memory(const STRINGorID& bitmap, LPCTSTR type, LPBYTE& pData,
                                      HINSTANCE instance) {
  return LoadSkinData(bitmap, type, &pData, instance);
}

void CRenderEngine::FreeMemory(LPBYTE& pData) { FreeSkinData(pData); }

// Loads the raw bytes, decodes them, then frees the bytes; the returned TImageInfo owns its own
// bitmap, so the bytes are not needed after decoding. An empty type string is passed on as
// nullptr.
TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCTSTR type, DWORD mask, int width,
                                     int height, DWORD fillcolor, IRenderContextUI* pManager,
                                     HINSTANCE instance) {
  LPBYTE data = nullptr;
  const DWORD size =
      LoadImage2Memory(bitmap, (type != nullptr && *type != L'\0') ? type : nullptr, data,
                       instance);
  // Freed even on failure, because a zero size can still come with an allocated buffer.
  if (size == 0 || data == nullptr) {
    FreeMemory(data);
    return nullptr;
  }
  TImageInfo* info = LoadImageFromMemory(data, size, mask, width, height, fillcolor, pManager);
  FreeMemory(data);
  return info;
}

TImageInfo* CRenderEngine::LoadImage(UINT nID, LPCTSTR type, DWORD mask, int width, int height,
                                     DWORD fillcolor, IRenderContextUI* pManager,
                                     HINSTANCE instance) {
  return LoadImage(STRINGorID(nID), type, mask, width, height, fillcolor, pManager, instance);
}

TImageInfo* CRenderEngine::LoadImage(LPCTSTR pStrImage, LPCTSTR type, DWORD mask, int width,
                                     int height, DWORD fillcolor, IRenderContextUI* pManager,
                                     HINSTANCE instance) {
  if (pStrImage == nullptr) return nullptr;
  // A registered alias is replaced by its mapped path; an empty mapping leaves the given name as
  // it is.
  LPCTSTR mapped = CResourceManager::GetInstance()->GetImagePath(pStrImage);
  if (mapped != nullptr && *mapped != L'\0') pStrImage = mapped;
  return LoadImage(STRINGorID(pStrImage), type, mask, width, height, fillcolor, pManager,
                   instance);
}

TImageInfo* CRenderEngine::LoadImageFromMemory(LPBYTE pData, DWORD dwSize, DWORD mask, int, int,
                                               DWORD, IRenderContextUI*) {
  // NOTE: data stb_image rejects would go to a vector-image rasteriser; no skin here needs one.
  if (pData == nullptr || dwSize == 0 || dwSize > static_cast<DWORD>(INT_MAX)) return nullptr;
  int x = 0;
  int y = 0;
  int channels = 0;
  // Only the header is read here, so an oversized image is refused before any pixel memory is
  // allocated.
  if (stbi_info_from_memory(pData, static_cast<int>(dwSize), &x, &y, &channels) == 0 ||
      !SizeAcceptable(x, y)) {
    return nullptr;
  }
  // Requesting 4 components makes stb_image expand every format to RGBA. The unique_ptr frees the
  // decoded pixels on every return below.
  std::unique_ptr<stbi_uc, StbPixels> pixels(
      stbi_load_from_memory(pData, static_cast<int>(dwSize), &x, &y, &channels, 4));
  // The decoder reads the header again; what it decoded must still be within the bounds.
  if (pixels == nullptr || !SizeAcceptable(x, y)) return nullptr;

  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = x;
  // A negative height makes a top-down DIB, which matches stb_image's first-row-first order. Rows
  // of 32-bit pixels need no padding, so pixel i sits at bits + i * 4.
  bmi.bmiHeader.biHeight = -y;  // top-down rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  // The size check caps this at 4096 * 4096 * 4 = 64 MB, so it fits in a DWORD.
  bmi.bmiHeader.biSizeImage = static_cast<DWORD>(x) * static_cast<DWORD>(y) * 4;
  LPBYTE bits = nullptr;
  HBITMAP hBitmap =
      ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr,
                         0);
  if (hBitmap == nullptr || bits == nullptr) {
    if (hBitmap != nullptr) ::DeleteObject(hBitmap);
    return nullptr;
  }

  bool alpha = false;
  const stbi_uc* src = pixels.get();
  const size_t count = static_cast<size_t>(x) * static_cast<size_t>(y);
  // Converts RGBA to the BGRA order of the DIB and premultiplies each colour by alpha. For
  // example, red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
  for (size_t i = 0; i < count; ++i, src += 4) {
    LPBYTE dst = bits + i * 4;
    const BYTE a = src[3];
    dst[3] = a;
    if (a == 255) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    } else {
      dst[0] = static_cast<BYTE>(src[2] * a / 255);
      dst[1] = static_cast<BYTE>(src[1] * a / 255);
      dst[2] = static_cast<BYTE>(src[0] * a / 255);
      // bAlpha records whether any pixel is not fully opaque, which tells callers whether the
      // bitmap needs alpha blending.
      alpha = true;
    }
    // The mask is compared against the premultiplied ARGB value. An opaque magenta pixel gives
    // 0xFFFF00FF, so that mask value turns such pixels fully transparent.
    const DWORD value = (static_cast<DWORD>(dst[3]) << 24) | (static_cast<DWORD>(dst[2]) << 16) |
                        (static_cast<DWORD>(dst[1]) << 8) | dst[0];
    if (value == mask) {
      dst[0] = dst[1] = dst[2] = dst[3] = 0;
      alpha = true;
    }
  }

  auto* info = new TImageInfo;
  info->hBitmap = hBitmap;
  info->nX = x;
  info->nY = y;
  info->bAlpha = alpha;
  info->delay = 0;
  return info;
}

// Releases the bitmap and both pixel buffers and nulls each field. A second call with bDelete
// false does nothing, and bDelete true also frees the struct itself.
void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete) {
  if (bitmap == nullptr) return;
  if (bitmap->hBitmap != nullptr) ::DeleteObject(bitmap->hBitmap);
  bitmap->hBitmap = nullptr;
  delete[] bitmap->pBits;
  bitmap->pBits = nullptr;
  delete[] bitmap->pSrcBits;
  bitmap->pSrcBits = nullptr;
  if (bDelete) delete bitmap;
}

}  // namespace Lattice
