// Update regions, painting, window device contexts, window regions and layered windows.
#include <algorithm>
#include <unordered_map>

#include "port/gdi/surface_access.h"
#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::Send;
using port::user::Window;
using port::user::WindowManager;

namespace {

// The window a handed-out DC draws into, or null for a screen DC. own keeps a screen DC's
// one-pixel buffer alive as long as its record; ReleaseDC moves it out and frees it only after
// DeleteDC.
struct DcRecord {
  HWND hwnd = nullptr;
  std::unique_ptr<uint32_t[]> own;  // screen DCs draw into a private pixel
};
// Maps every DC handed out here to its record, under wm.mu wherever it is used below. It is
// allocated once and never freed, so it stays usable during static destruction.
std::unordered_map<HDC, DcRecord>& Dcs() {
  static auto* dcs = new std::unordered_map<HDC, DcRecord>();
  return *dcs;
}

// Where a window (or its client area) lies inside its top-level window's pixels.
bool ViewFor(HWND hwnd, bool client, port::gdi::PixelView* view, HWND* top_out, POINT* offset) {
  // The caller holds wm.mu. The offset is the window's or client origin minus the top-level's
  // origin, clamped into the buffer's capacity. For a client origin of (108,131) in a top-level at
  // (100,100), the offset is (8,31) and the view is capacity_width-8 pixels wide. It fails when
  // either window is gone or the top-level has no pixel store.
  auto& wm = WindowManager::Get();
  auto w = wm.Find(hwnd);
  if (!w) return false;
  auto top = wm.Find(wm.Root(hwnd));
  if (!top) return false;
  wm.EnsureStore(*top);
  if (!top->store.pixels) return false;
  POINT o = client ? wm.ClientOrigin(*w) : wm.WindowOrigin(*w);
  POINT to = wm.WindowOrigin(*top);
  POINT off{o.x - to.x, o.y - to.y};
  off.x = std::clamp<LONG>(off.x, 0, top->store.capacity_width - 1);
  off.y = std::clamp<LONG>(off.y, 0, top->store.capacity_height - 1);
  // The view reaches to the end of the buffer so that a DC kept across resizes stays usable.
  view->pixels = top->store.pixels.get() + static_cast<size_t>(off.y) * top->store.capacity_width + off.x;
  view->width = top->store.capacity_width - off.x;
  view->height = top->store.capacity_height - off.y;
  // Stride is in bytes, at 4 bytes per pixel.
  view->stride = top->store.capacity_width * 4;
  if (top_out) *top_out = top->hwnd;
  if (offset) *offset = off;
  return true;
}

// Computes the view under the lock, creates the DC without it, then records the DC under the lock
// again. A missing window or pixel store sets ERROR_INVALID_WINDOW_HANDLE and returns null.
HDC MakeDc(HWND hwnd, bool client) {
  auto& wm = WindowManager::Get();
  port::gdi::PixelView view;
  {
    std::lock_guard lock(wm.mu);
    if (!ViewFor(hwnd, client, &view, nullptr, nullptr)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  HDC dc = port::gdi::CreateDCForPixels(view);
  if (!dc) return nullptr;
  std::lock_guard lock(wm.mu);
  Dcs()[dc].hwnd = hwnd;
  return dc;
}

// Shows `rect` (client coordinates of `hwnd`) of the window's pixels.
void PresentClientRect(HWND hwnd, RECT rect, bool client) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  port::gdi::PixelView view;
  HWND top;
  POINT off;
  if (!ViewFor(hwnd, client, &view, &top, &off)) return;
  auto t = wm.Find(top);
  if (t->layered_content) return;  // shown only through UpdateLayeredWindow
  // Shifts the rectangle from the window's own coordinates into top-level buffer coordinates,
  // using the same offset the view was built with.
  OffsetRect(&rect, off.x, off.y);
  wm.PresentLocked(*t, rect);
}

RECT ClientBox(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// The region's own rectangle list, when the drawing layer keeps one that agrees with hit testing
// (checked at the corners of every rectangle); empty otherwise.
std::vector<RECT> RegionRects(HRGN rgn, int width, int height) {
  // The first call with a zero size asks how large the data is. The function returns empty when
  // there is no header, when the second call returns a different size, or when the region has no
  // rectangles.
  DWORD size = GetRegionData(rgn, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(rgn, size, data) != size || data->rdh.nCount == 0) return {};
  std::vector<RECT> out;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT r = rects[i];
    if (r.right <= r.left || r.bottom <= r.top) continue;
    // If any corner of a listed rectangle fails PtInRegion, the whole list is dropped, and Spans
    // falls back to scanning pixel by pixel.
    if (!PtInRegion(rgn, r.left, r.top) || !PtInRegion(rgn, r.right - 1, r.top) ||
        !PtInRegion(rgn, r.left, r.bottom - 1) || !PtInRegion(rgn, r.right - 1, r.bottom - 1)) {
      return {};
    }
    RECT window{0, 0, width, height};
    // Clipped to the window's box; a rectangle wholly outside it is dropped.
    if (IntersectRect(&r, &r, &window)) out.push_back(r);
  }
  return out;
}

// The region as horizontal spans, merged vertically where rows repeat.
std::vector<RECT> Spans(HRGN rgn, int width, int height) {
  std::vector<RECT> out = RegionRects(rgn, width, height);
  if (!out.empty()) return out;
  RECT box;
  if (!GetRgnBox(rgn, &box)) return out;
  box.left = std::max<LONG>(box.left, 0);
  box.top = std::max<LONG>(box.top, 0);
  box.right = std::min<LONG>(box.right, width);
  box.bottom = std::min<LONG>(box.bottom, height);
  std::vector<RECT> prev;
  for (LONG y = box.top; y < box.bottom; ++y) {
    std::vector<RECT> row;
    LONG start = -1;
    // x runs to box.right inclusive and counts box.right as outside, so a span that touches the
    // right edge still closes. In a row of width 10 where x = 2..4 and 7..9 are inside, the spans
    // are {2,y,5,y+1} and {7,y,10,y+1}.
    for (LONG x = box.left; x <= box.right; ++x) {
      bool in = x < box.right && PtInRegion(rgn, x, y);
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        row.push_back(RECT{start, y, x, y + 1});
        start = -1;
      }
    }
    // A row whose spans have the same edges as the previous row extends that row's rectangles.
    // Those are the last row.size() entries of out, because the previous row was the last thing
    // appended or extended.
    bool same = row.size() == prev.size();
    for (size_t i = 0; same && i < row.size(); ++i) {
      same = row[i].left == prev[i].left && row[i].right == prev[i].right;
    }
    if (same && !row.empty()) {
      // Extend the rectangles of the previous row downwards.
      for (size_t i = 0; i < row.size(); ++i) out[out.size() - row.size() + i].bottom = y + 1;
    } else {
      out.insert(out.end(), row.begin(), row.end());
    }
    prev = row;
  }
  // SetWindowRgn stores an empty shape for a null region, so an empty list would mean no shape.
  // One empty rectangle keeps the shape set.
  if (out.empty()) out.push_back(RECT{0, 0, 0, 0});  // an empty region hides everything
  return out;
}

}  // namespace

namespace port::user {

namespace {

// Adds to the update region of a visible window: what the program asks for itself, layered
// content included.
void AddUpdateLocked(Window& w, const RECT* rect, bool erase) {
  // The caller holds wm.mu. A window that is hidden itself or through any ancestor gets nothing. A
  // null rect means the whole client box, and any other rect is clipped to that box. A non-empty
  // result is added to the update region, and the window's queue gets a paint request.
  auto& wm = WindowManager::Get();
  if (!wm.IsVisibleChain(w)) return;
  RECT box = ClientBox(w);
  RECT r = box;
  if (rect && !IntersectRect(&r, rect, &box)) return;
  if (IsRectEmpty(&r)) return;
  w.update.Add(r);
  if (erase) w.erase_pending = true;
  w.queue->AddPaint(w.hwnd);
}

}  // namespace

// Differs from AddUpdateLocked only in skipping top-level windows whose pixels come from
// UpdateLayeredWindow.
void InvalidateLocked(Window& w, const RECT* rect, bool erase) {
  // The system never asks for layered content (showing, moving, uncovering).
  if (!w.parent && w.layered_content) return;
  AddUpdateLocked(w, rect, erase);
}

}  // namespace port::user

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  // A null hwnd goes through InvalidateLocked for every top-level, so layered-content windows are
  // skipped. An explicit hwnd uses AddUpdateLocked, which invalidates even those.
  if (!hwnd) {
    for (HWND h : wm.top_levels) {
      if (auto w = wm.Find(h)) port::user::InvalidateLocked(*w, nullptr, erase);
    }
    return TRUE;
  }
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  port::user::AddUpdateLocked(*w, rect, erase);
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  // A region is reduced to its bounding box, so more than the region itself may be repainted. If
  // GetRgnBox returns 0, nothing is invalidated, yet the call still succeeds.
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  RECT box;
  if (!GetRgnBox(rgn, &box)) return TRUE;
  return InvalidateRect(hwnd, &box, erase);
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  if (rect) {
    w->update.Subtract(*rect);
  } else {
    w->update.Clear();
  }
  // A pending erase is dropped only once nothing is left to update.
  if (w->update.Empty()) w->erase_pending = false;
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  // Reports the bounds of the update region and whether it is non-empty; the erase argument is
  // ignored.
  RECT b = w->update.Bounds();
  if (rect) *rect = b;
  return !w->update.Empty();
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  RECT r;
  if (!IsWindow(hwnd)) return FALSE;
  // Sends WM_PAINT synchronously, and only when an update is pending.
  if (GetUpdateRect(hwnd, &r, FALSE)) Send(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) hwnd = GetDesktopWindow();
  RECT box;
  const RECT* area = rect;
  // A region replaces rect with its bounding box. The steps then run in a fixed order: invalidate,
  // validate, frame, then paint.
  if (rgn && GetRgnBox(rgn, &box)) area = &box;
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, area, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, area);
  if (flags & RDW_FRAME) Send(hwnd, WM_NCPAINT, 1, 0);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  auto& wm = WindowManager::Get();
  bool erase;
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return nullptr;
    RECT box = ClientBox(*w);
    RECT b = w->update.Bounds();
    // rcPaint is the update bounds clipped to the client box, or an empty rectangle when nothing
    // is pending.
    if (!IntersectRect(&ps->rcPaint, &b, &box)) SetRectEmpty(&ps->rcPaint);
    erase = w->erase_pending;
    // Cleared under the lock before any drawing, so invalidations made while the window procedure
    // paints are kept for a later paint rather than wiped by this one.
    w->update.Clear();
    w->erase_pending = false;
  }
  HDC dc = MakeDc(hwnd, true);
  if (!dc) return nullptr;
  ps->hdc = dc;
  // fErase is TRUE only when an erase was pending and WM_ERASEBKGND returned zero.
  ps->fErase = erase ? !Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : FALSE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  port::gdi::PixelView flushed;
  port::gdi::GetDCPixels(ps->hdc, &flushed);
  // Presents only rcPaint, in client coordinates, then forgets and deletes the DC.
  PresentClientRect(hwnd, ps->rcPaint, true);
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    Dcs().erase(ps->hdc);
  }
  DeleteDC(ps->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
  // A null or desktop hwnd gets a DC over a private one-pixel buffer. Drawing there reaches no
  // window, and WindowFromDC returns null for it.
  if (!hwnd || hwnd == GetDesktopWindow()) {
    auto own = std::make_unique<uint32_t[]>(1);
    port::gdi::PixelView view{own.get(), 1, 1, 4};
    HDC dc = port::gdi::CreateDCForPixels(view);
    if (!dc) return nullptr;
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    auto& rec = Dcs()[dc];
    rec.hwnd = nullptr;
    rec.own = std::move(own);
    return dc;
  }
  return MakeDc(hwnd, true);
}

HDC WINAPI GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  // Built from the window origin rather than the client origin, so the DC also covers the
  // non-client area.
  return MakeDc(hwnd, false);
}

int WINAPI ReleaseDC(HWND hwnd, HDC dc) {
  auto& wm = WindowManager::Get();
  DcRecord rec;
  {
    std::lock_guard lock(wm.mu);
    auto it = Dcs().find(dc);
    // A DC not made here returns 0 and is not deleted.
    if (it == Dcs().end()) return 0;
    rec = std::move(it->second);
    Dcs().erase(it);
  }
  // The hwnd argument only takes part in the IsWindow check, with the recorded window used when it
  // is null. The recorded window's whole client area is then presented. Screen DCs present
  // nothing.
  if (rec.hwnd && IsWindow(hwnd ? hwnd : rec.hwnd)) {
    port::gdi::PixelView flushed;
    port::gdi::GetDCPixels(dc, &flushed);
    RECT r;
    GetClientRect(rec.hwnd, &r);
    PresentClientRect(rec.hwnd, r, true);
  }
  DeleteDC(dc);
  return 1;
}

HWND WINAPI WindowFromDC(HDC dc) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second.hwnd;
}

BOOL WINAPI PrintWindow(HWND hwnd, HDC dc, UINT) {
  if (!IsWindow(hwnd)) return FALSE;
  // The flags are ignored. The window is asked, through WM_PRINTCLIENT, to draw its client area
  // and children into dc.
  Send(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_CHILDREN);
  return TRUE;
}

int WINAPI SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  auto& wm = WindowManager::Get();
  HRGN old = nullptr;
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return 0;
    // The window takes ownership of rgn. The old region is deleted only after the lock is
    // released, and never when it is the same handle.
    old = w->region;
    w->region = rgn;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // The shape is in window coordinates, at the size of w->rect. The backend is told about it
    // only when a surface exists.
    w->shape = rgn ? Spans(rgn, width, height) : std::vector<RECT>{};
    if (w->has_surface) {
      std::lock_guard block(wm.backend_mu);
      wm.Backend().SetShape(hwnd, w->shape);
    }
    if (redraw) port::user::InvalidateLocked(*w, nullptr, true);
  }
  if (old && old != rgn) DeleteObject(old);
  return 1;
}

int WINAPI GetWindowRgn(HWND hwnd, HRGN out) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  // Returns 0 (ERROR) when no region is set.
  if (!w || !w->region || !out) return 0;  // ERROR
  return CombineRgn(out, w->region, nullptr, RGN_COPY);
}

BOOL WINAPI UpdateLayeredWindow(HWND hwnd, HDC, POINT* dst, SIZE* size, HDC src_dc, POINT* src_pt,
                                COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  auto& wm = WindowManager::Get();
  {
    std::lock_guard lock(wm.mu);
    auto w = wm.FindOrFail(hwnd);
    if (!w) return FALSE;
    // Only top-level windows with WS_EX_LAYERED are accepted.
    if (!(w->ex_style & WS_EX_LAYERED) || w->parent) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (dst || size) {
    UINT f = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    // A missing dst or size is kept unchanged through SWP_NOMOVE or SWP_NOSIZE.
    if (!dst) f |= SWP_NOMOVE;
    if (!size) f |= SWP_NOSIZE;
    port::user::SetWindowPosInternal(hwnd, nullptr, dst ? dst->x : 0, dst ? dst->y : 0,
                                     size ? size->cx : 0, size ? size->cy : 0, f, false);
  }
  port::gdi::PixelView src;
  bool have_src = src_dc && port::gdi::GetDCPixels(src_dc, &src);
  std::lock_guard lock(wm.mu);
  // Looked up again, because the window may have been destroyed while the lock was released.
  auto w = wm.Find(hwnd);
  if (!w) return FALSE;
  bool first = !w->layered_content;
  w->layered_content = true;
  w->color_key = key;
  w->layered_flags = flags;
  // The blend's constant alpha is used only with ULW_ALPHA and a non-null blend; otherwise alpha
  // is 255.
  w->alpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
  wm.EnsureStore(*w);
  if (have_src) {
    POINT sp = src_pt ? *src_pt : POINT{0, 0};
    auto& s = w->store;
    const bool opaque = flags & ULW_OPAQUE;
    const uint32_t outside = opaque ? 0xFF000000u : 0;  // where the source has no pixels
    // The columns of the window the source covers, the same for every row.
    const long long sx = sp.x, sy0 = sp.y;
    // With src_pt.x = -5, a source 20 wide and a store 30 wide: x0 = 5 and x1 = clamp(25,5,30) =
    // 25. Columns 0-4 and 25-29 get the outside value, and columns 5-24 take source columns 0-19.
    const int x0 = static_cast<int>(std::clamp<long long>(-sx, 0, s.width));
    const int x1 = static_cast<int>(std::clamp<long long>(src.width - sx, x0, s.width));
    for (int y = 0; y < s.height; ++y) {
      uint32_t* row = s.pixels.get() + static_cast<size_t>(y) * s.capacity_width;
      const long long sy = sy0 + y;
      // Rows above or below the source, and a source with no overlapping columns, are filled
      // entirely with the outside value.
      if (sy < 0 || sy >= src.height || x0 == x1) {
        std::fill_n(row, s.width, outside);
        continue;
      }
      const auto* line = reinterpret_cast<const uint8_t*>(src.pixels) +
                         static_cast<ptrdiff_t>(sy) * src.stride;
      const auto* from = reinterpret_cast<const uint32_t*>(line) + (sx + x0);
      std::fill(row, row + x0, outside);
      // ULW_OPAQUE forces every copied pixel's alpha byte to FF, matching the opaque black used
      // outside the source.
      if (opaque) {
        std::transform(from, from + (x1 - x0), row + x0,
                       [](uint32_t p) { return p | 0xFF000000u; });
      } else {
        std::copy_n(from, x1 - x0, row + x0);
      }
      std::fill(row + x1, row + s.width, outside);
    }
  }
  // On the first call the surface is resynced for layered content; after that the whole store is
  // presented.
  if (first) wm.SyncSurfaceLocked(*w);
  wm.PresentLocked(*w, RECT{0, 0, w->store.width, w->store.height});
  return TRUE;
}

BOOL WINAPI SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  if (!(w->ex_style & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  w->color_key = key;
  w->layered_flags = flags;
  w->alpha = (flags & LWA_ALPHA) ? alpha : 255;
  // Leaves the UpdateLayeredWindow mode, so the system may invalidate the window again, and
  // resyncs the surface.
  if (w->layered_content) {
    w->layered_content = false;
    wm.SyncSurfaceLocked(*w);
  }
  wm.PresentLocked(*w, RECT{0, 0, w->store.width, w->store.height});
  return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  // Fails for a window whose pixels come from UpdateLayeredWindow, even though the fields are set.
  if (!w || !(w->ex_style & WS_EX_LAYERED) || w->layered_content) return FALSE;
  if (key) *key = w->color_key;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = w->layered_flags;
  return TRUE;
}
