// Regions and clipping.
#include <memory>

#include "port/gdi/device_context.h"
#include "port/gdi/drawing_objects.h"
#include "port/win32.h"

using port::gdi::DeviceContext;
using port::gdi::GdiObjects;
using port::gdi::Region;
using port::gdi::RegionObject;

namespace {

// An invalid Region means an allocation failed; it becomes a null handle with
// ERROR_NOT_ENOUGH_MEMORY. Any other region is moved into a new handle-table object.
HRGN Make(Region region) {
  if (!region.valid()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HRGN>(GdiObjects::Insert(std::make_shared<RegionObject>(std::move(region))));
}

// A handle that is unknown or not a region gives null and sets ERROR_INVALID_HANDLE.
std::shared_ptr<RegionObject> Rgn(HRGN hrgn) {
  auto object = GdiObjects::Get<RegionObject>(hrgn);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// The clip a combination starts from: the DC's clip, or the whole surface when it has none.
Region CurrentClip(const DeviceContext& dc) {
  if (dc.Clip()) return *dc.Clip();
  // A DC without a target combines against a one-pixel rectangle at the origin.
  if (dc.target() == nullptr) return Region(RECT{0, 0, 1, 1});
  return Region(RECT{0, 0, dc.target()->width(), dc.target()->height()});
}

// The clip functions report the complexity of what the DC can now draw, not of the region they
// were given.
int ClipResult(const DeviceContext& dc) { return dc.Visible().Complexity(); }

}  // namespace

// Region orders swapped corners itself, so (10, 10, 0, 0) gives the same region as (0, 0, 10, 10).
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) { return Make(Region(RECT{x1, y1, x2, y2})); }

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
  if (lprect == nullptr) return nullptr;
  return Make(Region(*lprect));
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  return Make(Region::RoundRect(x1, y1, x2, y2, w, h));
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return Make(Region::Ellipse(x1, y1, x2, y2));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect) {
  if (lprect == nullptr) return nullptr;
  return Make(Region::Ellipse(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

HRGN WINAPI ExtCreateRegion(const void* lpx, DWORD nCount, const RGNDATA* lpData) {
  // Transforms are not supported; only the rectangles are read.
  if (lpx != nullptr || lpData == nullptr || nCount < sizeof(RGNDATAHEADER)) return nullptr;
  const RECT* rects = reinterpret_cast<const RECT*>(lpData->Buffer);
  // The rectangles that the header announces must fit inside that byte count.
  if (sizeof(RGNDATAHEADER) + lpData->rdh.nCount * sizeof(RECT) > nCount) return nullptr;
  Region region;
  // Each rectangle is unioned into a region that starts empty, so overlapping or unordered
  // rectangles are accepted.
  for (DWORD i = 0; i < lpData->rdh.nCount; ++i) region.Combine(Region(rects[i]), RGN_OR);
  return Make(std::move(region));
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = Rgn(hrgnDst);
  auto a = Rgn(hrgnSrc1);
  if (!dst || !a) return ERROR;
  // Working on a copy leaves dst untouched when the combination fails, and lets dst be one of the
  // sources.
  Region result = a->region;
  // RGN_COPY never looks up hrgnSrc2, so it may be null.
  if (iMode != RGN_COPY) {
    auto b = Rgn(hrgnSrc2);
    if (!b || !result.Combine(b->region, iMode)) return ERROR;
  }
  if (!result.valid()) return ERROR;
  dst->region = std::move(result);
  return dst->region.Complexity();
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto rgn = Rgn(hrgn);
  if (!rgn) return FALSE;
  rgn->region = Region(RECT{left, top, right, bottom});
  return rgn->region.valid() ? TRUE : FALSE;
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
  auto rgn = Rgn(hrgn);
  if (!rgn) return ERROR;
  rgn->region.Offset(x, y);
  return rgn->region.Complexity();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto rgn = Rgn(hrgn);
  if (!rgn || lprc == nullptr) return ERROR;
  *lprc = rgn->region.Box();
  return rgn->region.Complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  auto rgn = Rgn(hrgn);
  return rgn && rgn->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
  auto rgn = Rgn(hrgn);
  return rgn && lprect != nullptr && rgn->region.Overlaps(*lprect) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  auto a = Rgn(hrgn1);
  auto b = Rgn(hrgn2);
  if (!a || !b) return ERROR;
  return a->region.Equals(b->region) ? TRUE : FALSE;
}

// A null buffer asks for the size needed; a buffer smaller than that gets 0 and nothing written.
// The size is the header plus one RECT per band rectangle.
DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData) {
  auto rgn = Rgn(hrgn);
  if (!rgn) return 0;
  const DWORD count = static_cast<DWORD>(rgn->region.RectCount());
  const DWORD needed = sizeof(RGNDATAHEADER) + count * sizeof(RECT);
  if (lpRgnData == nullptr) return needed;
  if (nCount < needed) return 0;
  lpRgnData->rdh.dwSize = sizeof(RGNDATAHEADER);
  lpRgnData->rdh.iType = 1;  // RDH_RECTANGLES
  lpRgnData->rdh.nCount = count;
  lpRgnData->rdh.nRgnSize = count * sizeof(RECT);
  lpRgnData->rdh.rcBound = rgn->region.Box();
  RECT* rects = reinterpret_cast<RECT*>(lpRgnData->Buffer);
  for (DWORD i = 0; i < count; ++i) rects[i] = rgn->region.RectAt(static_cast<int>(i));
  return needed;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return ERROR;
  // A null region only makes sense with RGN_COPY, where it removes the clip so the whole surface
  // is drawable again.
  if (hrgn == nullptr) {
    if (mode != RGN_COPY) return ERROR;
    dc->SetClip(std::nullopt);
    return SIMPLEREGION;
  }
  auto rgn = Rgn(hrgn);
  if (!rgn) return ERROR;
  // The other modes combine the region with the current clip, or with the whole surface when there
  // is no clip.
  Region clip = mode == RGN_COPY ? rgn->region : CurrentClip(*dc);
  if (mode != RGN_COPY && !clip.Combine(rgn->region, mode)) return ERROR;
  if (!clip.valid()) return ERROR;
  dc->SetClip(std::move(clip));
  return ClipResult(*dc);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return ERROR;
  Region clip = CurrentClip(*dc);
  // The rectangle is converted to device coordinates, the ones the clip is kept in.
  clip.Intersect(dc->ToDevice(RECT{left, top, right, bottom}));
  dc->SetClip(std::move(clip));
  return ClipResult(*dc);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return ERROR;
  Region clip = CurrentClip(*dc);
  clip.Subtract(dc->ToDevice(RECT{left, top, right, bottom}));
  dc->SetClip(std::move(clip));
  return ClipResult(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || lprect == nullptr) return ERROR;
  const Region visible = dc->Visible();
  RECT box = visible.Box();
  // The box is shifted back by the DC's offset; an empty result stays all zero.
  if (!visible.empty()) {
    box.left -= dc->OffsetX();
    box.right -= dc->OffsetX();
    box.top -= dc->OffsetY();
    box.bottom -= dc->OffsetY();
  }
  *lprect = box;
  return visible.Complexity();
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = DeviceContext::Checked(hdc);
  auto rgn = Rgn(hrgn);
  if (!dc || !rgn) return -1;
  // Returns -1 for a bad handle, 0 when the DC has no clip and the region is left untouched, and 1
  // when the clip was copied into it.
  if (!dc->Clip()) return 0;
  rgn->region = *dc->Clip();
  return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  // The point is shifted by the DC's offset into the device coordinates of the visible region.
  return dc->Visible().Contains(x + dc->OffsetX(), y + dc->OffsetY()) ? TRUE : FALSE;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || lprect == nullptr) return FALSE;
  return dc->Visible().Overlaps(dc->ToDevice(*lprect)) ? TRUE : FALSE;
}
