/*
 * Translates X key symbols for a Windows-style keyboard layer. VirtualKeyFromKeysym gives a
 * virtual-key code plus an extended-key flag, and CharFromKeysym gives the character the symbol
 * types. The two are independent pure lookups: a caller that wants both a key and its text calls
 * each with the same symbol, and either answers 0 for a symbol it does not know.
 */
#include "port/backend/x11/x11_keymap.h"

#include <X11/keysym.h>

#include "port/win32.h"

namespace port::backend::x11 {

VirtualKey VirtualKeyFromKeysym(unsigned long ks) {
  // Letters map to the upper-case virtual key whatever the symbol's case, so both XK_c and XK_C
  // give 'A' + 2 = 'C'. Digits and F1 to F12 rely on the X symbols running consecutively, as the
  // Windows codes do.
  if (ks >= XK_a && ks <= XK_z) return {static_cast<unsigned>('A' + (ks - XK_a)), false};
  if (ks >= XK_A && ks <= XK_Z) return {static_cast<unsigned>('A' + (ks - XK_A)), false};
  if (ks >= XK_0 && ks <= XK_9) return {static_cast<unsigned>('0' + (ks - XK_0)), false};
  if (ks >= XK_F1 && ks <= XK_F12) return {static_cast<unsigned>(VK_F1 + (ks - XK_F1)), false};
  // Keypad digits take the numeric-pad codes, which keeps them apart from the digit row.
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return {static_cast<unsigned>(VK_NUMPAD0 + (ks - XK_KP_0)), false};
  switch (ks) {
    case XK_BackSpace: return {VK_BACK, false};
    case XK_Tab: case XK_ISO_Left_Tab: return {VK_TAB, false};
    case XK_Return: return {VK_RETURN, false};
    // The flag follows the Windows extended-key bit. Keypad Enter, right Control, right Alt and
    // the separate navigation block set it. The keypad's own navigation keys, XK_KP_Home and the
    // others below, return the same codes without it, and that is what tells the two apart.
    case XK_KP_Enter: return {VK_RETURN, true};
    case XK_Escape: return {VK_ESCAPE, false};
    case XK_space: return {VK_SPACE, false};
    case XK_Shift_L: return {VK_SHIFT, false};
    case XK_Shift_R: return {VK_SHIFT, false};
    case XK_Control_L: return {VK_CONTROL, false};
    case XK_Control_R: return {VK_CONTROL, true};
    case XK_Alt_L: case XK_Meta_L: return {VK_MENU, false};
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: return {VK_MENU, true};
    case XK_Super_L: return {VK_LWIN, true};
    case XK_Super_R: return {VK_RWIN, true};
    case XK_Menu: return {VK_APPS, true};
    case XK_Pause: return {VK_PAUSE, false};
    case XK_Caps_Lock: return {VK_CAPITAL, false};
    case XK_Num_Lock: return {VK_NUMLOCK, true};
    case XK_Scroll_Lock: return {VK_SCROLL, false};
    case XK_Print: return {VK_SNAPSHOT, true};
    case XK_Page_Up: return {VK_PRIOR, true};
    case XK_Page_Down: return {VK_NEXT, true};
    case XK_End: return {VK_END, true};
    case XK_Home: return {VK_HOME, true};
    case XK_Left: return {VK_LEFT, true};
    case XK_Up: return {VK_UP, true};
    case XK_Right: return {VK_RIGHT, true};
    case XK_Down: return {VK_DOWN, true};
    case XK_Insert: return {VK_INSERT, true};
    case XK_Delete: return {VK_DELETE, true};
    case XK_KP_Page_Up: return {VK_PRIOR, false};
    case XK_KP_Page_Down: return {VK_NEXT, false};
    case XK_KP_End: return {VK_END, false};
    case XK_KP_Home: return {VK_HOME, false};
    case XK_KP_Left: return {VK_LEFT, false};
    case XK_KP_Up: return {VK_UP, false};
    case XK_KP_Right: return {VK_RIGHT, false};
    case XK_KP_Down: return {VK_DOWN, false};
    case XK_KP_Insert: return {VK_INSERT, false};
    case XK_KP_Delete: return {VK_DELETE, false};
    case XK_KP_Multiply: return {VK_MULTIPLY, false};
    case XK_KP_Add: return {VK_ADD, false};
    case XK_KP_Subtract: return {VK_SUBTRACT, false};
    case XK_KP_Decimal: return {VK_DECIMAL, false};
    case XK_KP_Divide: return {VK_DIVIDE, true};
    case XK_semicolon: return {VK_OEM_1, false};
    case XK_equal: return {VK_OEM_PLUS, false};
    case XK_comma: return {VK_OEM_COMMA, false};
    case XK_minus: return {VK_OEM_MINUS, false};
    case XK_period: return {VK_OEM_PERIOD, false};
    case XK_slash: return {0xBF, false};         // VK_OEM_2
    case XK_grave: return {0xC0, false};         // VK_OEM_3
    case XK_bracketleft: return {0xDB, false};   // VK_OEM_4
    case XK_backslash: return {0xDC, false};     // VK_OEM_5
    case XK_bracketright: return {0xDD, false};  // VK_OEM_6
    case XK_apostrophe: return {0xDE, false};    // VK_OEM_7
    case XK_less: return {0xE2, false};          // VK_OEM_102
    default: return {0, false};
  }
}

wchar_t CharFromKeysym(unsigned long ks) {
  // Printable ASCII and the upper Latin-1 range share their values with Unicode, so the symbol is
  // the character; the control gaps 0x00-0x1F and 0x7F-0x9F fall through. Unicode symbols are
  // 0x01000000 plus the code point, so 0x010020AC yields 0x20AC.
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return static_cast<wchar_t>(ks);
  // Unicode key symbols carry the code point directly.
  if ((ks & 0xFF000000UL) == 0x01000000UL) return static_cast<wchar_t>(ks & 0x00FFFFFFUL);
  // Editing keys give their control characters, and both Enter keys give '\r', not '\n'.
  switch (ks) {
    case XK_BackSpace: return L'\b';
    case XK_Tab: case XK_ISO_Left_Tab: return L'\t';
    case XK_Return: case XK_KP_Enter: return L'\r';
    case XK_Escape: return 0x1B;
    case XK_KP_Space: return L' ';
    case XK_EuroSign: return 0x20AC;
    default: break;
  }
  // Keypad digits are checked after the switch. Keypad operators such as XK_KP_Add match nothing
  // here and give 0.
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<wchar_t>(L'0' + (ks - XK_KP_0));
  return 0;
}

}  // namespace port::backend::x11
