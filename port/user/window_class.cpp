// Window class registration and queries.
#include "port/user/window_class.h"

#include <algorithm>

#include "port/user/window_manager.h"

using port::user::WindowClass;
using port::user::WindowManager;

namespace {

// Shared by both register calls. It rejects a null or empty name, refuses a name that FindClass
// already knows, then stores a new class under the next atom.
ATOM Register(const WNDCLASSEXW& wc) {
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  if (auto existing = wm.FindClass(wc.lpszClassName)) {
    // The built-in classes may be "registered" again by a program that wraps them.
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->atom = wm.next_atom++;
  // Integer-atom names are stored as "#" plus their decimal value, the same form PropKey uses for
  // properties.
  c->name = IS_INTRESOURCE(wc.lpszClassName)
                ? L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(wc.lpszClassName))
                : std::wstring(wc.lpszClassName);
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->class_extra = wc.cbClsExtra;
  // A negative cbWndExtra counts as zero, because it sizes each window's extra bytes.
  c->window_extra = std::max(0, wc.cbWndExtra);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->icon_small = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // Integer-resource menu names are dropped; only string names are kept.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menu_name = wc.lpszMenuName;
  wm.classes.push_back(c);
  return c->atom;
}

void Fill(const WindowClass& c, WNDCLASSEXW* out) {
  out->style = c.style;
  out->lpfnWndProc = c.proc;
  out->cbClsExtra = c.class_extra;
  out->cbWndExtra = c.window_extra;
  out->hInstance = c.instance;
  out->hIcon = c.icon;
  out->hCursor = c.cursor;
  out->hbrBackground = c.background;
  // The returned pointers point into the class's own strings and stay valid only while the class
  // is kept.
  out->lpszMenuName = c.menu_name.empty() ? nullptr : c.menu_name.c_str();
  out->lpszClassName = c.name.c_str();
  out->hIconSm = c.icon_small;
}

}  // namespace

// The plain structure is widened with a null small icon, since ex starts zeroed, and then passed
// to Register.
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return Register(ex);
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // cbSize must equal the size of WNDCLASSEXW exactly.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc);
}

BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto c = wm.FindClass(name);
  // System classes cannot be unregistered, and the instance argument is not used.
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows of the class hold it; it may not go while they exist.
  if (c.use_count() > 2) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  std::erase(wm.classes, c);
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR name, LPWNDCLASSEXW out) {
  port::user::EnsureSystemClasses();
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto c = wm.FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Fill(*c, out);
  // The class atom is returned as the BOOL result.
  return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW out) {
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  // The small icon is dropped when the result is narrowed to WNDCLASSW.
  if (!out || !GetClassInfoExW(instance, name, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int max) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  if (!buffer || max <= 0) return 0;
  // The name is cut to max-1 characters and always terminated, and the count copied is returned; a
  // 10-character name with max 5 copies 4.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), max - 1);
  std::copy_n(w->cls->name.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  // Reads go through the window's shared class, so every window of the class sees the same values.
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.icon_small);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.window_extra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.class_extra);
    case GCW_ATOM: return c.atom;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// Changes apply to the class that all its windows share. The procedure each window copied at
// creation is not changed by GCLP_WNDPROC, and size and atom indexes are refused.
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.FindOrFail(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  ULONG_PTR old = 0;
  switch (index) {
    case GCL_STYLE: old = c.style; c.style = static_cast<UINT>(value); break;
    case GCLP_HICON: old = reinterpret_cast<ULONG_PTR>(c.icon); c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: old = reinterpret_cast<ULONG_PTR>(c.icon_small); c.icon_small = reinterpret_cast<HICON>(value); break;
    case GCLP_HCURSOR: old = reinterpret_cast<ULONG_PTR>(c.cursor); c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: old = reinterpret_cast<ULONG_PTR>(c.background); c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_WNDPROC: old = reinterpret_cast<ULONG_PTR>(c.proc); c.proc = reinterpret_cast<WNDPROC>(value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  return old;
}
