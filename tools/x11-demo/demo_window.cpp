/*
 * Draws a fixed frameless popup with a caption band, two shapes and text, and reports paint,
 * click, key, character, move and close events as short text lines through the Report that
 * CreateDemoWindow stores.
 */
#include "tools/x11-demo/demo_window.h"

#include <cstdio>

namespace demo {
namespace {

constexpr wchar_t kClass[] = L"LatticeX11Demo";

// Owned by the one demo window of the process; replaced by CreateDemoWindow.
Report& Reporter() {
  static Report report;
  return report;
}

// Lines longer than the 64-byte buffer are cut by snprintf; b is passed even when the format uses
// only a. Nothing is reported while the stored Report tests false.
void Say(const char* format, long a, long b = 0) {
  char line[64];
  std::snprintf(line, sizeof line, format, a, b);
  if (Reporter()) Reporter()(line);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Paint(HDC dc) {
  Fill(dc, {0, 0, kWidth, kHeight}, RGB(246, 246, 240));
  Fill(dc, {0, 0, kWidth, kCaptionHeight}, RGB(40, 60, 90));
  Fill(dc, {20, 50, 100, 110}, RGB(210, 40, 40));
  HBRUSH blue = CreateSolidBrush(RGB(40, 90, 220));
  HPEN no_pen = static_cast<HPEN>(GetStockObject(NULL_PEN));
  // NULL_PEN leaves the ellipse without an outline. The old pen and brush are selected back before
  // the blue brush is deleted, because an object still selected into a DC cannot be deleted.
  HGDIOBJ old_brush = SelectObject(dc, blue);
  HGDIOBJ old_pen = SelectObject(dc, no_pen);
  Ellipse(dc, 130, 50, 200, 110);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(blue);

  LOGFONTW lf{};
  // A negative height asks for a character height of 14 logical units rather than a cell height.
  lf.lfHeight = -14;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::wcscpy(lf.lfFaceName, L"微软雅黑");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT caption{12, 0, kWidth - 12, kCaptionHeight};
  DrawTextW(dc, L"Vexla for iOS 安装程序", -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  SetTextColor(dc, RGB(30, 30, 30));
  RECT body{20, 125, kWidth - 20, kHeight - 10};
  DrawTextW(dc, L"Drag the caption to move this window. 拖动标题栏可以移动窗口，按键和点击会被记录。",
            -1, &body, DT_WORDBREAK);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      Say("painted", 0);  // after EndPaint: the pixels have been handed to the backend
      return 0;
    }
    case WM_NCHITTEST: {
      // lparam holds screen coordinates; after conversion, points in the top kCaptionHeight pixels
      // return HTCAPTION, so the system drags the popup from there.
      POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(hwnd, &pt);
      return pt.y < kCaptionHeight ? HTCAPTION : HTCLIENT;
    }
    case WM_LBUTTONDOWN:
      Say("click %ld %ld", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_KEYDOWN:
      Say("key %ld", static_cast<long>(wparam));
      return 0;
    case WM_CHAR:
      Say("char %ld", static_cast<long>(wparam));
      return 0;
    case WM_MOVE:
      Say("move %ld %ld", GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_CLOSE:
      Say("close", 0);
      // Destroying the window leads to WM_DESTROY, whose quit message ends the message loop.
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

HWND CreateDemoWindow(int x, int y, Report report) {
  Reporter() = std::move(report);
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  HWND hwnd = CreateWindowExW(0, kClass, L"Vexla 演示", WS_POPUP | WS_VISIBLE, x, y, kWidth,
                              kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  // UpdateWindow sends WM_PAINT at once, so "painted" is reported before this returns.
  if (hwnd != nullptr) UpdateWindow(hwnd);
  return hwnd;
}

}  // namespace demo
