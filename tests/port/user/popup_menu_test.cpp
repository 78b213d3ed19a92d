// Popup menus: entries as data, the drawn menu operated by keys and mouse inside TrackPopupMenu's
// modal loop, answers queued in advance, the owner's notifications and the journal line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "port/backend/headless/headless_backend.h"
#include "port/backend/journal.h"
#include "recorder.h"
#include "tests/support/temp_dir.h"

using port::testing::Harness;
using port::backend::MouseButton;

namespace {

constexpr wchar_t kOwnerClass[] = L"MenuOwnerClass";
// Id of the timer that ends a menu left open.
constexpr UINT_PTR kReaper = 77;

// What the owner saw. Script steps run one per idle moment of the menu's loop (the first when it
// has just been shown), so each step sees what the previous one's input did.
struct OwnerLog {
  std::vector<UINT> notes;  // WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND
  std::vector<WPARAM> commands;
  // Menu window passed in WM_ENTERIDLE, kept so tests can check it after the menu closes.
  HWND popup = nullptr;
  // Number of WM_ENTERIDLE messages so far, which is also the index of the next step to run.
  int idles = 0;
  std::vector<std::function<void(HWND popup)>> steps;
  // Called from WM_INITMENUPOPUP with the menu about to be shown, so a test can change its entries
  // first.
  std::function<void(HMENU)> on_init;
  // Set by Reap when the safety timer had to close the menu.
  bool reaped = false;
};
OwnerLog g_owner;

// Owner window procedure: logs menu notifications and commands, and drives the test script from
// WM_ENTERIDLE.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      g_owner.notes.push_back(m);
      return 0;
    case WM_INITMENUPOPUP:
      g_owner.notes.push_back(m);
      if (g_owner.on_init) g_owner.on_init(reinterpret_cast<HMENU>(w));
      return 0;
    case WM_COMMAND:
      g_owner.notes.push_back(m);
      g_owner.commands.push_back(w);
      return 0;
    case WM_ENTERIDLE:
      EXPECT_EQ(w, static_cast<WPARAM>(MSGF_MENU));
      g_owner.popup = reinterpret_cast<HWND>(l);
      // Idle moments beyond the script run no step but are still counted.
      if (static_cast<size_t>(g_owner.idles) < g_owner.steps.size()) {
        g_owner.steps[static_cast<size_t>(g_owner.idles)](g_owner.popup);
      }
      ++g_owner.idles;
      return 0;
    default:
      return DefWindowProcW(h, m, w, l);
  }
}

// Reaper timer callback: marks the menu as forced shut and ends it, so a stuck script fails
// instead of hanging the test.
void CALLBACK Reap(HWND, UINT, UINT_PTR, DWORD) {
  g_owner.reaped = true;
  EndMenu();
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    ASSERT_TRUE(temp_.ok());
    dir_ = temp_.str();
    // Each test journals into a fresh temporary directory, set before any menu is tracked so its
    // line is written there.
    setenv("LATTICE_JOURNAL", (dir_ + "/journal").c_str(), 1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = kOwnerClass;
    RegisterClassExW(&wc);
    owner_ = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    // The owner is brought to the foreground and the queue drained so creation and activation are
    // done before g_owner is reset.
    SetForegroundWindow(owner_);
    ASSERT_TRUE(Harness::RunUntilIdle());
    g_owner = OwnerLog{};
    menu_ = EditMenu();
  }
  void TearDown() override {
    DestroyMenu(menu_);
    DestroyWindow(owner_);
    Harness::RunUntilIdle();
    // Queued answers are dropped so answers one test left unused cannot pick another test's menu.
    port::backend::ClearMenuAnswers();
    unsetenv("LATTICE_JOURNAL");
  }

  // The edit box's context menu: two grey entries, two separators.
  static HMENU EditMenu() {
    // Positions 0 to 8 hold 101, 107, a separator, 102 grey, 103, 104, 105 grey, a separator and
    // 106; tests pick entries by these positions.
    HMENU m = CreatePopupMenu();
    AppendMenuW(m, MF_STRING, 101, L"撤销(&U)");
    AppendMenuW(m, MF_STRING, 107, L"重做(&R)");
    AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m, MF_STRING | MF_GRAYED, 102, L"剪切(&X)");
    AppendMenuW(m, MF_STRING, 103, L"复制(&C)");
    AppendMenuW(m, MF_STRING, 104, L"粘帖(&V)");
    AppendMenuW(m, MF_STRING | MF_GRAYED, 105, L"清空(&L)");
    AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m, MF_STRING, 106, L"全选(&A)");
    return m;
  }

  // Tracks the menu at (150, 150) with the script's steps; a reaper timer ends a menu nobody
  // closes.
  UINT_PTR Track(UINT flags, std::vector<std::function<void(HWND)>> steps) {
    // Steps go into g_owner because WM_ENTERIDLE reads them from there.
    g_owner.steps = std::move(steps);
    UINT_PTR reaper = SetTimer(nullptr, kReaper, 5000, Reap);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when cancelled, instead of
    // sending WM_COMMAND.
    auto chosen = static_cast<UINT_PTR>(
        TrackPopupMenu(menu_, flags | TPM_RETURNCMD, 150, 150, 0, owner_, nullptr));
    // Killed whether or not it fired.
    KillTimer(nullptr, reaper);
    EXPECT_FALSE(g_owner.reaped) << "the menu did not close by itself";
    return chosen;
  }

  // Centre of an entry on the screen while the menu is shown.
  POINT Centre(UINT position) const {
    RECT r{};
    // Gives a result only while the menu is shown, so it is called from inside a step.
    EXPECT_TRUE(GetMenuItemRect(owner_, menu_, position, &r));
    // Integer midpoints; a rect from 10 to 31 gives 20.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  std::vector<std::wstring> LastJournalLine() const {
    // Each journal line is a vector of fields; a missing or empty journal gives an empty line.
    auto lines = port::backend::ReadJournal(dir_ + "/journal");
    return lines.empty() ? std::vector<std::wstring>{} : lines.back();
  }

  testsupport::TempDir temp_{"menu"};
  std::string dir_;
  HWND owner_ = nullptr;
  HMENU menu_ = nullptr;
};

TEST_F(PopupMenuTest, KeysMoveOverSelectableEntriesAndChoose) {
  // Three downs go 101, then 107, skip the separator and grey 102, and land on 103. Three ups go
  // from nothing to 106, skip the separator and grey 105 to reach 104, then 103.
  struct Case {
    const char* name;
    std::vector<UINT> keys;  // VK codes, pressed and released in order
    wchar_t ch;              // a character typed after them, 0 for none
    UINT_PTR chosen;
  } cases[] = {
      {"first entry", {VK_DOWN, VK_RETURN}, 0, 101},
      {"second", {VK_DOWN, VK_DOWN, VK_RETURN}, 0, 107},
      {"separator and grey entry skipped", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0, 103},
      {"grey entry skipped upwards", {VK_UP, VK_UP, VK_UP, VK_RETURN}, 0, 103},
      {"up from nothing is the last entry", {VK_UP, VK_RETURN}, 0, 106},
      {"down wraps around", {VK_UP, VK_DOWN, VK_RETURN}, 0, 101},
      {"enter with nothing highlighted does nothing", {VK_RETURN, VK_ESCAPE}, 0, 0},
      {"escape cancels", {VK_DOWN, VK_ESCAPE}, 0, 0},
      {"mnemonic chooses", {}, L'v', 104},
      {"grey mnemonic does not", {}, L'x', 0},
  };
  for (const Case& c : cases) {
    g_owner = OwnerLog{};
    // Each case runs as a single idle step, so all its keys are pressed before the menu's loop
    // looks again.
    const UINT_PTR chosen = Track(TPM_LEFTALIGN, {[&](HWND) {
      for (UINT vk : c.keys) Harness::Key(vk);
      // The key is sent as the upper-case letter with the typed character attached, so 'v' becomes
      // 'V' carrying 'v'.
      if (c.ch) Harness::Key(static_cast<UINT>(std::towupper(c.ch)), c.ch);
      // A grey mnemonic leaves the menu open, so Escape closes it.
      if (c.ch && !c.chosen) Harness::Key(VK_ESCAPE);
    }});
    EXPECT_EQ(chosen, c.chosen) << c.name;
  }
}

TEST_F(PopupMenuTest, MouseHighlightsChoosesAndCancels) {
  // A click on an entry chooses it.
  EXPECT_EQ(Track(TPM_LEFTALIGN, {[&](HWND) {
              // Position 4 holds 103.
              POINT p = Centre(4);
              Harness::Click(p.x, p.y);
            }}),
            103u);
  // A click on a grey entry or a separator does nothing; one outside the menu cancels.
  g_owner = OwnerLog{};
  EXPECT_EQ(Track(TPM_LEFTALIGN, {[&](HWND) {
              // Position 3 is grey 102 and position 2 is a separator; neither click closes the
              // menu, so a second step follows.
              POINT grey = Centre(3), line = Centre(2);
              Harness::Click(grey.x, grey.y);
              Harness::Click(line.x, line.y);
            },
                                   [](HWND) { Harness::Click(450, 380); }}),
            0u);
  // At least two idle moments show the second step ran, so the menu survived the first clicks.
  EXPECT_GE(g_owner.idles, 2) << "the menu stayed open after the first clicks";
  // The right button chooses only with TPM_RIGHTBUTTON.
  for (UINT flags : {static_cast<UINT>(TPM_RIGHTBUTTON), static_cast<UINT>(TPM_LEFTBUTTON)}) {
    g_owner = OwnerLog{};
    const UINT_PTR chosen = Track(flags, {[&](HWND) {
      // Position 8 holds 106; with TPM_LEFTBUTTON the right click does nothing and Escape cancels.
      POINT p = Centre(8);
      Harness::Click(p.x, p.y, MouseButton::kRight);
      Harness::Key(VK_ESCAPE);
    }});
    EXPECT_EQ(chosen, flags == TPM_RIGHTBUTTON ? 106u : 0u);
  }
}

// The screen as it is now.
struct Screen {
  // The snapshot is taken once, so later drawing isn't seen and each step builds a new one.
  Screen() { pixels = Harness::ScreenPixels(&width, &height); }
  // Row-major, with width pixels per row.
  uint32_t At(LONG x, LONG y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Darkest channel over a rectangle.
  int Darkest(const RECT& r) const {
    int darkest = 255;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        // Shifts 0, 8 and 16 read blue, green and red, skipping alpha; 0xFF203040 gives 0x20,
        // which is 32.
        for (int shift = 0; shift < 24; shift += 8) {
          darkest = std::min<int>(darkest, (At(x, y) >> shift) & 0xFF);
        }
      }
    }
    return darkest;
  }
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
};

TEST_F(PopupMenuTest, DrawnLightWithHighlightGreyTextAndSeparators) {
  struct Seen {
    RECT window{}, first{}, grey{}, line{};
    uint32_t frame = 0, background = 0, hot = 0, grey_under_pointer = 0, separator = 0;
    int enabled_text = 0, grey_text = 0;
  } seen;
  // Three steps, one per idle moment: measure the resting menu and hover the first entry; read its
  // highlight and hover the grey entry; then check and close.
  Track(TPM_LEFTALIGN,
        {[&](HWND popup) {
           GetWindowRect(popup, &seen.window);
           GetMenuItemRect(owner_, menu_, 0, &seen.first);
           GetMenuItemRect(owner_, menu_, 3, &seen.grey);
           GetMenuItemRect(owner_, menu_, 2, &seen.line);
           Screen screen;
           seen.frame = screen.At(seen.window.left, seen.window.top);
           // A point two pixels inside the entry's corner, away from the text, gives the
           // background.
           seen.background = screen.At(seen.first.left + 2, seen.first.top + 2);
           seen.enabled_text = screen.Darkest(seen.first);
           seen.grey_text = screen.Darkest(seen.grey);
           // Walks down the middle column of the separator entry; the last pixel that differs from
           // the background is taken as the line colour.
           for (LONG y = seen.line.top; y < seen.line.bottom; ++y) {
             const uint32_t px = screen.At((seen.line.left + seen.line.right) / 2, y);
             if (px != seen.background) seen.separator = px;
           }
           POINT p = Centre(0);
           Harness::MouseMove(p.x, p.y);
         },
         [&](HWND) {
           seen.hot = Screen().At(seen.first.left + 2, seen.first.top + 2);
           POINT g = Centre(3);
           Harness::MouseMove(g.x, g.y);
         },
         [&](HWND) {
           Screen screen;
           seen.grey_under_pointer = screen.At(seen.grey.left + 2, seen.grey.top + 2);
           EXPECT_EQ(screen.At(seen.first.left + 2, seen.first.top + 2), seen.background)
               << "the highlight left the first entry";
           Harness::Key(VK_ESCAPE);
         }});
  // Each step's input led to one more idle moment, until Escape closed the menu after the third.
  EXPECT_EQ(g_owner.idles, 3);
  EXPECT_GT(seen.window.right - seen.window.left, 100);
  EXPECT_EQ(seen.frame, 0xFFCCCCCCu) << "frame";
  EXPECT_EQ(seen.background, 0xFFF2F2F2u) << "light background";
  EXPECT_EQ(seen.hot, 0xFF91C9F7u) << "highlight under the pointer";
  EXPECT_EQ(seen.grey_under_pointer, 0xFFF2F2F2u) << "grey entries are not highlighted";
  EXPECT_EQ(seen.separator, 0xFFD7D7D7u) << "separator line";
  EXPECT_LT(seen.enabled_text, 60) << "black text";
  EXPECT_GE(seen.grey_text, 100) << "grey text";
  EXPECT_LT(seen.grey_text, 200) << "grey text is drawn";
  // The popup handle saved from WM_ENTERIDLE is no longer a window.
  EXPECT_FALSE(IsWindow(g_owner.popup)) << "the menu window is gone afterwards";
}

TEST_F(PopupMenuTest, OwnerIsToldAndGetsTheCommandWithoutReturnCmd) {
  // Set directly because TrackPopupMenu is called here without Track, so there is no TPM_RETURNCMD
  // and no reaper.
  g_owner.steps = {[](HWND) {
    Harness::Key(VK_DOWN);
    Harness::Key(VK_RETURN);
  }};
  // Without TPM_RETURNCMD the call returns TRUE, and the owner gets the id through WM_COMMAND.
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 150, 150, 0, owner_, nullptr),
            TRUE);
  // The queue runs so that any queued WM_COMMAND arrives before the log is checked; it comes after
  // WM_EXITMENULOOP.
  ASSERT_TRUE(Harness::RunUntilIdle());
  const std::vector<UINT> expected{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP,
                                   WM_COMMAND};
  EXPECT_EQ(g_owner.notes, expected);
  EXPECT_EQ(g_owner.commands, std::vector<WPARAM>{101});
}

TEST_F(PopupMenuTest, PresetAnswersChooseWhatCanBeChosenAndAreJournalled) {
  using port::backend::MenuAnswer;
  // Each answer is queued before tracking and taken by the next menu without showing it. Entry
  // answers count positions, so 4 is 103 and 9 is one past the last position, 8.
  struct Case {
    const char* name;
    std::function<void()> answer;
    UINT_PTR chosen;
  } cases[] = {
      {"command", [] { Harness::AnswerMenuCommand(104); }, 104},
      {"grey command", [] { Harness::AnswerMenuCommand(102); }, 0},
      {"missing command", [] { Harness::AnswerMenuCommand(999); }, 0},
      {"entry", [] { Harness::AnswerMenuEntry(4); }, 103},
      {"separator entry", [] { Harness::AnswerMenuEntry(2); }, 0},
      {"entry past the end", [] { Harness::AnswerMenuEntry(9); }, 0},
      {"cancel", [] { Harness::AnswerMenuCancel(); }, 0},
  };
  for (const Case& c : cases) {
    g_owner = OwnerLog{};
    c.answer();
    EXPECT_EQ(Track(TPM_LEFTALIGN, {}), c.chosen) << c.name;
    // idles stays 0 because an answered menu never enters its loop.
    EXPECT_EQ(g_owner.idles, 0) << c.name << ": no menu is shown";
    ASSERT_FALSE(LastJournalLine().empty());
    // Field 1 of the journal line is the chosen id, "0" when nothing was chosen.
    EXPECT_EQ(LastJournalLine()[1], std::to_wstring(c.chosen)) << c.name;
  }
  // After the final cancel, field 1 is "0"; from field 2 on, each entry appears in position order
  // as id, state and text, or as "separator".
  EXPECT_EQ(LastJournalLine(),
            (std::vector<std::wstring>{L"PopupMenu", L"0", L"101|enabled|撤销(&U)",
                                       L"107|enabled|重做(&R)", L"separator",
                                       L"102|grey|剪切(&X)", L"103|enabled|复制(&C)",
                                       L"104|enabled|粘帖(&V)", L"105|grey|清空(&L)",
                                       L"separator", L"106|enabled|全选(&A)"}));

  // The owner may grey an entry when the menu opens; the answer sees the new state.
  g_owner = OwnerLog{};
  // Greys 104 in WM_INITMENUPOPUP, before the queued answer is applied.
  g_owner.on_init = [](HMENU m) { EnableMenuItem(m, 104, MF_BYCOMMAND | MF_GRAYED); };
  Harness::AnswerMenuCommand(104);
  EXPECT_EQ(Track(TPM_LEFTALIGN, {}), 0u);
  // Field 7 is position 5, since entries start at field 2; that is id 104, now grey.
  EXPECT_EQ(LastJournalLine()[7], L"104|grey|粘帖(&V)");

  // The environment answers every menu the same way once the queue is empty.
  g_owner = OwnerLog{};
  // "entry:8" picks position 8, which is 106.
  setenv("LATTICE_MENU_ANSWER", "entry:8", 1);
  EXPECT_EQ(Track(TPM_LEFTALIGN, {}), 106u);
  unsetenv("LATTICE_MENU_ANSWER");
  MenuAnswer parsed;
  // Malformed answers are rejected: nothing after the colon, or stray characters after the number.
  EXPECT_FALSE(port::backend::ParseMenuAnswer("entry:", &parsed));
  EXPECT_FALSE(port::backend::ParseMenuAnswer("command:1x", &parsed));
}

TEST_F(PopupMenuTest, EndMenuAndQuitCloseTheMenu) {
  // EndMenu from a timer that fires while the menu waits.
  SetTimer(owner_, 5, 10, [](HWND h, UINT, UINT_PTR id, DWORD) {
    KillTimer(h, id);
    EXPECT_TRUE(EndMenu());
  });
  EXPECT_EQ(Track(TPM_LEFTALIGN, {}), 0u);
  // EndMenu returns FALSE when no menu is active.
  EXPECT_FALSE(EndMenu()) << "no menu any more";

  // A quit message cancels the menu and is kept for the outer loop.
  g_owner = OwnerLog{};
  // The step posts WM_QUIT from inside the menu's loop.
  EXPECT_EQ(Track(TPM_LEFTALIGN, {[](HWND) { PostQuitMessage(9); }}), 0u);
  MSG msg;
  // The quit message is still queued afterwards, with its exit code 9.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
}

// Menu editing with no window: insertion by position and by command, entry states and stale
// handles.
TEST(Menus, EntriesByPositionAndCommand) {
  HMENU m = CreatePopupMenu();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(AppendMenuW(m, MF_STRING, 10, L"ten"));
  EXPECT_TRUE(AppendMenuW(m, MF_STRING, 30, L"thirty"));
  EXPECT_TRUE(InsertMenuW(m, 1, MF_BYPOSITION | MF_STRING, 20, L"twenty"));
  EXPECT_TRUE(InsertMenuW(m, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  // Position -1 appends at the end.
  EXPECT_TRUE(InsertMenuW(m, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 50, L"end"));
  // By command, the new entry goes in front of the one with id 50: separator, 10, 20, 30, 50
  // becomes ids 0, 10, 20, 30, 40, 50.
  EXPECT_TRUE(InsertMenuW(m, 50, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 40, L"forty"));
  // No entry has command 99, so nothing is inserted and the count stays at 6.
  EXPECT_FALSE(InsertMenuW(m, 99, MF_BYCOMMAND | MF_STRING, 1, L"nowhere"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
  ASSERT_EQ(GetMenuItemCount(m), 6);
  const UINT ids[] = {0, 10, 20, 30, 40, 50};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetMenuItemID(m, i), ids[i]) << i;

  EXPECT_EQ(GetMenuState(m, 40, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // The separator reports MF_SEPARATOR, and its id is 0.
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // EnableMenuItem answers the previous state; -1 for an entry that is not there.
  EXPECT_EQ(EnableMenuItem(m, 40, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  // Position 2 is id 20, enabled until now.
  EXPECT_EQ(EnableMenuItem(m, 2, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(m, 20, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
  EXPECT_EQ(EnableMenuItem(m, 0, MF_BYCOMMAND | MF_GRAYED), -1) << "separators have no command";
  // Position 6 is past the last of the six entries.
  EXPECT_EQ(EnableMenuItem(m, 6, MF_BYPOSITION | MF_GRAYED), -1);
  // Removes the leading separator, leaving five entries.
  EXPECT_TRUE(DeleteMenu(m, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 5);

  EXPECT_TRUE(DestroyMenu(m));
  // A destroyed menu is a stale handle everywhere.
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_FALSE(AppendMenuW(m, MF_STRING, 1, L"x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_EQ(EnableMenuItem(m, 1, MF_GRAYED), -1);
  // Tracking a destroyed menu fails as well.
  EXPECT_FALSE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
}

}  // namespace
