// A popup menu on screen: a top-level window of our own drawing (light background, the entry under
// the pointer or chosen by the arrow keys highlighted, grey entries in grey text, separators as
// lines) and the modal loop TrackPopupMenu runs while it is shown. The loop takes the mouse
// (capture) and every key of the thread; the rest of the thread's messages are dispatched as usual.
//
// FIXME: on X11 the capture is ours only, not a pointer grab: a click in another program's window
// does not close the menu (Escape or a click in one of ours does). An active grab while the
// menu is up would fix it.
#pragma once

#include <vector>

#include "port/user/menu.h"

namespace port::user {

class PopupMenu {
 public:
  // `owner` receives WM_ENTERIDLE while the loop waits; the window is owned by its top level.
  PopupMenu(HMENU menu, std::vector<MenuItem> items, UINT flags, HWND owner);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Shows the menu at `pt` (screen; placed per the TPM_* alignment and kept on the monitor's work
  // area) and runs the loop until an entry is chosen or the menu is cancelled. The chosen command,
  // 0 when none. A WM_QUIT ends the loop (cancelled) and is posted again for the outer loop.
  UINT_PTR Run(POINT pt);

  // EndMenu: cancels the menu the calling thread is tracking. False when there is none.
  static bool CancelCurrent();
  // The menu the calling thread is tracking, or null.
  static PopupMenu* Current();

  HWND hwnd() const { return hwnd_; }
  HMENU menu() const { return menu_; }
  // Screen rectangle of the entry at `position`; false when there is none or it is not shown.
  bool ItemRect(UINT position, RECT* rect) const;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static bool RegisterClassOnce();

  bool Create(POINT pt);
  void Paint();
  int ItemAt(POINT screen) const;  // index of the entry under a screen point, -1 if none
  void SetHot(int index);
  void Step(int direction);        // the next selectable entry up (-1) or down (+1)
  void Finish(UINT_PTR command);
  bool FilterMouse(const MSG& msg);
  bool FilterKey(MSG& msg);

  HMENU menu_;  // the handle it was made from; may be destroyed meanwhile, never read through
  std::vector<MenuItem> items_;
  std::vector<RECT> rects_;  // client coordinates of each entry
  UINT flags_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;  // stock object, not deleted
  int hot_ = -1;
  bool done_ = false;
  UINT_PTR chosen_ = 0;
};

}  // namespace port::user
