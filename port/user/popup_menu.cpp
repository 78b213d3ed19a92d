/*
 * Draws and runs the popup menu behind TrackPopupMenu. A PopupMenu holds a copy of the entries.
 * Create measures them with the GUI font, gives each entry a rectangle and places the window on
 * the monitor's work area. Run then captures the mouse and pumps the thread's messages until
 * Finish sets done_. While the loop runs, FilterMouse and FilterKey consume mouse and key
 * messages, moving the hot entry or finishing with a command id. A thread-local pointer names the
 * one menu each thread is tracking, which is how EndMenu and GetMenuItemRect reach it.
 * TrackPopupMenu may instead use a preset answer and skip the window, and it journals each
 * outcome.
 */
#include "port/user/popup_menu.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "port/backend/journal.h"
#include "port/backend/menu_answers.h"

namespace port::user {

namespace {

constexpr LPCWSTR kClassName = L"#32768";  // the class name menus have on Windows
constexpr int kBorder = 1;
constexpr int kPadding = 2;           // between the border and the entries
constexpr int kTextLeft = 28;         // room on the left, where check marks would go
constexpr int kTextRight = 24;
constexpr int kAcceleratorGap = 24;   // between an entry's text and its "\t" part
constexpr int kMinItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kMinWidth = 120;

constexpr COLORREF kBackground = RGB(0xF2, 0xF2, 0xF2);
constexpr COLORREF kFrame = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kHot = RGB(0x91, 0xC9, 0xF7);
constexpr COLORREF kSeparator = RGB(0xD7, 0xD7, 0xD7);
constexpr COLORREF kText = RGB(0, 0, 0);

// The menu this thread is tracking. Run sets it before Create, and it is cleared when Run returns
// or the object is destroyed, so a nested Run on the same thread returns 0 at once.
thread_local PopupMenu* t_current = nullptr;

// Owns one GDI brush for the length of a Paint call and deletes it at scope exit. Copying is
// deleted so the handle cannot be freed twice.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
  ~SolidBrush() {
    if (brush_) DeleteObject(brush_);
  }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

// The entry's text and, after a tab, its right-aligned accelerator text.
std::pair<std::wstring, std::wstring> SplitText(const std::wstring& text) {
  // Only the first tab splits the text: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and any later
  // tab stays in the accelerator part.
  const size_t tab = text.find(L'\t');
  if (tab == std::wstring::npos) return {text, L""};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// The mnemonic: the character after a single '&', lower-cased; 0 if none.
wchar_t Mnemonic(const std::wstring& text) {
  // The bound i + 1 < size ignores a '&' in the last position. "&&" is an escaped ampersand that
  // the extra ++i jumps over, so "A&&B&c" yields 'c'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(text[i + 1]));
    ++i;
  }
  return 0;
}

// Client-area mouse messages plus the non-client mouse range starting at WM_NCMOUSEMOVE;
// FilterMouse swallows both kinds.
bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00AD);
}

}  // namespace

PopupMenu::PopupMenu(HMENU menu, std::vector<MenuItem> items, UINT flags, HWND owner)
    : menu_(menu), items_(std::move(items)), flags_(flags), owner_(owner) {}

// Used when the object dies without Run's own cleanup. The window is detached from this object
// before it is destroyed, so messages sent during destruction go to DefWindowProcW.
PopupMenu::~PopupMenu() {
  if (t_current == this) t_current = nullptr;
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

PopupMenu* PopupMenu::Current() { return t_current; }

bool PopupMenu::CancelCurrent() {
  PopupMenu* menu = t_current;
  if (!menu) return false;
  // Finish only marks the menu done; Run notices this at the top of its loop.
  menu->Finish(0);
  // If GetMessageW is blocking, this posted message wakes it. It is neither a mouse nor a key
  // message, so Run dispatches it normally and then sees done_.
  PostMessageW(menu->hwnd_, WM_NULL, 0, 0);  // wakes the loop if it waits
  return true;
}

bool PopupMenu::RegisterClassOnce() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Proc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  // An already registered class counts as success, so every Create may call this.
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Messages that arrive before Create stores this in GWLP_USERDATA, or after Run or the destructor
// clears it, fall through to DefWindowProcW.
LRESULT CALLBACK PopupMenu::Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<PopupMenu*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself.
      return 1;
    case WM_MOUSEACTIVATE:
      // Clicking the menu does not take activation from the owner's window.
      return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: the menu cannot go on.
      if (reinterpret_cast<HWND>(lparam) != hwnd) self->Finish(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

bool PopupMenu::Create(POINT pt) {
  if (!RegisterClassOnce()) return false;
  // The popup is owned by the owner's root window, or has no owner when owner_ is null.
  HWND top = owner_ ? GetAncestor(owner_, GA_ROOT) : nullptr;
  // Created at 10x10 because the real size depends on text measured with its DC; SetWindowPos at
  // the end applies the real size and position.
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"",
                          WS_POPUP, pt.x, pt.y, 10, 10, top, nullptr, nullptr, nullptr);
  if (!hwnd_) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  // Measure every entry.
  int text_width = 0, accel_width = 0, line_height = 0;
  if (HDC dc = GetDC(hwnd_)) {
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    line_height = tm.tmHeight;
    for (const MenuItem& item : items_) {
      if (item.separator()) continue;
      auto [text, accel] = SplitText(item.text);
      // Labels and accelerators are measured separately, keeping the widest of each across all
      // entries, so the accelerator column is shared.
      for (auto [part, width] : {std::pair{&text, &text_width}, std::pair{&accel, &accel_width}}) {
        if (part->empty()) continue;
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT only fills r with the text's extent; nothing is drawn.
        DrawTextW(dc, part->c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        *width = std::max<int>(*width, r.right - r.left);
      }
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  // Entries are at least 22 pixels high, or the font height plus 8 when that is more: a 16-pixel
  // font gives 24.
  const int item_height = std::max(kMinItemHeight, line_height + 8);
  const int inner = kTextLeft + text_width + (accel_width ? kAcceleratorGap + accel_width : 0) +
                    kTextRight;
  // With labels 100 and accelerators 40 wide, inner is 28+100+24+40+24 = 216 and width is
  // 216+2*(1+2) = 222. With no accelerators, the gap is dropped too.
  const int width = std::max(kMinWidth, inner + 2 * (kBorder + kPadding));
  int y = kBorder + kPadding;
  rects_.clear();
  for (const MenuItem& item : items_) {
    const int h = item.separator() ? kSeparatorHeight : item_height;
    // Rectangles are stacked in item order, so rects_[i] matches items_[i]; Paint, ItemAt, SetHot
    // and ItemRect depend on this.
    rects_.push_back(RECT{kBorder + kPadding, y, width - kBorder - kPadding, y + h});
    y += h;
  }
  // Two entries of 22 and one separator give y = 3+22+22+9 = 56, and height 59.
  const int height = y + kPadding + kBorder;

  // Aligned to the point as asked, then flipped or pushed to stay on the work area.
  int x = pt.x, top_y = pt.y;
  // The default puts the left and top edges at pt; the flags move the right or bottom edge, or the
  // centre, to pt instead.
  if (flags_ & TPM_RIGHTALIGN) {
    x -= width;
  } else if (flags_ & TPM_CENTERALIGN) {
    x -= width / 2;
  }
  if (flags_ & TPM_BOTTOMALIGN) {
    top_y -= height;
  } else if (flags_ & TPM_VCENTERALIGN) {
    top_y -= height / 2;
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& work = mi.rcWork;
  // The menu flips to the left of the point only when it overflows on the right and fits wholly to
  // the left; otherwise the clamp below pushes it in.
  if (x + width > work.right && pt.x - width >= work.left) x = pt.x - width;
  if (top_y + height > work.bottom && pt.y - height >= work.top) top_y = pt.y - height;
  // Because max is applied last, a menu wider than the work area keeps its left edge on work.left.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  top_y = std::max<int>(work.top, std::min<int>(top_y, work.bottom - height));
  SetWindowPos(hwnd_, HWND_TOPMOST, x, top_y, width, height, SWP_NOACTIVATE);
  // SW_SHOWNA and SWP_NOACTIVATE keep activation with the owner. UpdateWindow paints at once,
  // before Run's loop starts.
  ShowWindow(hwnd_, SW_SHOWNA);
  UpdateWindow(hwnd_);
  return true;
}

// Draws every entry regardless of the update region. SetHot invalidates only the changed
// rectangles, and BeginPaint clips drawing to them.
void PopupMenu::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  SolidBrush background(kBackground), frame(kFrame), hot(kHot), line(kSeparator);
  FillRect(dc, &client, background.get());
  FrameRect(dc, &client, frame.get());
  HGDIOBJ old_font = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items_.size(); ++i) {
    const MenuItem& item = items_[i];
    RECT r = rects_[i];
    if (item.separator()) {
      // A one-pixel stroke at the vertical middle, starting just left of the text column.
      RECT stroke{r.left + kTextLeft - 4, (r.top + r.bottom) / 2, r.right, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &stroke, line.get());
      continue;
    }
    if (static_cast<int>(i) == hot_) FillRect(dc, &r, hot.get());
    SetTextColor(dc, item.selectable() ? kText : GetSysColor(COLOR_GRAYTEXT));
    auto [text, accel] = SplitText(item.text);
    // One rectangle serves both parts: the label is drawn left-aligned, and the accelerator
    // right-aligned into the same space.
    RECT text_rect{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
    DrawTextW(dc, text.c_str(), -1, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accel.empty()) {
      DrawTextW(dc, accel.c_str(), -1, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd_, &ps);
}

// position is a zero-based index that counts separators. The client rectangle is shifted by the
// client origin's screen position.
bool PopupMenu::ItemRect(UINT position, RECT* rect) const {
  if (!hwnd_ || position >= rects_.size()) return false;
  *rect = rects_[position];
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  OffsetRect(rect, origin.x, origin.y);
  return true;
}

// The window rectangle is checked first, so a point over another window returns -1. The index may
// name a separator or a grey entry, so callers check selectable().
int PopupMenu::ItemAt(POINT screen) const {
  RECT window;
  if (!GetWindowRect(hwnd_, &window) || !PtInRect(&window, screen)) return -1;
  POINT local = screen;
  ScreenToClient(hwnd_, &local);
  for (size_t i = 0; i < rects_.size(); ++i) {
    if (PtInRect(&rects_[i], local)) return static_cast<int>(i);
  }
  return -1;
}

void PopupMenu::SetHot(int index) {
  if (index == hot_) return;
  // Both the old and the new hot rectangles are repainted; -1 on either side is skipped.
  for (int i : {hot_, index}) {
    if (i >= 0) InvalidateRect(hwnd_, &rects_[static_cast<size_t>(i)], FALSE);
  }
  hot_ = index;
}

void PopupMenu::Step(int direction) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return;
  int i = hot_;
  for (int tries = 0; tries < n; ++tries) {
    // With n = 5, hot 4 and direction +1, the next is 0; with no hot entry and direction -1, it
    // starts at 4. After n tries with nothing selectable, hot_ stays unchanged.
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
    if (items_[static_cast<size_t>(i)].selectable()) {
      SetHot(i);
      return;
    }
  }
}

void PopupMenu::Finish(UINT_PTR command) {
  // The first call wins, so a later capture loss or cancel cannot overwrite a chosen command.
  if (done_) return;
  done_ = true;
  chosen_ = command;
}

bool PopupMenu::FilterMouse(const MSG& msg) {
  if (!IsMouseMessage(msg.message)) return false;
  // Client-area messages other than the wheel carry coordinates relative to msg.hwnd and are
  // converted. Wheel and non-client messages already carry screen coordinates.
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  const bool client_coords = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST &&
                             msg.message != WM_MOUSEWHEEL && msg.message != WM_MOUSEHWHEEL;
  if (client_coords) ClientToScreen(msg.hwnd, &screen);
  RECT window{};
  GetWindowRect(hwnd_, &window);
  const bool inside = PtInRect(&window, screen) != FALSE;
  const int index = ItemAt(screen);
  const bool selectable = index >= 0 && items_[static_cast<size_t>(index)].selectable();
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      // Moving onto a grey entry, a separator or off the menu clears the highlight.
      SetHot(selectable ? index : -1);
      break;
    // A press inside chooses nothing; an entry is chosen on button release.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      if (!inside) Finish(0);  // a click elsewhere closes the menu and goes no further
      break;
    case WM_LBUTTONUP:
      // A release anywhere but over a selectable entry leaves the menu open.
      if (selectable) Finish(items_[static_cast<size_t>(index)].id);
      break;
    case WM_RBUTTONUP:
      // The right button chooses only when the caller passed TPM_RIGHTBUTTON.
      if (selectable && (flags_ & TPM_RIGHTBUTTON)) Finish(items_[static_cast<size_t>(index)].id);
      break;
    default:
      break;
  }
  return true;  // the menu has the mouse: nothing reaches the windows below
}

bool PopupMenu::FilterKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    switch (msg.wParam) {
      case VK_UP: Step(-1); break;
      case VK_DOWN: Step(+1); break;
      case VK_RETURN:
        // Enter does nothing when no entry is highlighted.
        if (hot_ >= 0 && items_[static_cast<size_t>(hot_)].selectable()) {
          Finish(items_[static_cast<size_t>(hot_)].id);
        }
        break;
      case VK_ESCAPE:
      // Alt cancels the menu just as Escape does.
      case VK_MENU:
        Finish(0);
        break;
      default:
        TranslateMessage(&msg);  // characters pick entries by their mnemonic
        break;
    }
  } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    // These characters come from the TranslateMessage above. The key is lower-cased, as Mnemonic
    // lower-cases its letter.
    const auto key = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(msg.wParam)));
    std::vector<int> matches;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].selectable() && Mnemonic(items_[i].text) == key) matches.push_back(static_cast<int>(i));
    }
    // A unique mnemonic chooses its entry at once.
    if (matches.size() == 1) {
      Finish(items_[static_cast<size_t>(matches[0])].id);
    } else if (!matches.empty()) {
      // Several entries share the letter: it moves between them.
      auto next = std::upper_bound(matches.begin(), matches.end(), hot_);
      // matches is ascending, so upper_bound finds the first match after hot_ and wraps to the
      // front. With matches 1 and 4 and hot 4, the next is 1; with hot -1 it is also 1.
      SetHot(next == matches.end() ? matches.front() : *next);
    }
  }
  return true;  // every key of the thread belongs to the menu meanwhile
}

UINT_PTR PopupMenu::Run(POINT pt) {
  if (t_current) return 0;  // one menu at a time per thread
  t_current = this;
  // Clearing the pointer lets a later menu run on this thread after a failed Create.
  if (!Create(pt)) {
    t_current = nullptr;
    return 0;
  }
  // Capture sends the mouse messages to this thread even when the pointer is over other windows of
  // the thread.
  SetCapture(hwnd_);
  MSG msg{};
  while (!done_) {
    // Only when the queue is empty is the owner sent WM_ENTERIDLE, before GetMessageW blocks. The
    // owner's handler may end the menu, hence the done_ check.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && owner_) {
      SendMessageW(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(hwnd_));
      if (done_) break;
    }
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT is posted again with its exit code so the outer loop also ends; an error result
      // (-1) cancels without posting.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      Finish(0);
      break;
    }
    // Mouse and key messages are consumed. Everything else, such as paint or the posted WM_NULL,
    // is dispatched as usual.
    if (FilterMouse(msg) || FilterKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  done_ = true;
  if (GetCapture() == hwnd_) ReleaseCapture();
  // The window is detached before it is destroyed, and hwnd_ is nulled so the destructor finds
  // nothing left to do.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  t_current = nullptr;
  return chosen_;
}

namespace {

// What a preset answer chooses: an entry that can be chosen, else nothing.
UINT_PTR Answered(const std::vector<MenuItem>& items, const backend::MenuAnswer& answer) {
  using Kind = backend::MenuAnswer::Kind;
  for (size_t i = 0; i < items.size(); ++i) {
    // kEntry names an entry by position, counting separators; kCommand names it by id, skipping
    // separators. Only the first named entry decides, and a grey one yields 0.
    const bool named = answer.kind == Kind::kEntry ? i == answer.value
                                                   : answer.kind == Kind::kCommand &&
                                                         !items[i].separator() &&
                                                         items[i].id == answer.value;
    if (named) return items[i].selectable() ? items[i].id : 0;
  }
  return 0;
}

void Journal(const std::vector<MenuItem>& items, UINT_PTR chosen) {
  // The first field is the chosen command (0 when cancelled), then one field per entry:
  // "separator" or "id|enabled|text" / "id|grey|text".
  std::vector<std::wstring> fields{std::to_wstring(chosen)};
  for (const MenuItem& item : items) {
    if (item.separator()) {
      fields.push_back(L"separator");
      continue;
    }
    fields.push_back(std::to_wstring(item.id) + (item.selectable() ? L"|enabled|" : L"|grey|") +
                     item.text);
  }
  backend::WriteJournal("PopupMenu", fields);
}

}  // namespace

}  // namespace port::user

using port::user::MenuItem;
using port::user::PopupMenu;

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  std::vector<MenuItem> items;
  // The entries are copied before the owner is validated, so a bad menu fails without touching the
  // last error set below.
  if (!port::user::CopyMenuItems(menu, &items)) return FALSE;
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Fails while this thread is already tracking a menu.
  if (PopupMenu::Current()) return FALSE;
  // The owner is notified only when one is given and TPM_NONOTIFY is absent.
  const bool notify = !(flags & TPM_NONOTIFY) && owner;
  if (notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The owner may have changed the entries (grey states) just now.
    if (!port::user::CopyMenuItems(menu, &items)) return FALSE;
  }
  UINT_PTR chosen = 0;
  // A preset answer picks the result without showing any window.
  if (port::backend::MenuAnswer answer; port::backend::TakeMenuAnswer(&answer)) {
    chosen = port::user::Answered(items, answer);
  } else {
    PopupMenu popup(menu, items, flags, owner);
    chosen = popup.Run(POINT{x, y});
  }
  port::user::Journal(items, chosen);
  if (notify) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD, the command is returned and no WM_COMMAND is posted; 0 means cancelled.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // WM_COMMAND is posted only for a chosen entry and only when the owner is being notified.
  if (chosen && notify) PostMessageW(owner, WM_COMMAND, chosen, 0);
  return TRUE;
}

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  // The extra parameters are not passed on.
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

BOOL WINAPI EndMenu() { return PopupMenu::CancelCurrent(); }

BOOL WINAPI GetMenuItemRect(HWND, HMENU menu, UINT item, LPRECT rect) {
  const PopupMenu* shown = PopupMenu::Current();
  // Answers only for the menu this thread is showing now; the window argument is not used.
  if (!rect || !shown || shown->menu() != menu) return FALSE;
  return shown->ItemRect(item, rect);
}
