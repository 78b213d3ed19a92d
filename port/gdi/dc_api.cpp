// Device contexts, object selection and DC state.
#include <memory>

#include "port/gdi/device_context.h"
#include "port/gdi/stock_objects.h"
#include "port/gdi/surface_access.h"
#include "port/win32.h"

using port::gdi::DeviceContext;
using port::gdi::GdiObjects;

namespace {

// The handle comes from the table, so the DC can learn its own HDC only after Insert has run.
HDC Register(std::shared_ptr<DeviceContext> dc) {
  HDC handle = static_cast<HDC>(GdiObjects::Insert(dc));
  dc->set_handle(handle);
  return handle;
}

}  // namespace

namespace port::gdi {

// Builds a non-memory DC: it has no bitmap selected, and Select refuses bitmaps on it, so it
// always draws into the wrapped pixels. A failed Wrap yields null and registers nothing.
HDC CreateDCForPixels(const PixelView& view) {
  auto surface = Surface::Wrap(view);
  if (!surface) return nullptr;
  return Register(std::make_shared<DeviceContext>(std::move(surface)));
}

// Flushes pending cairo drawing through Touched before handing out the view, so the caller sees
// finished pixels. It uses From, so a bad handle fails without setting the last error, as does a
// memory DC without a bitmap or a null out.
bool GetDCPixels(HDC hdc, PixelView* out) {
  auto dc = DeviceContext::From(hdc);
  if (!dc || dc->target() == nullptr || out == nullptr) return false;
  dc->Touched();
  *out = dc->target()->View();
  return true;
}

// Passes the call on to the target's EndDirect; an unknown handle or a DC without pixels is
// silently ignored.
void MarkPixelsDirty(HDC hdc) {
  auto dc = DeviceContext::From(hdc);
  if (dc && dc->target() != nullptr) dc->target()->EndDirect();
}

}  // namespace port::gdi

// A null hdc is accepted. A non-null one must be a known DC, but the new memory DC never depends
// on it: it starts with the default bitmap and the stock objects and has no pixels until a bitmap
// is selected.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc != nullptr && !DeviceContext::Checked(hdc)) return nullptr;
  return Register(std::make_shared<DeviceContext>());
}

// Only DC handles pass Checked, so DeleteDC cannot remove brushes or other objects.
BOOL WINAPI DeleteDC(HDC hdc) {
  if (!DeviceContext::Checked(hdc)) return FALSE;
  return GdiObjects::Remove(hdc) ? TRUE : FALSE;
}

// Returns the stack depth after the push (1 for the first save), or 0 for a bad handle.
int WINAPI SaveDC(HDC hdc) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->Save() : 0;
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = DeviceContext::Checked(hdc);
  return dc && dc->Restore(nSavedDC) ? TRUE : FALSE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  // Every surface here has 96 pixels per inch; answering that even without a DC keeps a failed
  // screen-DC request from turning into a zero scale.
  if (index == LOGPIXELSX || index == LOGPIXELSY) return 96;
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return 0;
  // HORZRES and VERTRES give the target's size, and 1 for a memory DC without a bitmap; unlisted
  // indices give 0.
  switch (index) {
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case HORZRES:
      return dc->target() ? dc->target()->width() : 1;
    case VERTRES:
      return dc->target() ? dc->target()->height() : 1;
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
      return 0;
  }
}

// A bad DC or unknown object yields null. A Select that fails, such as a bitmap on a non-memory DC
// or an unsupported type, also returns null but sets no last error.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return nullptr;
  auto object = GdiObjects::Find(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (object->Type() == OBJ_REGION) {
    // Selecting a region sets the clip and answers the region's complexity.
    const int result = SelectClipRgn(hdc, static_cast<HRGN>(h));
    // The integer complexity comes back disguised as a handle, so callers must not treat it as an
    // object.
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
  }
  return dc->Select(h);
}

// OBJ_PEN and OBJ_EXTPEN share one slot; other types give null.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->Current(type) : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  auto object = GdiObjects::Find(ho);
  // A DC is not an object DeleteObject removes.
  if (!object || object->Type() == OBJ_DC || object->Type() == OBJ_MEMDC) return FALSE;
  // A DC that still has this object selected keeps its own shared_ptr to it, so drawing goes on
  // working while Current() reports the removed handle.
  return GdiObjects::Remove(ho) ? TRUE : FALSE;
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
  auto object = GdiObjects::Find(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->Describe(c, pv);
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  auto object = GdiObjects::Find(h);
  return object ? object->Type() : 0;
}

HGDIOBJ WINAPI GetStockObject(int i) { return port::gdi::StockObject(i); }

// Nothing is batched here; pending cairo work reaches memory per DC through Touched instead.
BOOL WINAPI GdiFlush() { return TRUE; }

// Returns the previous mode; an invalid mode returns 0 and leaves the state unchanged.
int WINAPI SetBkMode(HDC hdc, int mode) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetBkMode(mode) : 0;
}

int WINAPI GetBkMode(HDC hdc) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->BkMode() : 0;
}

// The stored colour has its high byte masked off; the previous colour is returned.
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetBkColor(color) : CLR_INVALID;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->BkColor() : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetTextColor(color) : CLR_INVALID;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->TextColor() : CLR_INVALID;
}

// Modes outside BLACKONWHITE..HALFTONE return 0 without any change.
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetStretchMode(mode) : 0;
}

int WINAPI GetStretchBltMode(HDC hdc) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->StretchMode() : 0;
}

int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
  // Only the compatible mode exists here; world transforms are not supported.
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED)) return 0;
  // GM_ADVANCED is accepted but ignored, so the reported previous mode is always GM_COMPATIBLE.
  return GM_COMPATIBLE;
}

// This takes effect only while the stock DC brush, whose follows_dc() is set, is selected (see
// BrushColor).
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetDcBrushColor(color) : CLR_INVALID;
}

COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
  auto dc = DeviceContext::Checked(hdc);
  return dc ? dc->SetDcPenColor(color) : CLR_INVALID;
}

// The old origin is read before the new one is stored; setting the origin invalidates the cached
// cairo translation.
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  if (lppt != nullptr) *lppt = dc->ViewportOrg();
  dc->SetViewportOrg(POINT{x, y});
  return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || lppoint == nullptr) return FALSE;
  *lppoint = dc->ViewportOrg();
  return TRUE;
}

// For example, an origin of (10,5) offset by (3,-2) becomes (13,3), and lppt receives (10,5).
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  const POINT old = dc->ViewportOrg();
  if (lppt != nullptr) *lppt = old;
  dc->SetViewportOrg(POINT{old.x + x, old.y + y});
  return TRUE;
}

// The window origin is subtracted in the mapping: with window (20,0) and viewport (0,0), logical
// x=20 lands on device x=0.
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc) return FALSE;
  if (lppt != nullptr) *lppt = dc->WindowOrg();
  dc->SetWindowOrg(POINT{x, y});
  return TRUE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  auto dc = DeviceContext::Checked(hdc);
  if (!dc || lppoint == nullptr) return FALSE;
  *lppoint = dc->WindowOrg();
  return TRUE;
}
