// A skinned frame window built from markup held in a string, the headless message loop the tests
// run (with the paint manager's translate step and a deadline), and screen-coordinate helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "port/testing/harness.h"
#include "ui/controls/control.h"
#include "ui/host/frame_window.h"
#include "ui/host/paint_manager.h"

namespace Lattice::test {

// 600 x 400 at 100 %: a 40-pixel title bar (label, filler, the system buttons at x 510..600),
// an option (y 40..70), a progress bar (y 70..90) and a body label (y 90..400). The caption
// area leaves 60 pixels on the right (x < 540) and ends at y 350.
inline const wchar_t kFrameMarkup[] =
    L"<Window size=\"600,400\" caption=\"0,0,60,350\" sizebox=\"4,4,4,4\" roundcorner=\"8,8\""
    L" mininfo=\"300,200\" maxinfo=\"800,0\">"
    L"<VerticalLayout name=\"root\" bkcolor=\"#FF204080\">"
    L"<HorizontalLayout name=\"titlebar\" height=\"40\">"
    L"<Label name=\"title\" text=\"Title\" width=\"100\"/>"
    L"<Control name=\"filler\"/>"
    L"<Button name=\"windowminbtn\" width=\"30\"/>"
    L"<Button name=\"windowmaxbtn\" width=\"30\"/>"
    L"<Button name=\"windowrestorebtn\" width=\"30\" visible=\"false\"/>"
    L"<Button name=\"windowclosebtn\" width=\"30\"/>"
    L"</HorizontalLayout>"
    L"<Option name=\"opt\" height=\"30\"/>"
    L"<Progress name=\"pro\" height=\"20\"/>"
    L"<Label name=\"body\"/>"
    L"</VerticalLayout>"
    L"</Window>";

// The installer's style for a main window: visible overlapped window (with a maximise box).
inline constexpr DWORD kMainStyle = 0x10CF0000;

inline void RunUntilIdle() {
  ASSERT_TRUE(port::testing::Harness::RunUntilIdle(
      5000, [](MSG& msg) { return CPaintManagerUI::TranslateMessage(&msg); }));
}

// Records what reaches the window, in arrival order.
class TestFrame : public CUIFrameWnd {
 public:
  explicit TestFrame(std::wstring markup = kFrameMarkup) : m_markup(std::move(markup)) {}
  ~TestFrame() override {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

  // Creates the window at (x, y) and runs the loop until the first paint is done.
  HWND CreateAt(int x, int y, DWORD style = kMainStyle) {
    if (Create(NULL, L"frame", style, 0, 0, 0, 0, 0) == NULL) return NULL;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RunUntilIdle();
    return m_hWnd;
  }

  LPCTSTR GetWindowClassName() const override { return L"LatticeFrameTest"; }
  CDuiString GetSkinFile() override { return m_markup.c_str(); }

  void InitWindow() override { log.push_back(L"frame:init"); }
  void OnNotifyClick(TNotifyUI& msg) override { log.push_back(L"frame:click:" + Sender(msg)); }
  void OnNotifyWindowPrepare(TNotifyUI&) override { log.push_back(L"frame:windowinit"); }
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
    log.push_back(L"frame:close:" + std::to_wstring(wParam));
    return CUIFrameWnd::OnClose(uMsg, wParam, lParam, bHandled);
  }
  bool OnCustomMessage(UINT uMsg, WPARAM, LPARAM) override {
    if (uMsg < WM_APP + 100) return false;
    log.push_back(L"frame:custom:" + std::to_wstring(uMsg - WM_APP));
    return uMsg == customAnswer;
  }
  bool OnMenuCommand(const TMenuCmdUI& cmd) override {
    log.push_back(L"frame:menu:" + std::wstring(cmd.sName.GetData()));
    return false;
  }

  static std::wstring Sender(const TNotifyUI& msg) {
    return msg.pSender != nullptr ? msg.pSender->GetName().GetData() : L"(null)";
  }

  CControlUI* Control(LPCTSTR name) { return m_pm.FindControl(name); }

  // Screen point of a client point, and of the centre of a named control.
  POINT ScreenPoint(int x, int y) const {
    POINT pt = {x, y};
    ::ClientToScreen(m_hWnd, &pt);
    return pt;
  }
  POINT ControlCentre(LPCTSTR name) {
    CControlUI* pControl = Control(name);
    if (pControl == nullptr) return {-1, -1};
    const RECT rc = pControl->GetPos();
    return ScreenPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  LRESULT HitTest(int x, int y) {
    const POINT pt = ScreenPoint(x, y);
    return ::SendMessageW(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }
  RECT WindowRect() const {
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    return rc;
  }

  std::vector<std::wstring> log;
  UINT customAnswer = 0;

 private:
  std::wstring m_markup;
};

inline void Click(POINT pt) {
  port::testing::Harness::Click(pt.x, pt.y);
  RunUntilIdle();
}

}  // namespace Lattice::test
