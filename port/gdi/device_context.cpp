/*
 * Implements the object behind an HDC: a current State holds the target surface, the selected
 * handles together with their objects, colours, modes, clip and origins, and saved_ is the stack
 * of States for SaveDC and RestoreDC. A cairo context over the target is cached and built lazily.
 * Every change to the target, clip or origins only calls Invalidate(); the next Cairo() call
 * resets the clip and matrix and applies them again. Callers must call Cairo() again after such
 * changes rather than keep an old pointer, and must call Touched() after drawing so the pixels in
 * memory are up to date.
 */
#include "port/gdi/device_context.h"

#include <utility>

#include "port/gdi/stock_objects.h"
#include "port/win32.h"

namespace port::gdi {

namespace {

// Typed lookup of a stock object by its StockObject index.
template <class T>
std::shared_ptr<T> StockAs(int index) {
  return GdiObjects::Get<T>(StockObject(index));
}

}  // namespace

// A memory DC records the default bitmap's handle and object but leaves surface null, so target()
// and Cairo() stay null until a bitmap is selected. SYSTEM_FONT is held as a plain GdiObject.
DeviceContext::DeviceContext() {
  state_.bitmap_handle = DefaultBitmap();
  state_.bitmap = GdiObjects::Get<BitmapObject>(state_.bitmap_handle);
  state_.brush_handle = StockObject(WHITE_BRUSH);
  state_.brush = StockAs<Brush>(WHITE_BRUSH);
  state_.pen_handle = StockObject(BLACK_PEN);
  state_.pen = StockAs<Pen>(BLACK_PEN);
  state_.font_handle = StockObject(SYSTEM_FONT);
  state_.font = GdiObjects::Find(state_.font_handle);
}

// Clearing the bitmap slot makes Current(OBJ_BITMAP) null, and memory_ = false makes Select refuse
// bitmaps, so the caller's surface cannot be replaced.
DeviceContext::DeviceContext(std::shared_ptr<Surface> target) : DeviceContext() {
  memory_ = false;
  state_.surface = std::move(target);
  state_.bitmap_handle = nullptr;
  state_.bitmap = nullptr;
}

// The cached context is the only cairo resource the DC owns.
DeviceContext::~DeviceContext() {
  if (cairo_ != nullptr) cairo_destroy(cairo_);
}

std::shared_ptr<DeviceContext> DeviceContext::From(HDC dc) {
  return GdiObjects::Get<DeviceContext>(dc);
}

std::shared_ptr<DeviceContext> DeviceContext::Checked(HDC dc) {
  auto context = From(dc);
  if (!context) SetLastError(ERROR_INVALID_HANDLE);
  return context;
}

// Only sets a flag; the rebuild waits until Cairo() is next called.
void DeviceContext::Invalidate() { cairo_stale_ = true; }

// Works in three stages: drop the cache if the target changed, create a context when none exists
// (marking it stale), then apply the clip and the translation again while it is stale. If creation
// fails, the broken context is destroyed and null is returned.
cairo_t* DeviceContext::Cairo() {
  Surface* surface = state_.surface.get();
  if (surface == nullptr) return nullptr;
  // Selecting another bitmap replaces the surface, so a context aimed at the old pixels must not
  // be reused.
  if (cairo_ != nullptr && cairo_get_target(cairo_) != surface->cairo()) {
    cairo_destroy(cairo_);
    cairo_ = nullptr;
  }
  if (cairo_ == nullptr) {
    cairo_ = cairo_create(surface->cairo());
    if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cairo_);
      cairo_ = nullptr;
      return nullptr;
    }
    cairo_stale_ = true;
  }
  if (cairo_stale_) {
    // Clearing first matters: cairo_clip intersects, so an old clip would otherwise narrow the new
    // one.
    cairo_reset_clip(cairo_);
    cairo_identity_matrix(cairo_);
    if (state_.clip) {
      const Region visible = Visible();
      const int n = visible.RectCount();
      for (int i = 0; i < n; ++i) {
        const RECT r = visible.RectAt(i);
        cairo_rectangle(cairo_, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      // With no visible rectangles, a zero-size rectangle gives an empty clip, so nothing is drawn
      // instead of everything.
      if (n == 0) cairo_rectangle(cairo_, 0, 0, 0, 0);
      cairo_clip(cairo_);
    }
    // Translating after clipping keeps the clip in device pixels. With viewport (10,0) and window
    // (4,0), logical x=0 is drawn at device x=6.
    cairo_translate(cairo_, OffsetX(), OffsetY());
    cairo_stale_ = false;
  }
  return cairo_;
}

// Flushes the surface so that cairo's pending drawing reaches memory before the pixels are read or
// handed out.
void DeviceContext::Touched() {
  if (state_.surface) cairo_surface_flush(state_.surface->cairo());
}

// Returns the previous handle of the same kind. Brushes, pens and fonts need no Invalidate because
// the cached cairo context carries only the clip and the translation.
HGDIOBJ DeviceContext::Select(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> object = GdiObjects::Find(handle);
  if (!object) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (object->Type()) {
    case OBJ_BITMAP: {
      if (!memory_) return nullptr;
      auto bitmap = std::static_pointer_cast<BitmapObject>(object);
      previous = state_.bitmap_handle;
      state_.bitmap_handle = handle;
      state_.bitmap = bitmap;
      state_.surface = bitmap->surface();
      // The clip stays; Visible() bounds it by the new bitmap.
      Invalidate();
      break;
    }
    case OBJ_BRUSH:
      previous = state_.brush_handle;
      state_.brush_handle = handle;
      state_.brush = std::static_pointer_cast<Brush>(object);
      break;
    case OBJ_PEN:
    case OBJ_EXTPEN:
      previous = state_.pen_handle;
      state_.pen_handle = handle;
      state_.pen = std::static_pointer_cast<Pen>(object);
      break;
    case OBJ_FONT:
      previous = state_.font_handle;
      state_.font_handle = handle;
      state_.font = std::move(object);
      break;
    default:
      return nullptr;
  }
  return previous;
}

HGDIOBJ DeviceContext::Current(UINT type) const {
  switch (type) {
    case OBJ_BITMAP:
      return state_.bitmap_handle;
    case OBJ_BRUSH:
      return state_.brush_handle;
    case OBJ_PEN:
    case OBJ_EXTPEN:
      return state_.pen_handle;
    case OBJ_FONT:
      return state_.font_handle;
    default:
      return nullptr;
  }
}

// Gives black (0) without a brush; a brush that follows the DC takes dc_brush instead of its own
// colour.
COLORREF DeviceContext::BrushColor() const {
  if (!state_.brush) return 0;
  return state_.brush->follows_dc() ? state_.dc_brush : state_.brush->color();
}

COLORREF DeviceContext::PenColor() const {
  if (!state_.pen) return 0;
  return state_.pen->follows_dc() ? state_.dc_pen : state_.pen->color();
}

// Returns the old colour and stores only the RGB bytes.
COLORREF DeviceContext::SetTextColor(COLORREF c) {
  return std::exchange(state_.text_color, c & 0xFFFFFF);
}

COLORREF DeviceContext::SetBkColor(COLORREF c) { return std::exchange(state_.bk_color, c & 0xFFFFFF); }

// Any value other than TRANSPARENT or OPAQUE returns 0 and keeps the current mode.
int DeviceContext::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(state_.bk_mode, mode);
}

int DeviceContext::SetStretchMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(state_.stretch_mode, mode);
}

COLORREF DeviceContext::SetDcBrushColor(COLORREF c) {
  return std::exchange(state_.dc_brush, c & 0xFFFFFF);
}

COLORREF DeviceContext::SetDcPenColor(COLORREF c) { return std::exchange(state_.dc_pen, c & 0xFFFFFF); }

// The origins live in the cairo translation, so the context is marked stale.
void DeviceContext::SetViewportOrg(POINT p) {
  state_.viewport = p;
  Invalidate();
}

void DeviceContext::SetWindowOrg(POINT p) {
  state_.window = p;
  Invalidate();
}

// With an offset of (6,0), logical left 5 becomes device left 11.
RECT DeviceContext::ToDevice(const RECT& logical) const {
  return RECT{logical.left + OffsetX(), logical.top + OffsetY(), logical.right + OffsetX(),
              logical.bottom + OffsetY()};
}

void DeviceContext::SetClip(std::optional<Region> clip) {
  state_.clip = std::move(clip);
  Invalidate();
}

// A surface of 100x50 clipped to (80,40)-(200,90) gives (80,40)-(100,50); without a surface the
// region is empty.
Region DeviceContext::Visible() const {
  if (!state_.surface) return Region();
  Region visible(RECT{0, 0, state_.surface->width(), state_.surface->height()});
  if (state_.clip) visible.Combine(*state_.clip, RGN_AND);
  return visible;
}

bool DeviceContext::ClipIsEmpty() const { return Visible().empty(); }

// Copies the whole state, selected objects included; the result is the depth, so the first save
// returns 1.
int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

// A positive level is absolute and a negative one counts back from the top: at depth 3, -1 gives 3
// and -3 gives 1. Level 0 or a level out of range fails with nothing changed. The target entry and
// every entry above it are popped.
bool DeviceContext::Restore(int level) {
  const int depth = static_cast<int>(saved_.size());
  const int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return false;
  state_ = std::move(saved_[target - 1]);
  saved_.resize(target - 1);
  Invalidate();
  return true;
}

}  // namespace port::gdi
