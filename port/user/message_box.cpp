// MessageBoxW: a small modal window of our own with the text, an icon mark and the buttons, run in
// its own message loop while the owner is disabled. Headless runs answer it from
// LATTICE_MESSAGEBOX_ANSWER or by clicking its buttons through the harness.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "port/backend/journal.h"
#include "port/win32.h"

namespace {

// RegisterBoxClass treats an already registered class as success, so this class name serves every
// box.
constexpr LPCWSTR kClassName = L"LatticeMessageBox";
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr int kMinClientWidth = 220;

struct Button {
  int id;
  LPCWSTR label;
  // Filled by Layout in client coordinates and shared by Paint and click hit-testing.
  RECT rect;
};

// Lives on MessageBoxW's stack; the window reaches it through GWLP_USERDATA, which RunBox clears
// before the state goes out of scope.
struct BoxState {
  std::wstring text;
  UINT type = 0;
  std::vector<Button> buttons;
  size_t focused = 0;  // the button Enter presses
  RECT text_rect{};
  RECT icon_rect{};
  // Zero until Finish records an answer.
  int result = 0;
  bool done = false;
};

// Button order is left to right and matches the MB_DEFBUTTON index; any other type, such as MB_OK,
// gets a lone OK.
std::vector<Button> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, L"OK", {}}, {IDCANCEL, L"Cancel", {}}};
    case MB_YESNO:
      return {{IDYES, L"Yes", {}}, {IDNO, L"No", {}}};
    case MB_YESNOCANCEL:
      return {{IDYES, L"Yes", {}}, {IDNO, L"No", {}}, {IDCANCEL, L"Cancel", {}}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, L"Retry", {}}, {IDCANCEL, L"Cancel", {}}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, L"Abort", {}}, {IDRETRY, L"Retry", {}}, {IDIGNORE, L"Ignore", {}}};
    default:
      return {{IDOK, L"OK", {}}};
  }
}

// What Escape and the close box answer: Cancel when there is one, OK for a lone OK button;
// 0 when the box cannot be dismissed that way (Yes/No, Abort/Retry/Ignore).
int DismissAnswer(const BoxState& state) {
  for (const Button& b : state.buttons) {
    if (b.id == IDCANCEL) return IDCANCEL;
  }
  if (state.buttons.size() == 1) return state.buttons[0].id;
  return 0;
}

// Indexed by the answer IDs 0 to IDNO (7); anything outside that prints "?".
const wchar_t* AnswerName(int answer) {
  static const wchar_t* const kNames[] = {L"0",       L"IDOK",    L"IDCANCEL", L"IDABORT",
                                          L"IDRETRY", L"IDIGNORE", L"IDYES",   L"IDNO"};
  return answer >= 0 && answer <= IDNO ? kNames[answer] : L"?";
}

// "IDYES", "yes", "6" -> IDYES; 0 when not understood.
int ParseAnswer(const char* text) {
  // Upper-cased and stripped of an "ID" prefix first, so "idyes", "Yes" and "IDYES" all become
  // "YES".
  std::string value(text);
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (value.rfind("ID", 0) == 0) value.erase(0, 2);
  static const char* const kNames[] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO"};
  for (int i = 1; i <= IDNO; ++i) {
    if (value == kNames[i]) return i;
  }
  // atoi yields 0 for text that is not a number, and any number outside 1 to 7 also becomes 0; "6"
  // gives IDYES.
  const int number = std::atoi(value.c_str());
  return number >= IDOK && number <= IDNO ? number : 0;
}

// Zero means no icon, and Layout then starts the text at the left margin.
wchar_t IconMark(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return L'\u00D7';
    case MB_ICONWARNING:
      return L'!';
    case MB_ICONINFORMATION:
      return L'i';
    case MB_ICONQUESTION:
      return L'?';
    default:
      return 0;
  }
}

COLORREF IconColour(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return RGB(0xD0, 0x30, 0x30);
    case MB_ICONWARNING:
      return RGB(0xE0, 0xA0, 0x00);
    default:
      return RGB(0x20, 0x70, 0xD0);
  }
}

// Ignores 0 (a box that cannot be dismissed) and any second answer; DestroyWindow plus done ends
// RunBox's loop.
void Finish(HWND hwnd, BoxState& state, int answer) {
  if (state.done || answer == 0) return;
  state.result = answer;
  state.done = true;
  DestroyWindow(hwnd);
}

// Each brush is deleted at the end of its scope, after the fills that use it.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
  ~SolidBrush() {
    if (brush_ != nullptr) DeleteObject(brush_);
  }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

void Paint(HWND hwnd, const BoxState& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // With no DC nothing is drawn and EndPaint is not called.
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  SolidBrush background(RGB(0xF0, 0xF0, 0xF0));
  FillRect(dc, &client, background.get());
  // The same stock font Layout measured with, so the wrapped text fits text_rect.
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);

  if (const wchar_t mark = IconMark(state.type)) {
    SolidBrush icon(IconColour(state.type));
    FillRect(dc, &state.icon_rect, icon.get());
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    RECT r = state.icon_rect;
    DrawTextW(dc, &mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SetTextColor(dc, RGB(0, 0, 0));
  RECT text = state.text_rect;
  DrawTextW(dc, state.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);

  SolidBrush face(RGB(0xFD, 0xFD, 0xFD));
  SolidBrush frame(RGB(0xAD, 0xAD, 0xAD));
  SolidBrush focus(RGB(0x00, 0x78, 0xD7));
  for (size_t i = 0; i < state.buttons.size(); ++i) {
    RECT r = state.buttons[i].rect;
    FillRect(dc, &r, face.get());
    // The focused button, the one Enter answers, gets the accent frame.
    FrameRect(dc, &r, i == state.focused ? focus.get() : frame.get());
    DrawTextW(dc, state.buttons[i].label, -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before RunBox stores the state, or after it clears it, get default
  // handling.
  if (state == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *state);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client itself, so the background erase is skipped.
      return 1;
    case WM_LBUTTONUP: {
      const POINT pt = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      for (const Button& b : state->buttons) {
        // A click counts on button release inside a button; where the press happened is not
        // checked.
        if (PtInRect(&b.rect, pt)) {
          Finish(hwnd, *state, b.id);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        Finish(hwnd, *state, state->buttons[state->focused].id);
      } else if (wparam == VK_ESCAPE) {
        Finish(hwnd, *state, DismissAnswer(*state));
      } else if (wparam == VK_TAB || wparam == VK_RIGHT) {
        // Focus wraps: with three buttons, Right from 2 goes to 0.
        state->focused = (state->focused + 1) % state->buttons.size();
        InvalidateRect(hwnd, nullptr, FALSE);
      } else if (wparam == VK_LEFT) {
        // Adding the size before subtracting keeps the unsigned index from wrapping: Left from 0
        // with three buttons gives (0 + 3 - 1) % 3 = 2.
        state->focused = (state->focused + state->buttons.size() - 1) % state->buttons.size();
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_CLOSE:
      // The close box never reaches DefWindowProc, so on Yes/No boxes it does nothing.
      Finish(hwnd, *state, DismissAnswer(*state));
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

bool RegisterBoxClass() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BoxProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Sizes the box around its text and places icon, text and buttons; returns the client size.
SIZE Layout(HWND hwnd, BoxState& state) {
  // DT_CALCRECT wraps at 420 pixels and sets right and bottom to the text's size; without a DC
  // they stay 420 and 0.
  RECT measure = {0, 0, kMaxTextWidth, 0};
  if (HDC dc = GetDC(hwnd)) {
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, state.text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old_font);
    ReleaseDC(hwnd, dc);
  }
  const int text_left = kMargin + (IconMark(state.type) != 0 ? kIconSize + kMargin : 0);
  // At least the icon's height, so one-line text still leaves room for the icon.
  const int text_height = std::max<int>(measure.bottom - measure.top, kIconSize);
  // Two buttons take 2 * (80 + 8) - 8 = 168 pixels, so the client is max(text width, 168 + 32,
  // 220) wide.
  const int buttons_width = static_cast<int>(state.buttons.size()) * (kButtonWidth + kButtonGap) -
                            kButtonGap;
  const int width = std::max({text_left + static_cast<int>(measure.right) + kMargin,
                              buttons_width + 2 * kMargin, kMinClientWidth});
  // Short text gives 16 + 32 + 16 + 26 + 16 = 106 pixels of client height.
  const int height = kMargin + text_height + kMargin + kButtonHeight + kMargin;

  state.icon_rect = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  state.text_rect = {text_left, kMargin, width - kMargin, kMargin + text_height};
  // Buttons are right-aligned on the bottom row.
  int x = width - kMargin - buttons_width;
  const int y = height - kMargin - kButtonHeight;
  for (Button& b : state.buttons) {
    b.rect = {x, y, x + kButtonWidth, y + kButtonHeight};
    x += kButtonWidth + kButtonGap;
  }
  return {width, height};
}

// Shows the box and runs its loop; returns the answer (0 when it could not be shown).
int RunBox(HWND owner, BoxState& state, LPCWSTR caption) {
  if (!RegisterBoxClass()) return 0;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Created at a dummy size because Layout needs a DC of this window to measure the text;
  // SetWindowPos then sets the real size.
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kClassName, caption, style,
                              0, 0, 100, 100, owner, nullptr, nullptr, nullptr);
  if (hwnd == nullptr) return 0;
  // Stored before layout and showing so paint and input see the state.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  const SIZE client = Layout(hwnd, state);
  RECT frame = {0, 0, client.cx, client.cy};
  // Turns the client size into the outer window size including caption and frame.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  // Centred on the owner, else on the owner's (or primary) monitor's work area.
  RECT centre = {};
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  // The owner's monitor, or the box's own when there is no owner, falling back to the primary
  // monitor.
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : hwnd, MONITOR_DEFAULTTOPRIMARY),
                  &mi);
  // An owner whose rectangle cannot be read is treated like no owner.
  if (owner == nullptr || !GetWindowRect(owner, &centre)) centre = mi.rcWork;
  SetWindowPos(hwnd, nullptr, (centre.left + centre.right) / 2 - w / 2,
               (centre.top + centre.bottom) / 2 - h / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);

  // The owner is re-enabled later only if this call disabled it.
  const bool disable_owner = owner != nullptr && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);

  MSG msg = {};
  bool quit = false;
  // Every message of the thread is dispatched, so the thread's other windows keep receiving theirs
  // while the box is up.
  while (!state.done && IsWindow(hwnd)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // Only a real WM_QUIT (0) is passed on below; an error (-1) just leaves the loop.
      quit = got == 0;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner is enabled again before the box goes away so SetActiveWindow can activate it.
  if (disable_owner) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    // Clearing the pointer first keeps BoxProc from touching the state during destruction.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  if (owner != nullptr) SetActiveWindow(owner);
  if (quit) {
    // The outer loop must end as well; the box answers as if dismissed.
    PostQuitMessage(static_cast<int>(msg.wParam));
    if (!state.done) {
      const int dismiss = DismissAnswer(state);
      // A box that cannot be dismissed answers with its last button.
      state.result = dismiss != 0 ? dismiss : state.buttons.back().id;  // No, Ignore
    }
  }
  return state.result;
}

}  // namespace

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  BoxState state;
  state.text = lpText != nullptr ? lpText : L"";
  state.type = uType;
  state.buttons = ButtonsFor(uType);
  // MB_DEFBUTTON2 (0x100) gives index 1; a default past the last button falls back to the first.
  const size_t default_button = (uType & MB_DEFMASK) >> 8;
  state.focused = default_button < state.buttons.size() ? default_button : 0;
  const LPCWSTR caption = lpCaption != nullptr ? lpCaption : L"Error";

  int answer = 0;
  // A preset answer skips the window entirely; it is not checked against the box's buttons, and
  // unreadable text answers 0.
  if (const char* preset = std::getenv("LATTICE_MESSAGEBOX_ANSWER");
      preset != nullptr && *preset != '\0') {
    answer = ParseAnswer(preset);
  } else {
    answer = RunBox(hWnd, state, caption);
  }
  // Every box is journaled with its caption, text, type and answer, whether shown or preset.
  port::backend::WriteJournal("MessageBox", {caption, state.text, std::to_wstring(uType),
                                             AnswerName(answer)});
  return answer;
}
