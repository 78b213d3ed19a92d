// Records that pass between controls, the paint manager and windows: input events handed to one
// control, notifications raised by controls, and the listener interfaces of a paint manager.
#pragma once

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

class CControlUI;

// Event type numbers. Controls compare them and test ranges, so the values are fixed; 1, 2, 7, 8
// and 22 are never used.
enum EVENTTYPE_UI {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN = 2,
  UIEVENT_KEYDOWN = 3,
  UIEVENT_KEYUP = 4,
  UIEVENT_CHAR = 5,
  UIEVENT_SYSKEY = 6,
  UIEVENT__KEYEND = 7,
  UIEVENT__MOUSEBEGIN = 8,
  UIEVENT_MOUSEMOVE = 9,
  UIEVENT_MOUSELEAVE = 10,
  UIEVENT_MOUSEENTER = 11,
  UIEVENT_MOUSEHOVER = 12,
  UIEVENT_BUTTONDOWN = 13,
  UIEVENT_BUTTONUP = 14,
  UIEVENT_RBUTTONDOWN = 15,
  UIEVENT_RBUTTONUP = 16,
  UIEVENT_MBUTTONDOWN = 17,
  UIEVENT_MBUTTONUP = 18,
  UIEVENT_DBLCLICK = 19,
  UIEVENT_CONTEXTMENU = 20,
  UIEVENT_SCROLLWHEEL = 21,
  UIEVENT__MOUSEEND = 22,
  UIEVENT_KILLFOCUS = 23,
  UIEVENT_SETFOCUS = 24,
  UIEVENT_WINDOWSIZE = 25,
  UIEVENT_SETCURSOR = 26,
  UIEVENT_TIMER = 27,
  UIEVENT__LAST = 28,
};

// The same numbers under the names used by controls and the paint manager.
inline constexpr int EventKeyDown = UIEVENT_KEYDOWN;
inline constexpr int EventKeyUp = UIEVENT_KEYUP;
inline constexpr int EventChar = UIEVENT_CHAR;
inline constexpr int EventSysKey = UIEVENT_SYSKEY;
inline constexpr int EventMouseMove = UIEVENT_MOUSEMOVE;
inline constexpr int EventMouseLeave = UIEVENT_MOUSELEAVE;
inline constexpr int EventMouseEnter = UIEVENT_MOUSEENTER;
inline constexpr int EventMouseHover = UIEVENT_MOUSEHOVER;
inline constexpr int EventButtonDown = UIEVENT_BUTTONDOWN;
inline constexpr int EventButtonUp = UIEVENT_BUTTONUP;
inline constexpr int EventRButtonDown = UIEVENT_RBUTTONDOWN;
inline constexpr int EventRButtonUp = UIEVENT_RBUTTONUP;
inline constexpr int EventMButtonDown = UIEVENT_MBUTTONDOWN;
inline constexpr int EventMButtonUp = UIEVENT_MBUTTONUP;
inline constexpr int EventDblClick = UIEVENT_DBLCLICK;
inline constexpr int EventContextMenu = UIEVENT_CONTEXTMENU;
inline constexpr int EventScrollWheel = UIEVENT_SCROLLWHEEL;
inline constexpr int EventKillFocus = UIEVENT_KILLFOCUS;
inline constexpr int EventSetFocus = UIEVENT_SETFOCUS;
inline constexpr int EventWindowSize = UIEVENT_WINDOWSIZE;
inline constexpr int EventSetCursor = UIEVENT_SETCURSOR;
inline constexpr int EventTimer = UIEVENT_TIMER;

// Mouse events are exactly 9..21 (the wheel included, focus events not); keyboard events 3..6.
inline constexpr bool IsMouseEvent(int type) {
  return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}
inline constexpr bool IsKeyEvent(int type) {
  return type > UIEVENT__KEYBEGIN && type < UIEVENT__KEYEND;
}

// Key-state bits of an event built from the keyboard state. Button messages carry the low word
// of their wParam instead (the platform's MK_ bits, which share these values).
inline constexpr WORD UIKEYSTATE_LBUTTON = 0x01;
inline constexpr WORD UIKEYSTATE_RBUTTON = 0x02;
inline constexpr WORD UIKEYSTATE_SHIFT = 0x04;
inline constexpr WORD UIKEYSTATE_CONTROL = 0x08;
inline constexpr WORD UIKEYSTATE_ALT = 0x20;

// Flags of CControlUI::FindControl.
inline constexpr UINT UIFIND_ALL = 0x00000000;
inline constexpr UINT UIFIND_VISIBLE = 0x00000001;
inline constexpr UINT UIFIND_ENABLED = 0x00000002;
inline constexpr UINT UIFIND_HITTEST = 0x00000004;
inline constexpr UINT UIFIND_UPDATETEST = 0x00000008;
inline constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
inline constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Control capability flags (CControlUI::GetControlFlags).
inline constexpr UINT UIFLAG_TABSTOP = 0x00000001;
inline constexpr UINT UIFLAG_SETCURSOR = 0x00000002;

// Notification type texts.
#define DUI_MSGTYPE_CLICK (L"click")
#define DUI_MSGTYPE_MENU (L"menu")
#define DUI_MSGTYPE_SELECTCHANGED (L"selectchanged")
#define DUI_MSGTYPE_CHECKCLICK (L"checkclick")
#define DUI_MSGTYPE_SETFOCUS (L"setfocus")
#define DUI_MSGTYPE_KILLFOCUS (L"killfocus")
#define DUI_MSGTYPE_TIMER (L"timer")
#define DUI_MSGTYPE_WINDOWINIT (L"windowinit")
#define DUI_MSGTYPE_WINDOWSIZE (L"windowsize")
#define DUI_MSGTYPE_RETURN (L"return")
#define DUI_MSGTYPE_TEXTCHANGED (L"textchanged")
#define DUI_MSGTYPE_SCROLL (L"scroll")
#define DUI_MSGTYPE_RCLICK (L"rclick")
#define DUI_MSGTYPE_DBCLICK (L"dbclick")
#define DUI_MSGTYPE_LINK (L"link")
#define DUI_MSGTYPE_VALUECHANGED (L"valuechanged")
#define DUI_MSGTYPE_PREDROPDOWN (L"predropdown")
#define DUI_MSGTYPE_DROPDOWN (L"dropdown")
#define DUI_MSGTYPE_ITEMCLICK (L"itemclick")
#define DUI_MSGTYPE_ITEMRCLICK (L"itemrclick")
#define DUI_MSGTYPE_TABSELECT (L"tabselect")
#define DUI_MSGTYPE_ITEMSELECT (L"itemselect")
#define DUI_MSGTYPE_ITEMEXPAND (L"itemexpand")
#define DUI_MSGTYPE_BUTTONDOWN (L"buttondown")
#define DUI_MSGTYPE_MOUSEENTER (L"mouseenter")
#define DUI_MSGTYPE_MOUSELEAVE (L"mouseleave")
#define DUI_MSGTYPE_HEADERCLICK (L"headerclick")
#define DUI_MSGTYPE_ITEMDBCLICK (L"itemdbclick")
#define DUI_MSGTYPE_SHOWACTIVEX (L"showactivex")
#define DUI_MSGTYPE_ITEMCOLLAPSE (L"itemcollapse")
#define DUI_MSGTYPE_ITEMACTIVATE (L"itemactivate")
#define DUI_MSGTYPE_INITCELL (L"initcell")
#define DUI_MSGTYPE_DRAWITEM (L"drawitem")
#define DUI_MSGTYPE_SORTITEM (L"sortitem")
#define DUI_MSGTYPE_STARTEDIT (L"startedit")
#define DUI_MSGTYPE_ENDEDIT (L"endedit")
#define DUI_MSGTYPE_DELETEITEM (L"deleteitem")
#define DUI_MSGTYPE_GRIDSTARTEDIT (L"gridstartedit")
#define DUI_MSGTYPE_GRIDENDEDIT (L"gridendedit")
#define DUI_MSGTYPE_GRIDSTARTSELCHANGE (L"gridstartselchange")
#define DUI_MSGTYPE_GRIDENDSELCHANGE (L"gridendselchange")
#define DUI_MSGTYPE_GRIDDROPDOWNLIST (L"griddropdownlist")
#define DUI_MSGTYPE_GRIDGETDISPINFO (L"gridgetdispinfo")
#define DUI_MSGTYPE_SCINOTIFY (L"scinotify")
#define DUI_MSGTYPE_TABACTIVEFORM (L"tabactiveform")
#define DUI_MSGTYPE_TABNOACTIVEFORM (L"tabnoactiveform")

// An input event for one control. The sender is the control the event is about; for mouse-leave
// it is the control being left and for kill-focus the control that receives the focus.
struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  TCHAR chKey = 0;  // NOTE: a 16-bit unit on Windows; here wchar_t, holding the same values
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A control notification. The sender may be null: a control deleted while its notification
// waited in the queue is forgotten by the paint manager.
struct TNotifyUI {
  CDuiString sType;
  CDuiString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receives every notification of the paint manager it is registered with.
class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

// A message listener; setting bHandled consumes the message and the result becomes its result.
class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

// Offered every message before translation; 0 means consumed.
class ITranslateAccelerator {
 public:
  virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;

 protected:
  ~ITranslateAccelerator() = default;
};

}  // namespace Lattice
