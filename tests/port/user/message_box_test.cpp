/*
 * Exercises MessageBoxW on the headless backend: answers preset through LATTICE_MESSAGEBOX_ANSWER,
 * one row per box in the journal file named by LATTICE_JOURNAL, the modal loop with its owner
 * disabled, buttons chosen by click or key, the drawn error look, and WM_QUIT arriving during a
 * box. Helper posts a WM_APP to its own window before the box opens; the box's modal loop
 * dispatches it, so the action runs while the box is on screen.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "port/backend/journal.h"
#include "port/testing/harness.h"
#include "port/win32.h"
#include "tests/support/temp_dir.h"

namespace {

using port::testing::Harness;

class MessageBoxTest : public ::testing::Test {
 protected:
  // Each test journals to a fresh temporary file, and no preset answer is left, so boxes run their
  // modal loop unless a case sets one.
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    journal_ = (temp_ / "journal").string();
    setenv("LATTICE_JOURNAL", journal_.c_str(), 1);
    unsetenv("LATTICE_MESSAGEBOX_ANSWER");
  }
  void TearDown() override {
    unsetenv("LATTICE_JOURNAL");
    unsetenv("LATTICE_MESSAGEBOX_ANSWER");
  }
  testsupport::TempDir temp_{"msgbox"};
  std::string journal_;
};

TEST_F(MessageBoxTest, PresetAnswerIsReturnedAndJournaled) {
  struct Case {
    const char* preset;
    UINT type;
    int expected;
    const wchar_t* name;
  } cases[] = {
      {"IDYES", MB_YESNO | MB_ICONQUESTION, IDYES, L"IDYES"},
      {"no", MB_YESNO, IDNO, L"IDNO"},
      {"2", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL, L"IDCANCEL"},
  };
  for (const Case& c : cases) {
    // A preset can be a constant name, a lower-case word or a number; "2" maps to IDCANCEL.
    setenv("LATTICE_MESSAGEBOX_ANSWER", c.preset, 1);
    EXPECT_EQ(MessageBoxW(nullptr, L"Loading resource failed :MainFrame.xml", L"Duilib", c.type),
              c.expected);
  }
  const auto journal = port::backend::ReadJournal(journal_);
  ASSERT_EQ(journal.size(), std::size(cases));
  // A row holds kind, caption, text, type in decimal and answer; 36 is MB_YESNO (4) |
  // MB_ICONQUESTION (32).
  EXPECT_EQ(journal[0], (std::vector<std::wstring>{L"MessageBox", L"Duilib",
                                                   L"Loading resource failed :MainFrame.xml",
                                                   L"36", L"IDYES"}));
  EXPECT_EQ(journal[2][4], L"IDCANCEL");
}

// Runs `action` from inside the box's modal loop (a message posted before the box opens).
class Helper {
 public:
  explicit Helper(std::function<void()> action) : action_(std::move(action)) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = L"LatticeMsgBoxHelper";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, L"LatticeMsgBoxHelper", L"owner", WS_POPUP | WS_VISIBLE, 100, 100,
                            400, 300, nullptr, nullptr, nullptr, nullptr);
    // Set only after creation, which is why Proc checks for null: messages sent during
    // CreateWindowExW find no pointer yet.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The posted message waits in the queue until the box's loop dispatches it.
    PostMessageW(hwnd_, WM_APP, 0, 0);
  }
  ~Helper() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Helper*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_APP && self != nullptr) {
      self->action_();
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  std::function<void()> action_;
  HWND hwnd_ = nullptr;
};

TEST_F(MessageBoxTest, ModalBoxDisablesItsOwnerAndAnswersClicksAndKeys) {
  BOOL owner_enabled = -1;
  HWND box = nullptr;
  Helper helper([&] {
    box = FindWindowW(L"LatticeMessageBox", L"Question");
    owner_enabled = IsWindowEnabled(GetWindow(box, GW_OWNER));
    // The second button sits at the bottom right of the box.
    RECT client;
    GetClientRect(box, &client);
    // A point 56 pixels left of and 29 above the client's bottom-right corner, where the second
    // button is expected.
    POINT pt = {client.right - 16 - 40, client.bottom - 16 - 13};
    ClientToScreen(box, &pt);
    Harness::Click(pt.x, pt.y);
  });
  EXPECT_EQ(MessageBoxW(helper.hwnd(), L"Quit the installation?", L"Question",
                        MB_YESNO | MB_ICONQUESTION),
            IDNO);
  ASSERT_NE(box, nullptr);
  // The box handle is destroyed by now, so asking for its owner yields null.
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);  // gone: the box was destroyed
  EXPECT_EQ(owner_enabled, FALSE);
  // The owner is enabled again once the box has closed.
  EXPECT_TRUE(IsWindowEnabled(helper.hwnd()));

  // Escape answers IDCANCEL, Enter presses the default button (Cancel under MB_DEFBUTTON2), and
  // Tab moves focus from Yes to No before Enter.
  Helper escape([] { Harness::Key(VK_ESCAPE); });
  EXPECT_EQ(MessageBoxW(escape.hwnd(), L"Cancel?", L"Box", MB_OKCANCEL), IDCANCEL);
  Helper enter([] { Harness::Key(VK_RETURN); });
  EXPECT_EQ(MessageBoxW(enter.hwnd(), L"Second button is default", L"Box",
                        MB_OKCANCEL | MB_DEFBUTTON2),
            IDCANCEL);
  Helper tab([] {
    Harness::Key(VK_TAB);
    Harness::Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxW(tab.hwnd(), L"Tab moves to No", L"Box", MB_YESNO), IDNO);

  const auto journal = port::backend::ReadJournal(journal_);
  // Four boxes, one journal row each; row 0 is the box answered by the click.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0][4], L"IDNO");
}

TEST_F(MessageBoxTest, ErrorBoxShowsItsMarkTextAndButton) {
  uint32_t mark = 0, background = 0;
  int dark_text_pixels = 0;
  Helper look([&] {
    HWND box = FindWindowW(L"LatticeMessageBox", L"Failure");
    UpdateWindow(box);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Harness::WindowPixels(box, &pixels, &w, &h));
    RECT window;
    GetWindowRect(box, &window);
    POINT origin = {0, 0};
    ClientToScreen(box, &origin);
    // Turns client coordinates into an index into the window's pixels using the client origin's
    // offset from the window corner, dropping alpha.
    auto at = [&](int x, int y) {  // client coordinates
      return pixels[(origin.y - window.top + y) * w + (origin.x - window.left + x)] & 0xFFFFFF;
    };
    mark = at(16 + 4, 16 + 4);  // inside the icon square, off its letter
    background = at(4, 4);
    for (int y = 16; y < 48; ++y) {
      for (int x = 64; x < 200; ++x) {
        // A low byte below 0x80 counts as dark, sampled in the band right of the icon.
        if ((at(x, y) & 0xFF) < 0x80) ++dark_text_pixels;
      }
    }
    // Enter closes the single-button box with IDOK after sampling.
    Harness::Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBoxW(look.hwnd(), L"Loading resource failed :MainFrame.xml", L"Failure",
                        MB_OK | MB_ICONERROR),
            IDOK);
  EXPECT_EQ(mark, 0xD03030u);
  EXPECT_EQ(background, 0xF0F0F0u);
  EXPECT_GT(dark_text_pixels, 20);  // the text was drawn
}

TEST_F(MessageBoxTest, QuitWhileTheBoxIsUpClosesItAndIsPostedAgain) {
  // Quitting inside the modal loop ends the box with IDCANCEL, and WM_QUIT with exit code 4 is
  // posted again for the caller's loop.
  Helper quit([] { PostQuitMessage(4); });
  EXPECT_EQ(MessageBoxW(quit.hwnd(), L"text", L"Box", MB_OKCANCEL), IDCANCEL);
  MSG msg = {};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_EQ(FindWindowW(L"LatticeMessageBox", nullptr), nullptr);
}

}  // namespace
