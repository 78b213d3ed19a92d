// The clipboard. Text (CF_UNICODETEXT) goes to and comes from the system clipboard through the
// backend: on X11 the CLIPBOARD selection shared with other programs, headless an in-process
// store. Other formats stay inside this process. Data handed over with SetClipboardData belongs to
// the clipboard from then on and is freed by it (replaced, emptied), as on Windows; so is the
// block GetClipboardData makes for text another program owns.
#include <map>
#include <mutex>
#include <string>

#include "port/user/window_manager.h"

namespace {

struct Clipboard {
  std::mutex mu;
  DWORD open_thread = 0;  // 0: closed
  HWND open_window = nullptr;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> data;
};

Clipboard& Board() {
  static auto* board = new Clipboard();
  return *board;
}

bool OpenedHere(const Clipboard& c) {
  if (c.open_thread == ::GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

// The text of a block: up to its first terminator or its end.
bool TextOf(HANDLE h, std::wstring* text) {
  const SIZE_T size = GlobalSize(h);
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(h));
  if (!chars) return false;
  const size_t count = size / sizeof(wchar_t);
  size_t n = 0;
  while (n < count && chars[n] != L'\0') ++n;
  text->assign(chars, n);
  GlobalUnlock(h);
  return true;
}

HANDLE BlockWith(const std::wstring& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!h) return nullptr;
  auto* chars = static_cast<wchar_t*>(GlobalLock(h));
  text.copy(chars, text.size());
  chars[text.size()] = L'\0';
  GlobalUnlock(h);
  return h;
}

void Replace(Clipboard& c, UINT format, HANDLE h) {
  auto it = c.data.find(format);
  if (it != c.data.end() && it->second != h) GlobalFree(it->second);
  c.data[format] = h;
}

port::backend::Backend& SystemBoard(std::unique_lock<std::mutex>* lock) {
  auto& wm = port::user::WindowManager::Get();
  *lock = std::unique_lock(wm.backend_mu);
  return wm.Backend();
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hwnd) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  const DWORD me = ::GetCurrentThreadId();
  if (c.open_thread != 0 && c.open_thread != me) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open_thread = me;
  c.open_window = hwnd;
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  if (!OpenedHere(c)) return FALSE;
  c.open_thread = 0;
  c.open_window = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  if (!OpenedHere(c)) return FALSE;
  for (auto& [format, h] : c.data) GlobalFree(h);
  c.data.clear();
  c.owner = c.open_window;
  std::unique_lock<std::mutex> block;
  SystemBoard(&block).OfferClipboardText(nullptr);
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE h) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  if (!OpenedHere(c)) return nullptr;
  // FIXME: a null handle asks for delayed rendering (WM_RENDERFORMAT), which is not offered.
  if (!h) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (format == CF_UNICODETEXT) {
    std::wstring text;
    if (!TextOf(h, &text)) return nullptr;
    std::unique_lock<std::mutex> block;
    SystemBoard(&block).OfferClipboardText(&text);
  }
  Replace(c, format, h);
  return h;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  if (!OpenedHere(c)) return nullptr;
  if (format != CF_UNICODETEXT) {
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
  }
  std::wstring text;
  {
    std::unique_lock<std::mutex> block;
    if (!SystemBoard(&block).ReadClipboardText(&text)) return nullptr;
  }
  // Our own text comes back as the very block that was set.
  auto it = c.data.find(CF_UNICODETEXT);
  std::wstring held;
  if (it != c.data.end() && TextOf(it->second, &held) && held == text) return it->second;
  HANDLE h = BlockWith(text);
  if (h) Replace(c, CF_UNICODETEXT, h);
  return h;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  if (format != CF_UNICODETEXT) return c.data.count(format) ? TRUE : FALSE;
  std::wstring text;
  std::unique_lock<std::mutex> block;
  return SystemBoard(&block).ReadClipboardText(&text) ? TRUE : FALSE;
}

HWND WINAPI GetClipboardOwner() {
  Clipboard& c = Board();
  std::lock_guard lock(c.mu);
  return c.owner;
}
