/*
 * Keeps the process-wide tables of windows and classes and the z-order of top-level windows, and
 * moves backend input to the message queues of those windows. Insert mints each handle from a
 * counter, and Find resolves it. The geometry helpers (WindowOrigin, ClientOrigin, TopLevelAt,
 * WindowAt) walk parent links and `top_levels`, and all of them expect `mu` held. Each top-level
 * window paints into a backing store that EnsureStore grows and StoreView exposes. PresentLocked
 * hands that store to the backend, and SyncSurfaceLocked and SyncStackLocked mirror style and
 * stacking. PumpBackend collects events under `backend_mu` alone. Route then takes `mu`, updates
 * key and cursor state, picks a target window and posts to its queue after releasing the lock.
 */
#include "port/user/window_manager.h"

#include <algorithm>
#include <cstdlib>

#include "port/backend/journal.h"
#include "port/kernel/name_case.h"

namespace port::user {

// Initialisation of the function-local static runs exactly once, even when several threads reach
// Get first.
WindowManager& WindowManager::Get() {
  // Never destroyed: windows may still be torn down by other static destructors at exit.
  static WindowManager* wm = new WindowManager();
  return *wm;
}

std::shared_ptr<Window> WindowManager::Find(HWND hwnd) const {
  // A null handle returns before the map lookup, so callers can pass an absent parent or owner
  // straight in, as WindowOrigin and Root do.
  if (!hwnd) return nullptr;
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<Window> WindowManager::FindOrFail(HWND hwnd) const {
  auto w = Find(hwnd);
  // Only a failed lookup touches the last error; a successful one leaves it as it was.
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

HWND WindowManager::Insert(std::shared_ptr<Window> window) {
  // Handles start at 0x10020 and step by 4, so the first three windows get 0x10020, 0x10024 and
  // 0x10028. Erase never rewinds the counter, so an erased handle is not handed out again.
  HWND h = reinterpret_cast<HWND>(next_handle_);
  next_handle_ += 4;
  window->hwnd = h;
  windows_[h] = std::move(window);
  return h;
}

void WindowManager::Erase(HWND hwnd) { windows_.erase(hwnd); }

std::shared_ptr<WindowClass> WindowManager::FindClass(LPCWSTR name) const {
  if (!name) return nullptr;
  // An atom passed in place of a pointer (IS_INTRESOURCE) is matched against each class's atom.
  // Any other value is treated as a string and compared without regard to case. The first match in
  // `classes` wins.
  if (IS_INTRESOURCE(name)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (const auto& c : classes) {
      if (c->atom == atom) return c;
    }
    return nullptr;
  }
  const std::wstring_view wanted(name);
  for (const auto& c : classes) {
    if (SameNameIgnoringCase(c->name, wanted)) return c;
  }
  return nullptr;
}

POINT WindowManager::WindowOrigin(const Window& w) const {
  // A window's rect is relative to its parent's client area, so the parent's ClientOrigin is
  // added, which recurses up the chain. Example: a top-level window at (100,50) with client inset
  // (8,30) has its client at (108,80), so a child whose rect starts at (10,20) has its origin at
  // (118,100).
  POINT p{w.rect.left, w.rect.top};
  if (auto parent = Find(w.parent)) {
    POINT o = ClientOrigin(*parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT WindowManager::ClientOrigin(const Window& w) const {
  POINT p = WindowOrigin(w);
  // `client` holds the client area as offsets within the window rect, so its left/top are the
  // frame insets.
  p.x += w.client.left;
  p.y += w.client.top;
  return p;
}

HWND WindowManager::Root(HWND hwnd) const {
  auto w = Find(hwnd);
  // A parent missing from the table ends the climb at the last window found rather than failing.
  // Null comes back only when `hwnd` itself is unknown.
  while (w && w->parent) {
    auto p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

bool WindowManager::IsVisibleChain(const Window& w) const {
  const Window* cur = &w;
  // Every ancestor found must carry WS_VISIBLE; the walk stops quietly at the first parent not in
  // the table.
  while (cur) {
    if (!(cur->style & WS_VISIBLE)) return false;
    auto p = Find(cur->parent);
    cur = p.get();
  }
  return true;
}

namespace {

bool Inside(const RECT& r, POINT p) {
  // The rectangle is half-open: a rect from left 0 to right 100 contains x values 0 to 99.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool InShape(const Window& w, POINT window_pt) {
  // Shape rectangles are in window-relative coordinates; an empty shape means the whole window
  // rect counts.
  if (w.shape.empty()) return true;
  for (const RECT& r : w.shape) {
    if (Inside(r, window_pt)) return true;
  }
  return false;
}

}  // namespace

HWND WindowManager::TopLevelAt(POINT pt, bool skip_transparent) const {
  // `top_levels` is ordered top first, so the first window that passes every test is the one in
  // front. With `skip_transparent`, only windows that have both WS_EX_TRANSPARENT and
  // WS_EX_LAYERED are passed over.
  for (HWND h : top_levels) {
    auto w = Find(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
    if (skip_transparent && (w->ex_style & WS_EX_TRANSPARENT) && (w->ex_style & WS_EX_LAYERED)) {
      continue;
    }
    if (!Inside(w->rect, pt)) continue;
    if (!InShape(*w, POINT{pt.x - w->rect.left, pt.y - w->rect.top})) continue;
    return h;
  }
  return nullptr;
}

HWND WindowManager::WindowAt(POINT pt, bool skip_transparent) const {
  HWND top = TopLevelAt(pt, skip_transparent);
  auto w = Find(top);
  // At each level the point is made relative to the current window's client area. The first
  // visible child in `children` order whose rect and shape contain it is entered. The walk ends at
  // a window with no such child.
  while (w) {
    POINT o = ClientOrigin(*w);
    POINT local{pt.x - o.x, pt.y - o.y};
    std::shared_ptr<Window> next;
    for (HWND c : w->children) {
      auto cw = Find(c);
      if (cw && (cw->style & WS_VISIBLE) && Inside(cw->rect, local) &&
          InShape(*cw, POINT{local.x - cw->rect.left, local.y - cw->rect.top})) {
        next = cw;
        break;
      }
    }
    if (!next) return w->hwnd;
    w = next;
  }
  return nullptr;
}

std::vector<HWND> WindowManager::TopLevelsCopy() {
  // The copy is made under `mu`, so the caller can walk it after the lock is gone.
  std::lock_guard lock(mu);
  return top_levels;
}

void WindowManager::RemoveFromZOrder(HWND hwnd) { std::erase(top_levels, hwnd); }

void WindowManager::PlaceTopLevel(HWND hwnd, HWND after) {
  // Removing the window first prevents duplicates and keeps the window's own old slot out of the
  // position arithmetic below.
  RemoveFromZOrder(hwnd);
  auto w = Find(hwnd);
  bool topmost = w && (w->ex_style & WS_EX_TOPMOST);
  auto is_topmost = [&](HWND h) {
    auto x = Find(h);
    return x && (x->ex_style & WS_EX_TOPMOST);
  };
  size_t pos;
  // HWND_BOTTOM goes to the end. A real handle goes just after that window, or to the top if it is
  // not listed. Null (HWND_TOP), HWND_TOPMOST and HWND_NOTOPMOST go to the top.
  if (after == HWND_BOTTOM) {
    pos = top_levels.size();
  } else if (after && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(top_levels.begin(), top_levels.end(), after);
    pos = it == top_levels.end() ? 0 : static_cast<size_t>(it - top_levels.begin()) + 1;
  } else {
    pos = 0;
  }
  // Keep topmost windows above the others.
  if (topmost) {
    // Topmost windows form a prefix of the list. Example: with [T1,T2,A,B], a plain window asked
    // for the top gets pos max(0,2)=2, landing below T2. A topmost window asked to follow B gets
    // min(4,2)=2.
    size_t end = 0;
    while (end < top_levels.size() && is_topmost(top_levels[end])) ++end;
    pos = std::min(pos, end);
  } else {
    size_t first = 0;
    while (first < top_levels.size() && is_topmost(top_levels[first])) ++first;
    pos = std::max(pos, first);
  }
  top_levels.insert(top_levels.begin() + static_cast<long>(pos), hwnd);
  // A window raised to the top brings the windows it owns along, just above it. An explicit
  // placement (e.g. a shadow put right behind its owner) is left as asked.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    // Only owned windows in the same band as `hwnd` are collected, so the band invariant survives
    // the move. Each is reinserted directly above `hwnd`. Because the list is processed from its
    // end, the first one collected ends up adjacent to `hwnd`.
    std::vector<HWND> owned;
    for (HWND h : top_levels) {
      auto x = Find(h);
      if (x && x->owner == hwnd && is_topmost(h) == topmost) owned.push_back(h);
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
      std::erase(top_levels, *it);
      auto at = std::find(top_levels.begin(), top_levels.end(), hwnd);
      top_levels.insert(at, *it);
    }
  }
}

void WindowManager::EnsureStore(Window& top) {
  // Both sides are clamped to [0, kMaxSurfaceSide]. Capacity only ever grows, while width and
  // height always take the new size, even when shrinking.
  int w = std::clamp<LONG>(top.rect.right - top.rect.left, 0, backend::kMaxSurfaceSide);
  int h = std::clamp<LONG>(top.rect.bottom - top.rect.top, 0, backend::kMaxSurfaceSide);
  BackingStore& s = top.store;
  if (!s.pixels || w > s.capacity_width || h > s.capacity_height) {
    int cw = std::max(w, s.capacity_width);
    // The new capacity also covers every screen's right/bottom extent. Example: one 1920x1080
    // screen at the origin and an 800x600 window give a capacity of 1920x1080 with width 800 and
    // height 600, so later resizes within the screen reuse the buffer.
    int ch = std::max(h, s.capacity_height);
    {
      std::lock_guard lock(backend_mu);
      for (const auto& scr : Backend().Screens()) {
        cw = std::max<int>(cw, scr.bounds.right - std::min<LONG>(0, scr.bounds.left));
        ch = std::max<int>(ch, scr.bounds.bottom - std::min<LONG>(0, scr.bounds.top));
      }
    }
    // A 1x1 minimum keeps the allocation from ever being zero-sized.
    cw = std::max(cw, 1);
    ch = std::max(ch, 1);
    // NOTE: growing beyond the screen moves the pixels; a DC kept from GetDC then draws into
    // memory that no longer shows. Windows larger than the screen do not occur here.
    auto* p = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(cw) * ch, 4));
    // On allocation failure the old buffer and the old width and height remain.
    if (!p) return;
    if (s.pixels) {
      // Old rows are read at the old capacity stride and written at the new one. calloc zeroes
      // every pixel that is not copied.
      for (int y = 0; y < s.height && y < ch; ++y) {
        std::copy_n(s.pixels.get() + static_cast<size_t>(y) * s.capacity_width,
                    std::min(s.width, cw), p + static_cast<size_t>(y) * cw);
      }
    }
    s.pixels.reset(p);
    s.capacity_width = cw;
    s.capacity_height = ch;
  }
  s.width = w;
  s.height = h;
}

gdi::PixelView WindowManager::StoreView(Window& top) const {
  gdi::PixelView v;
  v.pixels = top.store.pixels.get();
  v.width = top.store.width;
  v.height = top.store.height;
  // Rows are spaced by capacity, not width, so the stride in bytes is capacity_width times 4 bytes
  // per pixel.
  v.stride = top.store.capacity_width * 4;
  return v;
}

void WindowManager::PresentLocked(Window& top, const RECT& r) {
  if (!top.has_surface || !top.store.pixels) return;
  // The requested rectangle is in window coordinates and is clipped to the store's current size.
  // An empty result presents nothing.
  RECT c{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top),
         std::min<LONG>(top.store.width, r.right), std::min<LONG>(top.store.height, r.bottom)};
  if (c.right <= c.left || c.bottom <= c.top) return;
  {
    std::lock_guard lock(backend_mu);
    Backend().Present(top.hwnd, c, StoreView(top), top.alpha);
  }
  // The first frame a user can see of each window: start-up is measured to this line.
  if (!top.presented && (top.style & WS_VISIBLE)) {
    top.presented = true;
    backend::WriteJournal("FirstPresent", {top.cls ? top.cls->name : std::wstring(), top.text});
  }
}

backend::SurfaceInfo WindowManager::SurfaceInfoOf(const Window& top) const {
  backend::SurfaceInfo info;
  info.rect = top.rect;
  info.owner = top.owner;
  info.tool = top.ex_style & WS_EX_TOOLWINDOW;
  info.topmost = top.ex_style & WS_EX_TOPMOST;
  // Per-pixel alpha applies only to content from UpdateLayeredWindow; painted pixels are opaque.
  info.layered = (top.ex_style & WS_EX_LAYERED) && top.layered_content;
  info.transparent = top.ex_style & WS_EX_TRANSPARENT;
  info.no_activate = top.ex_style & WS_EX_NOACTIVATE;
  // WS_CAPTION is two bits, and both must be set to count as captioned.
  info.captioned = (top.style & WS_CAPTION) == WS_CAPTION;
  // `title` points into the window's own string; it is not a copy.
  info.title = top.text.c_str();
  return info;
}

void WindowManager::SyncSurfaceLocked(Window& top) {
  if (!top.has_surface) return;
  std::lock_guard lock(backend_mu);
  Backend().UpdateSurface(top.hwnd, SurfaceInfoOf(top));
}

void WindowManager::SyncStackLocked() {
  std::lock_guard lock(backend_mu);
  HWND above = nullptr;
  // Walking top down, each surfaced window is restacked below the previous one, and the first goes
  // under null. Windows without a surface are skipped, so the next one is placed relative to the
  // last surfaced window.
  for (HWND h : top_levels) {
    auto w = Find(h);
    if (!w || !w->has_surface) continue;
    Backend().Restack(h, above);
    above = h;
  }
}

backend::Backend& WindowManager::Backend() { return backend::Current(); }

bool WindowManager::PumpBackend() {
  // Events are buffered because Route takes `mu`. Routing them inside Pump would take `mu` while
  // holding `backend_mu`, reversing the lock order.
  struct Collect : backend::EventSink {
    std::vector<backend::Event> events;
    void OnEvent(const backend::Event& e) override { events.push_back(e); }
  } collect;
  {
    std::lock_guard lock(backend_mu);
    Backend().Pump(collect);
  }
  for (const auto& e : collect.events) Route(e);
  return !collect.events.empty();
}

namespace {

UINT ButtonVk(backend::MouseButton b) {
  switch (b) {
    case backend::MouseButton::kLeft: return VK_LBUTTON;
    case backend::MouseButton::kRight: return VK_RBUTTON;
    case backend::MouseButton::kMiddle: return VK_MBUTTON;
    case backend::MouseButton::kX1: return VK_XBUTTON1;
    case backend::MouseButton::kX2: return VK_XBUTTON2;
    // Unknown buttons map to 0, which SetKey ignores.
    default: return 0;
  }
}

void SetKey(std::array<std::atomic<BYTE>, 256>& keys, UINT vk, bool down) {
  if (vk == 0 || vk > 255) return;
  BYTE old = keys[vk].load();
  // Bit 0x80 means the key is down, and bit 1 is the toggle. The toggle flips only on an
  // up-to-down transition, so repeated downs leave it alone. Example: 0x00 goes to 0x81 on a
  // press, stays 0x81 on a repeat, becomes 0x01 on release, and becomes 0x80 on the next press.
  BYTE v = down ? static_cast<BYTE>(0x80 | (old & 1)) : static_cast<BYTE>(old & 1);
  if (down && !(old & 0x80)) v ^= 1;  // toggle state flips on each press
  keys[vk].store(v);
}

// The generic modifier codes follow their left/right variants.
void SetKeyWithGeneric(std::array<std::atomic<BYTE>, 256>& keys, UINT vk, bool down) {
  SetKey(keys, vk, down);
  auto generic = [&](UINT g, UINT l, UINT r) {
    if (vk == l || vk == r || vk == g) {
      // This runs after the variant's own SetKey, so it sees the new state. Example: with both
      // shifts down, releasing left shift leaves VK_SHIFT down because right shift still has 0x80.
      bool any = (keys[l].load() & 0x80) || (keys[r].load() & 0x80) || (vk == g && down);
      if (vk == g) {
        SetKey(keys, g, down);
      } else {
        SetKey(keys, g, any);
      }
    }
  };
  generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  generic(VK_MENU, VK_LMENU, VK_RMENU);
}

}  // namespace

void ApplyKeyState(std::array<std::atomic<BYTE>, 256>& keys, const backend::Event& e) {
  using backend::EventType;
  // Only button and key events change key state; motion, wheel and window events leave it
  // untouched.
  if (e.type == EventType::kButtonDown || e.type == EventType::kButtonUp) {
    SetKey(keys, ButtonVk(e.button), e.type == EventType::kButtonDown);
  } else if (e.type == EventType::kKeyDown || e.type == EventType::kKeyUp) {
    SetKeyWithGeneric(keys, e.vk, e.type == EventType::kKeyDown);
  }
}

void WindowManager::Route(const backend::Event& e) {
  using backend::EventType;
  // Async state is updated for every event, even one that reaches no window below.
  ApplyKeyState(async_keys, e);
  std::shared_ptr<MessageQueue> queue;
  RawInput raw{e, nullptr};
  {
    std::lock_guard lock(mu);
    switch (e.type) {
      case EventType::kMouseMove:
      case EventType::kButtonDown:
      case EventType::kButtonUp:
      case EventType::kWheel:
      case EventType::kMouseLeave: {
        // A leave event carries no meaningful position, so the cursor stays where it was.
        if (e.type != EventType::kMouseLeave) {
          cursor_x.store(e.pt.x);
          cursor_y.store(e.pt.y);
        }
        HWND top = nullptr;
        // While a capture exists, every mouse event goes to the capture window's top-level. A
        // leave without capture skips the hit test and falls back to `last_mouse_top_`.
        if (capture) {
          top = Root(capture);
        } else if (e.type != EventType::kMouseLeave) {
          // A window named by the backend is preferred. Otherwise the hit test skips click-through
          // layered windows.
          top = e.window ? e.window : TopLevelAt(e.pt, true);
        }
        // Motion over no window still goes to the thread that saw the pointer last, so that it
        // can report the leave or continue a drag begun by a message not yet dispatched.
        if (!top) top = last_mouse_top_;
        auto w = Find(top);
        // An event whose target cannot be found, for example a destroyed window, is dropped.
        if (!w) return;
        raw.top = top;
        last_mouse_top_ = top;
        queue = w->queue;
        break;
      }
      case EventType::kKeyDown:
      case EventType::kKeyUp: {
        // Keys go to the foreground window's queue; without a foreground window they are dropped.
        auto w = Find(foreground.load());
        if (!w) return;
        raw.top = w->hwnd;
        queue = w->queue;
        break;
      }
      case EventType::kExpose: {
        auto w = Find(e.window);
        // An expose is repainted straight from the backing store, with no message to the owner
        // thread.
        if (w) PresentLocked(*w, e.rect);
        return;
      }
      case EventType::kFocusIn:
      case EventType::kFocusOut:
      case EventType::kMoved:
      case EventType::kCloseRequest: {
        auto w = Find(e.window);
        if (!w) return;
        raw.top = w->hwnd;
        queue = w->queue;
        break;
      }
    }
  }
  // Event types not listed in the switch leave `queue` null and post nothing. Posting happens
  // after `mu` is released.
  if (queue) queue->PostInput(raw);
}

}  // namespace port::user
