// Window creation and destruction, window data, properties, relations and texts.
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <functional>

#include "port/kernel/name_case.h"
#include "port/user/caret.h"
#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::Send;
using port::user::Window;
using port::user::WindowManager;

namespace {

// A fixed pseudo-handle for the desktop; the functions here map it to a null parent or test for it
// directly instead of looking it up.
HWND const kDesktop = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));

// Integer atoms become "#" plus their decimal value, so atom 42 is keyed "#42"; string names are
// kept as given.
std::wstring PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return name;
}

// The window's property under `key`, or the end of its list.
auto FindProp(Window& w, const std::wstring& key) {
  // Matching goes through port::SameNameIgnoringCase, and the first accepted entry is returned;
  // SetPropW relies on this to keep one entry per matching key.
  return std::find_if(w.props.begin(), w.props.end(), [&](const auto& prop) {
    return port::SameNameIgnoringCase(prop.first, key);
  });
}

// Children first (post-order) or parents first (pre-order) over a window tree.
void CollectTree(WindowManager& wm, HWND root, bool parents_first, std::vector<HWND>& out) {
  // Recurses through each children list in stored order, top of the z-order first, and skips
  // handles that are no longer found together with their subtrees. Example: root A with children B
  // and C gives A, B, C in pre-order and B, C, A in post-order.
  auto w = wm.Find(root);
  if (!w) return;
  if (parents_first) out.push_back(root);
  for (HWND c : w->children) CollectTree(wm, c, parents_first, out);
  if (!parents_first) out.push_back(root);
}

// The maximised width is the work area plus the left and right insets, and the height adds the
// bottom inset twice so that both top and bottom borders hang outside. Example: a 1920x1040 work
// area at (0,0) with insets of 8 gives a size of 1936x1056 at position (-8,-8).
void DefaultMinMax(const Window& w, MINMAXINFO* mmi) {
  RECT insets;
  port::user::FrameInsets(w.style, w.ex_style, &insets);
  HMONITOR mon = MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(mon, &mi);
  // The borders hang outside the work area; the caption stays inside.
  mmi->ptMaxSize.x = (mi.rcWork.right - mi.rcWork.left) + insets.left + insets.right;
  mmi->ptMaxSize.y = (mi.rcWork.bottom - mi.rcWork.top) + 2 * insets.bottom;
  // Relative to the monitor's top-left corner, as on Windows.
  mmi->ptMaxPosition.x = (mi.rcWork.left - mi.rcMonitor.left) - insets.left;
  mmi->ptMaxPosition.y = (mi.rcWork.top - mi.rcMonitor.top) - insets.bottom;
  // The tracking limits come straight from the system metrics, not from the monitor.
  mmi->ptMinTrackSize.x = GetSystemMetrics(SM_CXMINTRACK);
  mmi->ptMinTrackSize.y = GetSystemMetrics(SM_CYMINTRACK);
  mmi->ptMaxTrackSize.x = GetSystemMetrics(SM_CXMAXTRACK);
  mmi->ptMaxTrackSize.y = GetSystemMetrics(SM_CYMAXTRACK);
}

}  // namespace

namespace port::user {

// True only when the window's queue is the calling thread's queue, compared by identity.
bool IsWindowOnThisThread(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  return w && w->queue.get() == &MessageQueue::Current();
}

// Fills `mmi` with the defaults and lets the window change them.
void QueryMinMax(HWND hwnd, MINMAXINFO* mmi) {
  {
    auto& wm = WindowManager::Get();
    std::shared_ptr<Window> w;
    {
      std::lock_guard lock(wm.mu);
      // The lock is dropped before the defaults are filled in and before the message is sent,
      // because window procedures run without the manager's lock.
      w = wm.Find(hwnd);
    }
    if (!w) return;
    DefaultMinMax(*w, mmi);
  }
  // The window procedure receives the defaults already in mmi and may overwrite any field; nothing
  // is sent when the window was not found.
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
}

}  // namespace port::user

HWND WINAPI GetDesktopWindow() { return kDesktop; }

// Builds the Window under the lock and inserts it. Then, without the lock, it sends WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE in that order. A refusal destroys the window, and
// a window that has gone away makes the function return null.
HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style,
                            int x, int y, int cx, int cy, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  port::user::EnsureSystemClasses();
  auto& wm = WindowManager::Get();
  auto queue = MessageQueue::CurrentShared();
  auto w = std::make_shared<Window>();
  HWND hwnd;
  // HWND_MESSAGE gives a parentless window that gets no surface and starts no broadcast listener.
  bool message_only = parent == HWND_MESSAGE;
  if (message_only) parent = nullptr;
  if (parent == kDesktop) parent = nullptr;
  {
    std::lock_guard lock(wm.mu);
    auto cls = wm.FindClass(class_name);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // A child needs an existing parent: a null parent gives ERROR_TLW_WITH_WSCHILD and an unknown
    // one gives ERROR_INVALID_WINDOW_HANDLE. For children, the menu argument is the control id.
    if (style & WS_CHILD) {
      auto p = wm.Find(parent);
      if (!p) {
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
      if (parent && !wm.Find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      // The owner is stored as wm.Root(parent), the same value GetAncestor returns for GA_ROOT.
      w->owner = parent ? wm.Root(parent) : nullptr;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      // Overlapped windows always have a caption and clip their siblings.
      if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    w->cls = cls;
    w->proc = cls->proc;
    w->queue = queue;
    // The visible, minimised and maximised bits are withheld here and applied at the end through
    // ShowWindow, after the creation messages.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->ex_style = ex_style;
    w->instance = instance;
    // The cbWndExtra bytes start zeroed; GetWindowLongPtrW and SetWindowLongPtrW read and write
    // them by byte offset.
    w->extra.assign(static_cast<size_t>(cls->window_extra), 0);
  }

  // Default position and size of overlapped windows.
  bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  // Each default-positioned window steps 26 pixels right and down from the work area's corner,
  // wrapping after eight, so the ninth returns to offset 0. The y argument is replaced together
  // with x. A default size is three quarters of the work area, so 1920x1040 gives 1440x780.
  if (overlapped && (x == CW_USEDEFAULT || cx == CW_USEDEFAULT)) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (x == CW_USEDEFAULT) {
      static int cascade = 0;
      int step = 26 * (cascade++ % 8);
      x = work.left + step;
      y = work.top + step;
    }
    if (cx == CW_USEDEFAULT) {
      cx = (work.right - work.left) * 3 / 4;
      cy = (work.bottom - work.top) * 3 / 4;
    }
  } else {
    // Popups and children have no default placement: CW_USEDEFAULT sets both coordinates, or both
    // dimensions, to 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }
  // Negative sizes are clamped to zero so that the stored rectangles are never inverted.
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  w->rect = RECT{x, y, x + cx, y + cy};
  w->client = RECT{0, 0, cx, cy};
  w->normal_rect = w->rect;

  {
    std::lock_guard lock(wm.mu);
    hwnd = wm.Insert(w);
    if (w->parent) {
      auto p = wm.Find(w->parent);
      // A new child goes to the front of the parent's list, which is the top of its siblings'
      // z-order.
      p->children.insert(p->children.begin(), hwnd);
    } else {
      wm.PlaceTopLevel(hwnd, HWND_TOP);
      if (!message_only) {
        auto info = wm.SurfaceInfoOf(*w);
        info.title = window_name ? window_name : L"";  // the text is set by WM_NCCREATE
        std::lock_guard block(wm.backend_mu);
        // has_surface records whether the backend created a surface; DestroyWindow destroys a
        // surface only when this flag is set.
        w->has_surface = wm.Backend().CreateSurface(hwnd, info);
      }
      // The backing store is prepared for every top-level window, message-only ones included, and
      // again after the size clamp below.
      wm.EnsureStore(*w);
    }
  }
  if (!w->parent && !message_only) port::user::EnsureBroadcastListener();

  // The size and position are entered as cy, cx, y, x, following the field order of CREATESTRUCTW.
  // The parent is the caller's argument after HWND_MESSAGE and the desktop have been mapped to
  // null.
  CREATESTRUCTW cs{param, instance, menu, parent, cy, cx, y, x, static_cast<LONG>(style),
                   window_name, class_name, ex_style};

  // Only top-level windows with a sizing frame or overlapped style are limited. The upper bound is
  // never below the minimum, so std::clamp always gets a valid range. Example: min 136, max 1000
  // and cx 2000 give 1000.
  if (!w->parent && ((style & WS_THICKFRAME) || overlapped)) {
    MINMAXINFO mmi{};
    port::user::QueryMinMax(hwnd, &mmi);
    cx = std::clamp<int>(cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    cy = std::clamp<int>(cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    cs.cx = cx;
    cs.cy = cy;
    std::lock_guard lock(wm.mu);
    w->rect = RECT{x, y, x + cx, y + cy};
    w->client = RECT{0, 0, cx, cy};
    w->normal_rect = w->rect;
    wm.EnsureStore(*w);
  }

  // A zero reply to WM_NCCREATE destroys the window and fails the creation.
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Client area from the frame.
  RECT client = w->rect;
  // WM_NCCALCSIZE turns the window rectangle, in place, into the client rectangle, which is then
  // stored relative to the window's corner. Example: rect (100,100)-(500,400) and reply
  // (108,131)-(492,392) store client (8,31)-(392,292).
  Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  {
    std::lock_guard lock(wm.mu);
    // The window procedure may have destroyed the window during the earlier sends.
    if (!wm.Find(hwnd)) return nullptr;
    w->client = RECT{client.left - w->rect.left, client.top - w->rect.top,
                     client.right - w->rect.left, client.bottom - w->rect.top};
  }
  // Only -1 from WM_CREATE fails the creation; any other value continues.
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;

  RECT rc;
  GetClientRect(hwnd, &rc);
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  {
    POINT o;
    {
      std::lock_guard lock(wm.mu);
      // WM_MOVE carries the client area's origin, which is the window position plus the client
      // offset, so (100,100) with (8,31) sends (108,131).
      o = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    }
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  }
  // A child without WS_EX_NOPARENTNOTIFY notifies its parent and puts its id in the high word of
  // wParam.
  if (w->parent && !(ex_style & WS_EX_NOPARENTNOTIFY)) {
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!IsWindow(hwnd)) return nullptr;
  // The styles stripped earlier take effect here. A maximise without WS_VISIBLE uses SW_MAXIMIZE,
  // and visible children are shown without activation.
  if (style & WS_MAXIMIZE) {
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  } else if (style & WS_MINIMIZE) {
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  } else if (style & WS_VISIBLE) {
    ShowWindow(hwnd, w->parent ? SW_SHOWNA : SW_SHOW);
  }
  // Any handler may have destroyed the window, so the handle is checked once more.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// First, under the lock, it marks the window and lists the windows it owns. Without the lock, it
// notifies the parent, hides the window, passes activation on and destroys the owned windows. Then
// it collects the subtree and sends WM_DESTROY parents first and WM_NCDESTROY children first.
// Finally it unlinks each window and clears the manager and queue fields that name it.
BOOL WINAPI DestroyWindow(HWND hwnd) {
  auto& wm = WindowManager::Get();
  auto& q = MessageQueue::Current();
  std::shared_ptr<Window> w;
  std::vector<HWND> owned;
  bool visible;
  {
    std::lock_guard lock(wm.mu);
    w = wm.FindOrFail(hwnd);
    if (!w) return FALSE;
    // Only the thread whose queue created the window may destroy it.
    if (w->queue.get() != &q) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A repeated call during destruction, for example from WM_DESTROY, returns TRUE without
    // repeating the work.
    if (w->destroying) return TRUE;
    w->destroying = true;
    visible = w->style & WS_VISIBLE;
    // Owned windows are looked for among top-level windows only, because only those carry an
    // owner.
    for (HWND h : wm.top_levels) {
      auto o = wm.Find(h);
      if (o && o->owner == hwnd) owned.push_back(h);
    }
  }
  if (w->parent && !(w->ex_style & WS_EX_NOPARENTNOTIFY)) {
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
  }
  if (visible) {
    // The window is hidden before any destroy message is sent.
    port::user::SetWindowPosInternal(hwnd, nullptr, 0, 0, 0, 0,
                                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                                         SWP_NOACTIVATE,
                                     false);
  }
  {
    bool was_active = q.active == hwnd;
    if (was_active) port::user::ActivateOther(hwnd);
  }
  for (HWND h : owned) {
    // Owned windows of other threads are left alone; destroying them would fail the thread check
    // above.
    if (IsWindow(h) && port::user::IsWindowOnThisThread(h)) DestroyWindow(h);
  }

  std::vector<HWND> pre;
  std::vector<HWND> post;
  {
    std::lock_guard lock(wm.mu);
    CollectTree(wm, hwnd, true, pre);
    CollectTree(wm, hwnd, false, post);
    // Marking the whole subtree makes a nested DestroyWindow on any descendant return TRUE at
    // once.
    for (HWND h : pre) {
      if (auto x = wm.Find(h)) x->destroying = true;
    }
  }
  // Capture and focus are checked only against the calling thread's queue.
  bool capture_inside = std::find(pre.begin(), pre.end(), q.capture) != pre.end();
  if (capture_inside) ReleaseCapture();
  if (std::find(pre.begin(), pre.end(), q.focus) != pre.end()) {
    // The focus leaves silently with the window, as on Windows.
    q.focus = nullptr;
  }
  for (HWND h : pre) {
    // Each window is checked again because a handler may destroy other windows of the tree.
    if (IsWindow(h)) Send(h, WM_DESTROY, 0, 0);
  }
  for (HWND h : post) {
    // Post-order lets every child receive WM_NCDESTROY and be erased before its parent.
    if (!IsWindow(h)) continue;
    Send(h, WM_NCDESTROY, 0, 0);
    std::shared_ptr<Window> x;
    HRGN region = nullptr;
    {
      std::lock_guard lock(wm.mu);
      x = wm.Find(h);
      if (!x) continue;
      // Unlinking from the parent and from the z-order happens under the same lock as Erase, so
      // the removal is seen as one step.
      if (auto p = wm.Find(x->parent)) std::erase(p->children, h);
      wm.RemoveFromZOrder(h);
      if (x->has_surface) {
        std::lock_guard block(wm.backend_mu);
        wm.Backend().DestroySurface(h);
        x->has_surface = false;
      }
      // The region is taken out under the lock and deleted after the lock is released.
      region = x->region;
      x->region = nullptr;
      if (wm.mouse_window == h) wm.mouse_window = nullptr;
      if (wm.capture == h) wm.capture = nullptr;
      if (wm.foreground.load() == h) wm.foreground.store(nullptr);
      wm.Erase(h);
    }
    if (region) DeleteObject(region);
    // x keeps the Window alive after Erase, so its queue can still be reached here.
    x->queue->RemoveWindow(h);
    // The calling thread's queue forgets the window in every role it still held.
    if (q.active == h) q.active = nullptr;
    if (q.focus == h) q.focus = nullptr;
    if (q.track_hwnd == h) {
      q.track_hwnd = nullptr;
      q.track_flags = 0;
      q.hover_armed = false;
    }
    if (q.caret_hwnd == h) {
      q.caret_hwnd = nullptr;
      // Losing the caret's window makes the caret state be refreshed.
      port::user::RefreshCaret(q);
    }
    if (q.moving == h) q.moving = nullptr;
  }
  return TRUE;
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A null procedure yields 0 instead of a call.
  if (!proc) return 0;
  return proc(hwnd, msg, wparam, lparam);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->user_data;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // GWLP_HWNDPARENT gives the parent for children and the owner otherwise.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    default:
      // Non-negative indexes read a pointer-sized value from the extra bytes, and the whole read
      // must fit. With 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to 8 are valid; memcpy
      // allows unaligned offsets.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto& wm = WindowManager::Get();
  // Style changes send WM_STYLECHANGING and WM_STYLECHANGED without the lock. The procedure may
  // edit ss.styleNew in between, and the edited value is the one stored.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{};
    {
      std::lock_guard lock(wm.mu);
      auto w = wm.FindOrFail(hwnd);
      if (!w) return 0;
      ss.styleOld = index == GWL_STYLE ? w->style : w->ex_style;
    }
    ss.styleNew = static_cast<DWORD>(value);
    Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      std::lock_guard lock(wm.mu);
      // The window is looked up again because the procedure may have destroyed it while the lock
      // was released.
      auto w = wm.FindOrFail(hwnd);
      if (!w) return 0;
      if (index == GWL_STYLE) {
        w->style = ss.styleNew;
      } else {
        w->ex_style = ss.styleNew;
        // Dropping WS_EX_LAYERED resets alpha to opaque and discards the layered content and
        // flags.
        if (!(ss.styleNew & WS_EX_LAYERED)) {
          w->layered_content = false;
          w->alpha = 255;
          w->layered_flags = 0;
        }
      }
      // Only top-level windows have their surface synchronised with the new style.
      if (!w->parent) wm.SyncSurfaceLocked(*w);
    }
    Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    // The last error is zeroed so that a caller can tell an old value of 0 from a failure.
    SetLastError(0);
    return static_cast<LONG_PTR>(ss.styleOld);
  }
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  SetLastError(0);
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_USERDATA: old = w->user_data; w->user_data = value; return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // A child's parent cannot be changed this way; the current parent is returned and nothing is
      // stored.
      if (w->parent) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // The new owner is stored as given, without a lookup of the handle.
      w->owner = reinterpret_cast<HWND>(value);
      wm.SyncSurfaceLocked(*w);
      return old;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // Style values pass through DWORD, so a LONG with the top bit set keeps the same 32-bit
    // pattern instead of being sign-extended into LONG_PTR.
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  }
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  if (!name) return FALSE;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return FALSE;
  std::wstring key = PropKey(name);
  auto it = FindProp(*w, key);
  // An existing key matched without regard to case has only its handle replaced; the stored name
  // keeps its first spelling.
  if (it != w->props.end()) {
    it->second = data;
  } else {
    w->props.emplace_back(std::move(key), data);
  }
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
  if (!name) return nullptr;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return nullptr;
  auto it = FindProp(*w, PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
  if (!name) return nullptr;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return nullptr;
  auto it = FindProp(*w, PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  // The handle is handed back to the caller and nothing is freed.
  w->props.erase(it);
  return h;
}

BOOL WINAPI IsWindow(HWND hwnd) {
  // The desktop pseudo-handle counts as a window without a lookup.
  if (hwnd == kDesktop) return TRUE;
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  return wm.Find(hwnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  // Visibility is decided by wm.IsVisibleChain rather than by this window's WS_VISIBLE bit alone.
  return w && wm.IsVisibleChain(*w);
}

BOOL WINAPI IsIconic(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  // Walks up the parent links, so grandchildren match too. Owned top-level windows never match,
  // and a window is not its own child.
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = wm.Find(w->parent);
  }
  return FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return nullptr;
  // Children report their parent and popups their owner; overlapped windows return null even when
  // owned.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND new_parent) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(child);
  if (!w) return nullptr;
  if (new_parent == kDesktop) new_parent = nullptr;
  auto np = wm.Find(new_parent);
  if (new_parent && !np) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // When the window was top-level, the previous parent is reported as the desktop handle.
  HWND old = w->parent ? w->parent : kDesktop;
  if (auto p = wm.Find(w->parent)) std::erase(p->children, child);
  wm.RemoveFromZOrder(child);
  if (np) {
    w->parent = new_parent;
    // The child goes to the top of the new parent's z-order; its rect and style are not touched
    // here.
    np->children.insert(np->children.begin(), child);
  } else {
    w->parent = nullptr;
    // A window moved to the desktop becomes top-level at the top of the z-order and gets a backing
    // store, but no surface is created here.
    wm.PlaceTopLevel(child, HWND_TOP);
    wm.EnsureStore(*w);
  }
  return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : kDesktop;
    case GA_ROOT: return wm.Root(hwnd);
    case GA_ROOTOWNER: {
      auto r = wm.Find(wm.Root(hwnd));
      // Follows owner links from the root until an owner can no longer be found.
      while (r && r->owner) {
        auto o = wm.Find(r->owner);
        if (!o) break;
        r = o;
      }
      return r ? r->hwnd : nullptr;
    }
    default: return nullptr;
  }
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  // For the desktop, GW_CHILD gives the top of the top-level z-order.
  if (hwnd == kDesktop && cmd == GW_CHILD) return wm.top_levels.empty() ? nullptr : wm.top_levels.front();
  auto w = wm.FindOrFail(hwnd);
  if (!w) return nullptr;
  const std::vector<HWND>* siblings = &wm.top_levels;
  // Siblings are the parent's children list for a child and the top-level list otherwise; both
  // lists are ordered top first.
  if (w->parent) siblings = &wm.Find(w->parent)->children;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (cmd) {
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
    // Returns the first top-level window in z-order that hwnd owns and that is visible and
    // enabled.
    case GW_ENABLEDPOPUP:
      for (HWND h : wm.top_levels) {
        auto o = wm.Find(h);
        if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
      }
      return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : kDesktop, GW_CHILD); }

HWND WINAPI GetDlgItem(HWND dlg, int id) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(dlg);
  if (!w) return nullptr;
  // Only direct children are searched, top first, and the first with a matching id wins.
  for (HWND c : w->children) {
    auto cw = wm.Find(c);
    if (cw && cw->id == id) return c;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID)); }

namespace {

// The list is taken by value, so callbacks run without the lock over a fixed snapshot. Windows
// destroyed in the meantime are skipped, and a FALSE from the callback stops the walk.
BOOL Enumerate(std::vector<HWND> list, WNDENUMPROC proc, LPARAM lparam) {
  for (HWND h : list) {
    if (IsWindow(h) && !proc(h, lparam)) return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
  return Enumerate(WindowManager::Get().TopLevelsCopy(), proc, lparam);
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    // For null or the desktop, every top-level tree is listed. Otherwise the parent itself, which
    // is first in pre-order, is removed, which leaves all its descendants at any depth.
    std::vector<HWND> roots = parent && parent != kDesktop ? std::vector<HWND>{parent} : wm.top_levels;
    for (HWND r : roots) CollectTree(wm, r, true, list);
    if (parent && parent != kDesktop && !list.empty()) list.erase(list.begin());
  }
  return Enumerate(list, proc, lparam);
}

BOOL WINAPI EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  {
    auto& wm = WindowManager::Get();
    std::lock_guard lock(wm.mu);
    for (HWND h : wm.top_levels) {
      auto w = wm.Find(h);
      // Only top-level windows are listed, matched by their queue's thread id.
      if (w && w->queue->ThreadId() == thread_id) list.push_back(h);
    }
  }
  return Enumerate(list, proc, lparam);
}

HWND WINAPI FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  // An unknown class name finds nothing at once, and a null class or title matches anything.
  // Titles compare exactly, case included, and the first top-level window in z-order wins.
  auto cls = class_name ? wm.FindClass(class_name) : nullptr;
  if (class_name && !cls) return nullptr;
  for (HWND h : wm.top_levels) {
    auto w = wm.Find(h);
    if (!w) continue;
    if (cls && w->cls != cls) continue;
    if (window_name && w->text != window_name) continue;
    return h;
  }
  return nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD pid) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  // Every window reports the id of this process.
  if (pid) *pid = static_cast<DWORD>(getpid());
  return w->queue->ThreadId();
}

HWND WINAPI WindowFromPoint(POINT pt) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  return wm.WindowAt(pt, true);
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(parent);
  if (!w) return nullptr;
  // pt is in the parent's client coordinates. A point outside the client size gives null, and a
  // point on no child gives the parent itself. Children are tested top first against their rect.
  if (pt.x < 0 || pt.y < 0 || pt.x >= w->client.right - w->client.left ||
      pt.y >= w->client.bottom - w->client.top) {
    return nullptr;
  }
  for (HWND c : w->children) {
    auto cw = wm.Find(c);
    if (cw && pt.x >= cw->rect.left && pt.x < cw->rect.right && pt.y >= cw->rect.top &&
        pt.y < cw->rect.bottom) {
      return c;
    }
  }
  return parent;
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text is set by the window procedure's handling of WM_SETTEXT, not stored here.
  return static_cast<BOOL>(Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // The buffer is made an empty string first, so callers get a terminated result even on failure.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HMENU WINAPI GetMenu(HWND hwnd) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w || (w->style & WS_CHILD)) return nullptr;
  // Top-level windows keep their menu handle in the id field.
  return reinterpret_cast<HMENU>(w->id);
}

// There is no system menu; every call returns null.
HMENU WINAPI GetSystemMenu(HWND, BOOL) { return nullptr; }
