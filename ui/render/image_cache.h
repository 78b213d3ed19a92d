// The draw-info and image maps of one paint manager (or of the whole process, for shared
// images). The maps own their records: TDrawInfo by delete, TImageInfo by CRenderEngine::FreeImage.
#pragma once

#include "port/win32.h"
#include "ui/core/std_string_ptr_map.h"
#include "ui/render/draw_info.h"
#include "ui/render/image_info.h"

namespace Lattice {

class CImageCache {
 public:
  CImageCache() = default;
  ~CImageCache();
  CImageCache(const CImageCache&) = delete;
  CImageCache& operator=(const CImageCache&) = delete;

  void RemoveAllDrawInfos();
  void RemoveAllImages();
  // Frees and drops one image; false when the key is absent.
  bool RemoveImage(LPCTSTR key);

  // The key of an image: the name alone, or name-width-height-fillcolour for the sized variants.
  static CDuiString ImageKey(LPCTSTR name, int width, int height, DWORD fillcolor);
  // The process-wide shared images; released by RemoveAllImages at process end.
  static CImageCache& Shared();

  CStdStringPtrMap m_mDrawInfoHash;  // image text + modify text -> TDrawInfo
  CStdStringPtrMap m_mImageHash;     // image key -> TImageInfo
};

}  // namespace Lattice
