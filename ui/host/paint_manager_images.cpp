// The paint manager's image side: the draw-info cache and the image maps.
#include <cwchar>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/core/resources.h"
#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {

// --- CImageCache ---

CImageCache::~CImageCache() {
  // Draw infos are freed before images.
  RemoveAllDrawInfos();
  RemoveAllImages();
}

void CImageCache::RemoveAllDrawInfos() { m_mDrawInfoHash.DeleteAll<TDrawInfo>(); }

void CImageCache::RemoveAllImages() {
  // Each image is freed through the render engine. Returning false lets FindIf visit every entry
  // before RemoveAll clears the map.
  m_mImageHash.FindIf([](LPCTSTR, LPVOID pData) {
    CRenderEngine::FreeImage(static_cast<TImageInfo*>(pData));
    return false;
  });
  m_mImageHash.RemoveAll();
}

// Answers false when nothing is stored under the key. Otherwise the image is freed, its entry
// removed, and any pointer to it is no longer valid.
bool CImageCache::RemoveImage(LPCTSTR key) {
  auto* data = static_cast<TImageInfo*>(m_mImageHash.Find(key));
  if (data == nullptr) return false;
  CRenderEngine::FreeImage(data);
  m_mImageHash.Remove(key);
  return true;
}

CDuiString CImageCache::ImageKey(LPCTSTR name, int width, int height, DWORD fillcolor) {
  // A key is the bare name when no size and no fill are given. Otherwise, for example, "btn.png"
  // at 16x16 with fill 0xFF000000 gives "btn.png-16-16-FF000000".
  if (width == 0 && height == 0 && fillcolor == 0) return CDuiString(name);
  CDuiString key;
  key.Format(L"%ls-%d-%d-%08X", name, width, height, static_cast<unsigned>(fillcolor));
  return key;
}

CImageCache& CImageCache::Shared() {
  // NOTE: never destroyed: its bitmaps must go before the platform layer does, which
  // CPaintManagerUI::Term (RemoveAllImages(true)) takes care of.
  static CImageCache* shared = new CImageCache;
  return *shared;
}

// --- CPaintManagerUI ---

namespace {

// Keeps the pixels as loaded, for a colour adjustment that starts from them again.
void KeepSourceBits(TImageInfo* data) {
  // Four bytes per pixel, so a 10x20 image needs 800 bytes.
  const size_t bytes = static_cast<size_t>(data->nX) * static_cast<size_t>(data->nY) * 4;
  data->pSrcBits = new BYTE[bytes];
  BITMAP bm = {};
  // Pixels are copied only when the bitmap exposes its bits, as a DIB section does. Otherwise the
  // buffer is zeroed. The record owns the buffer, and ReloadImages frees it with delete[].
  if (::GetObjectW(data->hBitmap, sizeof(bm), &bm) != 0 && bm.bmBits != nullptr) {
    std::memcpy(data->pSrcBits, bm.bmBits, bytes);
  } else {
    std::memset(data->pSrcBits, 0, bytes);
  }
}

}  // namespace

TDrawInfo* CPaintManagerUI::GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) {
  // The cache key is the image string followed directly by the modifier. A null part counts as
  // empty.
  CDuiString key = CDuiString(pStrImage != nullptr ? pStrImage : L"");
  key += pStrModify != nullptr ? pStrModify : L"";
  // With both parts null or empty there is nothing to parse, so null is returned.
  if (key.IsEmpty()) return nullptr;
  auto* info = static_cast<TDrawInfo*>(m_ImageCache.m_mDrawInfoHash.Find(key));
  if (info != nullptr) return info;
  auto fresh = std::make_unique<TDrawInfo>();
  // Parsing happens once per key. Later calls return the same cached record.
  fresh->Parse(pStrImage, pStrModify, this);
  // If the insert fails, the unique_ptr frees the parsed record. On success the map owns it.
  if (!m_ImageCache.m_mDrawInfoHash.Insert(key, fresh.get())) return nullptr;
  return fresh.release();
}

void CPaintManagerUI::RemoveDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) {
  CDuiString key = CDuiString(pStrImage != nullptr ? pStrImage : L"");
  key += pStrModify != nullptr ? pStrModify : L"";
  auto* info = static_cast<TDrawInfo*>(m_ImageCache.m_mDrawInfoHash.Find(key));
  if (info == nullptr) return;
  // The record is deleted, so pointers returned earlier by GetDrawInfo for this key are no longer
  // valid.
  delete info;
  m_ImageCache.m_mDrawInfoHash.Remove(key);
}

void CPaintManagerUI::RemoveAllDrawInfos() { m_ImageCache.RemoveAllDrawInfos(); }

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) {
  if (bitmap == nullptr) return nullptr;
  // The window's cache is searched before the shared one. A sized or filled image must be asked
  // for by its full ImageKey text.
  auto* data = static_cast<TImageInfo*>(m_ImageCache.m_mImageHash.Find(bitmap));
  if (data == nullptr) data = static_cast<TImageInfo*>(CImageCache::Shared().m_mImageHash.Find(bitmap));
  return data;
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask, int width,
                                              int height, DWORD fillcolor, bool bUseHSL,
                                              HINSTANCE instance) {
  if (bitmap == nullptr) return nullptr;
  const CDuiString key = CImageCache::ImageKey(bitmap, width, height, fillcolor);
  const TImageInfo* data = GetImage(key);
  if (data != nullptr) return data;
  // A miss is loaded into the window's cache, or into the shared cache when the manager is forced
  // to use shared resources.
  return AddImage(bitmap, type, mask, width, height, fillcolor, bUseHSL, false, instance);
}

const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, LPCTSTR type, DWORD mask, int width,
                                            int height, DWORD fillcolor, bool bUseHSL,
                                            bool bShared, HINSTANCE instance) {
  if (bitmap == nullptr || *bitmap == L'\0') return nullptr;
  const CDuiString key = CImageCache::ImageKey(bitmap, width, height, fillcolor);
  TImageInfo* data = nullptr;
  if (type != nullptr && *type != L'\0') {
    // With a resource type, the name must be a numeric resource id: "101" loads resource 101, and
    // "logo" gives null. wcstoul stops at the first non-digit.
    if (!iswdigit(*bitmap)) return nullptr;
    const UINT id = static_cast<UINT>(wcstoul(bitmap, nullptr, 10));
    data = CRenderEngine::LoadImage(id, type, mask, width, height, fillcolor, this, instance);
  } else {
    data = CRenderEngine::LoadImage(bitmap, nullptr, mask, width, height, fillcolor, this,
                                    instance);
  }
  if (data == nullptr) return nullptr;
  data->bUseHSL = bUseHSL;
  // ReloadImages uses sResType to choose between reloading from a resource and reloading from a
  // file.
  if (type != nullptr) data->sResType = type;
  data->dwMask = mask;
  // Images that use HSL keep their original pixels, so a colour adjustment can start from them
  // again.
  if (bUseHSL) KeepSourceBits(data);
  CImageCache& target = (bShared || m_bForceUseSharedRes) ? CImageCache::Shared() : m_ImageCache;
  // An older image under the same key is freed first, so pointers to it are no longer valid.
  target.RemoveImage(key);
  if (!target.m_mImageHash.Insert(key, data)) {
    CRenderEngine::FreeImage(data);
    return nullptr;
  }
  return data;
}

const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth,
                                            int iHeight, bool bAlpha, bool bShared) {
  // An image handed in this way is keyed by its name alone, with no size suffix.
  if (bitmap == nullptr || *bitmap == L'\0' || hBitmap == nullptr || iWidth <= 0 ||
      iHeight <= 0) {
    return nullptr;
  }
  auto data = std::make_unique<TImageInfo>();
  data->hBitmap = hBitmap;
  data->nX = iWidth;
  data->nY = iHeight;
  data->bAlpha = bAlpha;
  CImageCache& target = (bShared || m_bForceUseSharedRes) ? CImageCache::Shared() : m_ImageCache;
  target.RemoveImage(bitmap);
  if (!target.m_mImageHash.Insert(bitmap, data.get())) return nullptr;
  return data.release();
}

void CPaintManagerUI::RemoveImage(LPCTSTR bitmap, bool bShared) {
  if (bitmap == nullptr) return;
  (bShared ? CImageCache::Shared() : m_ImageCache).RemoveImage(bitmap);
}

void CPaintManagerUI::RemoveAllImages(bool bShared) {
  (bShared ? CImageCache::Shared() : m_ImageCache).RemoveAllImages();
}

void CPaintManagerUI::ReloadImages() {
  // Draw infos may point at the old images, so they are dropped first.
  RemoveAllDrawInfos();
  // Only this window's images are reloaded.
  CStdStringPtrMap& map = m_ImageCache.m_mImageHash;
  // Keys are collected first: removing a failed entry reorders the chains.
  std::vector<CDuiString> keys;
  for (int i = 0; i < map.GetSize(); ++i) {
    if (LPCTSTR key = map.GetAt(i)) keys.emplace_back(key);
  }
  for (const CDuiString& key : keys) {
    auto* data = static_cast<TImageInfo*>(map.Find(key));
    if (data == nullptr) continue;
    TImageInfo* fresh = nullptr;
    if (data->sResType.IsEmpty()) {
      // Images are reloaded at their natural size with no fill, whatever size their key names.
      fresh = CRenderEngine::LoadImage(key.GetData(), nullptr, data->dwMask, 0, 0, 0, this);
    } else if (iswdigit(key.GetAt(0))) {
      fresh = CRenderEngine::LoadImage(static_cast<UINT>(wcstoul(key, nullptr, 10)),
                                       data->sResType, data->dwMask, 0, 0, 0, this);
    }
    // The old bitmap and source pixels are freed before the result is checked, so a failed reload
    // leaves nothing to keep.
    if (data->hBitmap != nullptr) ::DeleteObject(data->hBitmap);
    data->hBitmap = nullptr;
    delete[] data->pSrcBits;
    data->pSrcBits = nullptr;
    if (fresh == nullptr) {
      CRenderEngine::FreeImage(data);
      map.Remove(key);
      continue;
    }
    // The record stays where it is, so pointers held by painting code remain valid.
    data->hBitmap = fresh->hBitmap;
    data->nX = fresh->nX;
    data->nY = fresh->nY;
    data->bAlpha = fresh->bAlpha;
    // The bitmap now belongs to data. Clearing fresh's handle stops FreeImage from deleting it.
    fresh->hBitmap = nullptr;
    CRenderEngine::FreeImage(fresh);
    // Source pixels are taken again from the new bitmap.
    if (data->bUseHSL) KeepSourceBits(data);
  }
  // The whole window is repainted with the new bitmaps.
  Invalidate();
}

}  // namespace Lattice
