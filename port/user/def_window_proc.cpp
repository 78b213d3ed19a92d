// The default window procedure.
#include <algorithm>

#include "port/user/window_manager.h"

using port::user::MessageQueue;
using port::user::Send;
using port::user::WindowManager;

namespace port::user {
void BeginMove(HWND hwnd, POINT screen_pt, int size_edge);
}

namespace {

// Classifies a screen point in a fixed order. Outside the window gives HTNOWHERE and inside the
// client gives HTCLIENT. Next come the resize bands of thick-frame windows, then the caption
// strip, and anything else is border.
LRESULT HitTest(HWND hwnd, POINT pt) {
  auto& wm = WindowManager::Get();
  std::lock_guard lock(wm.mu);
  auto w = wm.Find(hwnd);
  if (!w) return HTNOWHERE;
  POINT o = wm.WindowOrigin(*w);
  // The window rectangle is rebuilt at the screen origin from WindowOrigin, keeping only the
  // stored width and height.
  RECT wr{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  RECT cr = port::user::Offset(w->client, o);
  if (PtInRect(&cr, pt)) return HTCLIENT;
  if (w->style & WS_THICKFRAME) {
    // Width of the resize band. For example, with frame 4 and padding 4, points less than 8 px
    // inside an edge count as that edge.
    int frame = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    bool left = pt.x < wr.left + frame, right = pt.x >= wr.right - frame;
    bool top = pt.y < wr.top + frame, bottom = pt.y >= wr.bottom - frame;
    // Corners are tested before single edges, so a point in two bands gets the diagonal code.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // Both WS_CAPTION bits must be set, and the point must lie above the client top. Points beside
  // or below the client area fall through to HTBORDER.
  if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < cr.top) return HTCAPTION;
  return HTBORDER;
}

// Maps a hit code to a standard cursor id for LoadCursorW. Opposite edges and opposite corners
// share a shape. Every other code, the client and caption included, uses the default id.
int CursorForHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return 32644;
    case HTTOP:
    case HTBOTTOM: return 32645;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return 32642;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return 32643;
    default: return 32512;
  }
}

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto& wm = WindowManager::Get();
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
      if (cs && cs->lpszName) {
        std::lock_guard lock(wm.mu);
        // Stores the creation title, so WM_GETTEXT returns it before any WM_SETTEXT.
        if (auto w = wm.Find(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      DWORD style = 0, ex = 0;
      {
        std::lock_guard lock(wm.mu);
        auto w = wm.Find(hwnd);
        if (!w) return 0;
        style = w->style;
        ex = w->ex_style;
        // A minimized window keeps the proposed rectangle unchanged.
        if (style & WS_MINIMIZE) return 0;
      }
      RECT in;
      port::user::FrameInsets(style, ex, &in);
      // A non-zero wparam means lparam is NCCALCSIZE_PARAMS, and only its first rectangle is
      // narrowed. Otherwise lparam is a bare RECT.
      RECT* r = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                       : reinterpret_cast<RECT*>(lparam);
      r->left += in.left;
      r->top += in.top;
      // The clamps keep right >= left and bottom >= top, so insets larger than the window give an
      // empty client area, never a negative one.
      r->right = std::max(r->left, r->right - in.right);
      r->bottom = std::max(r->top, r->bottom - in.bottom);
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_NCACTIVATE:
      return TRUE;
    case WM_ACTIVATE:
      // Acts only on activation while not minimized (high word zero). Focus is left alone when it
      // is already this window or one of its descendants.
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      HWND parent = GetParent(hwnd);
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && parent) {
        // A child asks its parent first. Any non-zero answer from the parent is returned;
        // otherwise the window activates.
        LRESULT r = Send(parent, WM_MOUSEACTIVATE, wparam, lparam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        // The parent gets the first say. If it returns TRUE, the child leaves the cursor as it is.
        if (parent && Send(parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
      }
      // The hit code is a signed short in the low word, so negative codes such as HTERROR compare
      // correctly.
      LRESULT hit = static_cast<short>(LOWORD(lparam));
      if (hit == HTCLIENT) {
        HCURSOR c = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
        if (c) {
          SetCursor(c);
          return TRUE;
        }
        // With no class cursor, FALSE is returned and the current cursor is left unchanged.
        return FALSE;
      }
      if (hit == HTERROR) return FALSE;
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(CursorForHit(hit))));
      return TRUE;
    }
    case WM_NCLBUTTONDOWN:
      switch (wparam) {
        case HTCAPTION:
          // SC_MOVE plus HTCAPTION leaves a non-zero low nibble. The SC_MOVE case below therefore
          // uses the lparam point rather than reading the cursor position.
          Send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lparam);
          break;
        case HTMINBUTTON: Send(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lparam); break;
        case HTMAXBUTTON:
          Send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
          break;
        case HTCLOSE: Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam); break;
        default:
          // For example, HTBOTTOMRIGHT gives SC_SIZE + 8. The SC_SIZE case passes that low nibble
          // to BeginMove as the edge being dragged.
          if (wparam >= HTLEFT && wparam <= HTBOTTOMRIGHT) {
            // The border codes follow the WMSZ_* order: HTLEFT (10) is WMSZ_LEFT (1).
            Send(hwnd, WM_SYSCOMMAND, SC_SIZE + (wparam - HTLEFT + 1), lparam);
          }
          break;
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wparam == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX)) {
        Send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry extra data (a hit marker or a size edge), so only the masked
      // command is matched.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE: Send(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE: {
          POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          if ((wparam & 0x0F) == 0) GetCursorPos(&pt);  // from the keyboard menu
          port::user::BeginMove(hwnd, pt, 0);
          break;
        }
        case SC_SIZE: {
          POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          if ((wparam & 0x0F) == 0) break;  // keyboard sizing is not offered
          port::user::BeginMove(hwnd, pt, static_cast<int>(wparam & 0x0F));
          break;
        }
        default: break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window even when a child has the focus, because the close goes
      // to the root.
      if (wparam == VK_F4 && (HIWORD(lparam) & KF_ALTDOWN)) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        Send(root, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The BeginPaint/EndPaint pair validates the update region, so WM_PAINT stops arriving for
      // it.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
      // Returning zero tells the caller the background was not erased.
      if (!brush) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wparam), &rc, brush);
      return 1;
    }
    case WM_PRINT:
      if (lparam & PRF_ERASEBKGND) Send(hwnd, WM_ERASEBKGND, wparam, 0);
      if (lparam & PRF_CLIENT) Send(hwnd, WM_PRINTCLIENT, wparam, lparam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lparam);
      // WM_MOVE carries the client area's top-left corner: the window rectangle's corner plus the
      // client offset. It is taken under the lock and sent after the lock is released.
      if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT o{0, 0};
        {
          std::lock_guard lock(wm.mu);
          if (auto w = wm.Find(hwnd)) o = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        }
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
      }
      if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Minimized is checked before maximized.
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, kind, MAKELPARAM(rc.right, rc.bottom));
      }
      return 0;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lparam);
      std::lock_guard lock(wm.mu);
      auto w = wm.Find(hwnd);
      if (!w) return FALSE;
      w->text = text ? text : L"";
      // Only top-level windows push the new title to their backend surface, and this is done while
      // wm.mu is still held.
      if (!w->parent) wm.SyncSurfaceLocked(*w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPWSTR>(lparam);
      int max = static_cast<int>(wparam);
      if (!buf || max <= 0) return 0;
      std::lock_guard lock(wm.mu);
      auto w = wm.Find(hwnd);
      if (!w) return 0;
      // Copies at most max-1 characters and always terminates. For example, max 4 with text
      // "window" writes "win" and returns 3.
      int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
      std::copy_n(w->text.c_str(), n, buf);
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard lock(wm.mu);
      auto w = wm.Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON: {
      std::lock_guard lock(wm.mu);
      auto w = wm.Find(hwnd);
      if (!w) return 0;
      // Any wparam other than ICON_BIG selects the small slot. The previous handle is returned,
      // not destroyed.
      HICON& slot = wparam == ICON_BIG ? w->icon_big : w->icon_small;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      std::lock_guard lock(wm.mu);
      auto w = wm.Find(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wparam == ICON_BIG ? w->icon_big : w->icon_small);
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      // A child forwards these messages to its parent and returns the parent's result, so they
      // climb until some window handles them. Top-level windows return 0.
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent) return Send(parent, msg, wparam, lparam);
      }
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ClientToScreen(hwnd, &pt);
      // The click point is converted to screen coordinates, and the window itself is passed as
      // wparam.
      Send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_GETMINMAXINFO:
    case WM_NCPAINT:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_SHOWWINDOW:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    default:
      return 0;
  }
}
