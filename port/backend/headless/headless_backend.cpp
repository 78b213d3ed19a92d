/*
 * Keeps every window's surface, the screens, the cursor, the clipboard and a queue of injected
 * input in memory behind one mutex, so the program and a test harness on another thread can both
 * call in. Present copies a window's pixels into its Surface and keeps the caret XOR-inverted in
 * place there. Composite later paints the screens, then every shown surface from the bottom of
 * order_ to its top. Input enters through Inject, which queues the event and bumps an eventfd, and
 * leaves through Pump on the program's thread. Resize is the one place a surface buffer changes
 * size, and it expects mu_ to be held already.
 */
#include "port/backend/headless/headless_backend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace port::backend {

HeadlessBackend::HeadlessBackend() {
  // Non-blocking, so a read in Pump never stalls the program's thread; the counter only makes the
  // fd readable, and the events themselves sit in pending_.
  event_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  Screen primary;
  // The work area leaves 40 rows free at the bottom, as a task bar would; these defaults stand
  // until SetScreens replaces the list.
  primary.bounds = RECT{0, 0, 1920, 1080};
  primary.work = RECT{0, 0, 1920, 1040};
  primary.primary = true;
  // LATTICE_HEADLESS_DPI plays the desktop's scale setting (96 = 100 %, 144 = 150 %, ...).
  if (const char* dpi = std::getenv("LATTICE_HEADLESS_DPI"); dpi != nullptr && *dpi != '\0') {
    // A zero result from AcceptableDpi leaves the Screen's default dpi in place.
    if (const UINT value = AcceptableDpi(std::strtod(dpi, nullptr))) primary.dpi = value;
  }
  screens_.push_back(primary);
}

HeadlessBackend::~HeadlessBackend() {
  if (event_fd_ >= 0) close(event_fd_);
}

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

std::vector<Screen> HeadlessBackend::Screens() {
  std::lock_guard lock(mu_);
  // Returned by value, so the caller's copy stays valid after the lock is released.
  return screens_;
}

void HeadlessBackend::SetScreens(std::vector<Screen> screens) {
  std::lock_guard lock(mu_);
  // An empty list is ignored, so screens_ always keeps at least one entry, which Composite's use
  // of front() depends on.
  if (!screens.empty()) screens_ = std::move(screens);
}

void HeadlessBackend::Resize(Surface& s, const RECT& rect) {
  // A negative size clamps to 0 and a huge one to kMaxSurfaceSide, which bounds the buffer at
  // kMaxSurfaceSide squared pixels.
  int w = std::clamp<LONG>(rect.right - rect.left, 0, kMaxSurfaceSide);
  int h = std::clamp<LONG>(rect.bottom - rect.top, 0, kMaxSurfaceSide);
  // At the same size the pixels are kept as they are, and only the placement below changes.
  if (w != s.width || h != s.height) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h, 0);
    // Keeps the overlapping top-left part: resizing 100x50 to 80x60 copies 50 rows of 80 pixels
    // and leaves rows 50 to 59 zeroed. The reads use the old width, so width and height are
    // updated only after the swap.
    for (int y = 0; y < std::min(h, s.height); ++y) {
      std::copy_n(s.pixels.begin() + static_cast<long>(y) * s.width, std::min(w, s.width),
                  p.begin() + static_cast<long>(y) * w);
    }
    s.pixels.swap(p);
    s.width = w;
    s.height = h;
    // What was cut off is gone; the caret's inverted pixels are only those still there.
    s.caret.right = std::min<LONG>(s.caret.right, w);
    s.caret.bottom = std::min<LONG>(s.caret.bottom, h);
    // A caret clipped to nothing is dropped, so SetCaret later does not flip pixels that were
    // never inverted.
    if (s.caret.right <= s.caret.left || s.caret.bottom <= s.caret.top) s.caret = RECT{};
  }
  s.rect = rect;
}

bool HeadlessBackend::CreateSurface(HWND window, const SurfaceInfo& info) {
  std::lock_guard lock(mu_);
  // operator[] makes the entry if it is missing, and the window is inserted at the front of
  // order_, which is the top.
  Surface& s = surfaces_[window];
  s.info = info;
  // The kept copy never points at the caller's title text, since this backend draws no title.
  s.info.title = L"";
  Resize(s, info.rect);
  order_.insert(order_.begin(), window);
  return true;
}

void HeadlessBackend::DestroySurface(HWND window) {
  std::lock_guard lock(mu_);
  surfaces_.erase(window);
  std::erase(order_, window);
  // Destroying the active window leaves no window active, as hiding it does in ShowSurface.
  if (active_ == window) active_ = nullptr;
}

void HeadlessBackend::UpdateSurface(HWND window, const SurfaceInfo& info) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  it->second.info = info;
  it->second.info.title = L"";
  Resize(it->second, info.rect);
}

void HeadlessBackend::MoveSurface(HWND window, const RECT& rect) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it != surfaces_.end()) Resize(it->second, rect);
}

void HeadlessBackend::ShowSurface(HWND window, bool show, bool activate) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  it->second.visible = show;
  // Showing without activate leaves the active window as it was.
  if (show && activate) active_ = window;
  if (!show && active_ == window) active_ = nullptr;
}

void HeadlessBackend::SetMinimized(HWND window, bool minimized) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it != surfaces_.end()) it->second.minimized = minimized;
}

void HeadlessBackend::Restack(HWND window, HWND above) {
  std::lock_guard lock(mu_);
  if (!surfaces_.count(window)) return;
  std::erase(order_, window);
  // With no above window, or one that is not in order_, the window goes to the very top. Otherwise
  // it lands right after above, which in the top-first order_ is directly beneath it. Example:
  // order_ A,B,C and Restack(C, A) gives A,C,B.
  auto pos = order_.begin();
  if (above) {
    auto it = std::find(order_.begin(), order_.end(), above);
    if (it != order_.end()) pos = it + 1;
  }
  order_.insert(pos, window);
}

void HeadlessBackend::Activate(HWND window) {
  std::lock_guard lock(mu_);
  active_ = window;
}

void HeadlessBackend::Present(HWND window, const RECT& rect, const gdi::PixelView& view,
                              BYTE alpha) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it == surfaces_.end() || !view.pixels) return;
  Surface& s = it->second;
  // A view of another size resizes the surface about its current top-left corner, so the copy
  // below always fits.
  if (view.width != s.width || view.height != s.height) {
    Resize(s, RECT{s.rect.left, s.rect.top, s.rect.left + view.width, s.rect.top + view.height});
  }
  s.alpha = alpha;
  // Clips the damaged rectangle to the surface, so rows and columns outside it are never touched.
  RECT r{std::max<LONG>(0, rect.left), std::max<LONG>(0, rect.top),
         std::min<LONG>(s.width, rect.right), std::min<LONG>(s.height, rect.bottom)};
  for (LONG y = r.top; y < r.bottom; ++y) {
    // stride counts bytes, so each row is located through a byte pointer before it is read as
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(view.pixels) + static_cast<ptrdiff_t>(y) * view.stride);
    std::copy(row + r.left, row + r.right, s.pixels.begin() + static_cast<long>(y) * s.width + r.left);
  }
  Invert(s, s.caret, r);  // fresh pixels under the caret are shown inverted like the rest of it
  ++presents_;
}

void HeadlessBackend::Invert(Surface& s, RECT r, const RECT& clip) {
  // Clamping to clip and to the surface turns an empty or outside rectangle into a no-op. XOR with
  // 0x00FFFFFF flips the three colour bytes and keeps alpha, so inverting twice restores the
  // pixels exactly.
  r.left = std::max({r.left, clip.left, LONG{0}});
  r.top = std::max({r.top, clip.top, LONG{0}});
  r.right = std::min({r.right, clip.right, static_cast<LONG>(s.width)});
  r.bottom = std::min({r.bottom, clip.bottom, static_cast<LONG>(s.height)});
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) s.pixels[static_cast<size_t>(y) * s.width + x] ^= 0x00FFFFFFu;
  }
}

void HeadlessBackend::SetCaret(HWND window, const RECT& rect) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  Surface& s = it->second;
  const RECT all{0, 0, s.width, s.height};
  // Inverting the old caret a second time restores those pixels before the new one is inverted; a
  // degenerate rect becomes RECT{}, which inverts nothing.
  Invert(s, s.caret, all);  // back to the presented pixels
  s.caret = rect.right > rect.left && rect.bottom > rect.top ? rect : RECT{};
  Invert(s, s.caret, all);
  ++caret_changes_;
}

RECT HeadlessBackend::CaretRect(HWND window) const {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? RECT{} : it->second.caret;
}

int HeadlessBackend::CaretChanges() const {
  std::lock_guard lock(mu_);
  return caret_changes_;
}

void HeadlessBackend::SetShape(HWND window, const std::vector<RECT>& rects) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  if (it != surfaces_.end()) it->second.shape = rects;
}

void HeadlessBackend::SetCursor(HWND, int cursor_id) {
  std::lock_guard lock(mu_);
  cursor_id_ = cursor_id;
}

POINT HeadlessBackend::CursorPos() {
  std::lock_guard lock(mu_);
  return cursor_;
}

void HeadlessBackend::SetCursorPos(POINT pt) {
  Event e;
  e.type = EventType::kMouseMove;
  e.pt = pt;
  {
    std::lock_guard lock(mu_);
    // The lock is released before Inject, which takes mu_ itself, because std::mutex is not
    // recursive.
    cursor_ = pt;
  }
  Inject(e);
}

void HeadlessBackend::OfferClipboardText(const std::wstring* text) {
  std::lock_guard lock(mu_);
  // Null withdraws the text, and ReadClipboardText then returns false.
  clipboard_ = text ? std::optional<std::wstring>(*text) : std::nullopt;
}

bool HeadlessBackend::ReadClipboardText(std::wstring* text) {
  std::lock_guard lock(mu_);
  if (!clipboard_) return false;
  *text = *clipboard_;
  return true;
}

void HeadlessBackend::Inject(const Event& event) {
  std::lock_guard lock(mu_);
  // Pointer events move the reported cursor when they are injected, before the program has pumped
  // them.
  if (event.type == EventType::kMouseMove || event.type == EventType::kButtonDown ||
      event.type == EventType::kButtonUp || event.type == EventType::kWheel) {
    cursor_ = event.pt;
  }
  pending_.push_back(event);
  uint64_t one = 1;
  // Each event adds 1 to the eventfd counter; the counter only has to be non-zero for the fd to be
  // readable.
  ssize_t n = write(event_fd_, &one, sizeof one);
  (void)n;
}

int HeadlessBackend::Pump(EventSink& sink) {
  std::deque<Event> events;
  {
    std::lock_guard lock(mu_);
    if (pending_.empty()) return 0;
    // The whole queue is taken at once, and one read resets the counter to zero. Both happen under
    // mu_, so an Inject cannot slip in between them and leave a queued event with a zero counter.
    events.swap(pending_);
    uint64_t v;
    ssize_t n = read(event_fd_, &v, sizeof v);
    (void)n;
  }
  // Events are delivered outside the lock so the sink can call back into this backend without
  // deadlock; anything injected meanwhile waits for the next Pump.
  for (const Event& e : events) sink.OnEvent(e);
  return static_cast<int>(events.size());
}

namespace {

bool InShape(const std::vector<RECT>& shape, int x, int y) {
  // With no shape the whole rectangle shows. Otherwise a pixel shows when any rect contains it,
  // with right and bottom edges excluded.
  if (shape.empty()) return true;
  for (const RECT& r : shape) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// Premultiplied source over an opaque destination, both BGRA.
uint32_t Over(uint32_t src, uint32_t dst, unsigned constant) {
  // constant scales the source's coverage and channels, rounding to nearest. Example: opaque white
  // over black at constant 128 gives a = 128 and each channel 128 + 0 = 128. The result is always
  // opaque, with each channel capped at 255.
  unsigned a = ((src >> 24) * constant + 127) / 255;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned s = (((src >> shift) & 0xFF) * constant + 127) / 255;
    unsigned d = (dst >> shift) & 0xFF;
    unsigned v = s + (d * (255 - a) + 127) / 255;
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

}  // namespace

std::vector<uint32_t> HeadlessBackend::Composite(RECT* bounds) {
  std::lock_guard lock(mu_);
  // Builds the union of all screen bounds. Pixels outside every screen stay opaque black, and each
  // screen's area is then filled with kDesktopColor.
  RECT all = screens_.front().bounds;
  for (const Screen& s : screens_) {
    all.left = std::min(all.left, s.bounds.left);
    all.top = std::min(all.top, s.bounds.top);
    all.right = std::max(all.right, s.bounds.right);
    all.bottom = std::max(all.bottom, s.bounds.bottom);
  }
  int w = all.right - all.left;
  int h = all.bottom - all.top;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xFF000000u);
  for (const Screen& s : screens_) {
    for (LONG y = s.bounds.top; y < s.bounds.bottom; ++y) {
      std::fill_n(out.begin() + (y - all.top) * w + (s.bounds.left - all.left),
                  s.bounds.right - s.bounds.left, kDesktopColor);
    }
  }
  // Walking the top-first order_ in reverse paints the bottom window first, so higher windows
  // overwrite it.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const Surface& s = surfaces_.at(*it);
    if (!s.visible || s.minimized) continue;
    for (int y = 0; y < s.height; ++y) {
      // Surface pixels are placed at rect.left and rect.top relative to the union's origin. Pixels
      // that fall off the image, or outside the shape tested in window coordinates, are skipped.
      int sy = s.rect.top + y - all.top;
      if (sy < 0 || sy >= h) continue;
      for (int x = 0; x < s.width; ++x) {
        int sx = s.rect.left + x - all.left;
        if (sx < 0 || sx >= w || !InShape(s.shape, x, y)) continue;
        uint32_t src = s.pixels[static_cast<size_t>(y) * s.width + x];
        uint32_t& dst = out[static_cast<size_t>(sy) * w + sx];
        // Layered pixels are treated as premultiplied with their own alpha. Other pixels are
        // treated as opaque and are either copied at full alpha or faded by the constant alpha
        // through Over.
        if (s.info.layered) {
          dst = Over(src, dst, s.alpha);
        } else if (s.alpha == 255) {
          dst = src | 0xFF000000u;
        } else {
          dst = Over(src | 0xFF000000u, dst, s.alpha);
        }
      }
    }
  }
  // bounds tells the caller which desktop coordinates the image's top-left covers; these are
  // negative when a screen lies left of or above the origin.
  if (bounds) *bounds = all;
  return out;
}

bool HeadlessBackend::WindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width,
                                   int* height) {
  std::lock_guard lock(mu_);
  // The buffer is copied out under the lock, including any caret pixels currently inverted.
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return false;
  *pixels = it->second.pixels;
  *width = it->second.width;
  *height = it->second.height;
  return true;
}

bool HeadlessBackend::SurfaceVisible(HWND window) {
  std::lock_guard lock(mu_);
  auto it = surfaces_.find(window);
  // Minimized counts as not visible, matching what Composite skips.
  return it != surfaces_.end() && it->second.visible && !it->second.minimized;
}

int HeadlessBackend::Cursor() const {
  std::lock_guard lock(mu_);
  return cursor_id_;
}

HWND HeadlessBackend::ActiveSurface() const {
  std::lock_guard lock(mu_);
  return active_;
}

int HeadlessBackend::PresentCount() const {
  std::lock_guard lock(mu_);
  return presents_;
}

}  // namespace port::backend
