// The rich edit in a window driven through the headless harness: editing by keys and mouse reaches
// the text services through the control's message filter; Enter, the read-only box, the context
// menu, the tip text and the click notification behave as the install box needs.
#include <cstdint>
#include <ostream>
#include <string>

#include "tests/controls/rich_edit/rich_edit_fixture.h"

namespace Lattice::test {
namespace {

using Range = std::pair<long, long>;

// Each test calls Open first; until then edit is null and the window has no controls.
class RichEditEditing : public RichEditWindowTest {};

TEST_F(RichEditEditing, TypingMovingSelectingCutPasteUndoRedo) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\""));
  // A click 2 pixels into the empty box's text line gives the edit the focus, so the keys that
  // follow reach the text services.
  ClickAt(2);
  ASSERT_TRUE(edit->IsFocused());
  Type(L"hello world");
  EXPECT_EQ(Text(), L"hello world");
  // After eleven typed characters the caret sits after the last one, so the selection is the empty
  // range (11, 11).
  EXPECT_EQ(Sel(), Range(11, 11));
  POINT caretEnd = {};
  ::GetCaretPos(&caretEnd);

  Key(VK_HOME);
  EXPECT_EQ(Sel(), Range(0, 0));
  POINT caretHome = {};
  ::GetCaretPos(&caretHome);
  // Home moves the caret to the start of the line, so its x must be less than it was at the end of
  // the text.
  EXPECT_LT(caretHome.x, caretEnd.x);

  // Ctrl+Right jumps a word; Shift+End selects the rest.
  Harness::KeyDown(VK_CONTROL);
  // Key runs the queue while Control is still held, so the services see Ctrl+Right; "hello " is
  // six characters, so the jump lands at 6.
  Key(VK_RIGHT);
  Harness::KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(Sel(), Range(6, 6));
  // Shift+End extends the selection from 6 to the end at 11, which covers "world".
  ShiftKey(VK_END);
  EXPECT_EQ(Sel(), Range(6, 11));
  EXPECT_EQ(std::wstring(edit->GetSelText().GetData()), L"world");

  // Cutting removes the five selected characters and leaves the caret where the selection began,
  // at 6.
  CtrlKey('X');
  EXPECT_EQ(Text(), L"hello ");
  EXPECT_EQ(Sel(), Range(6, 6));
  Key(VK_HOME);
  // Pasting at the start inserts the five cut characters, so the caret ends after them at 5.
  CtrlKey('V');
  EXPECT_EQ(Text(), L"worldhello ");
  EXPECT_EQ(Sel(), Range(5, 5));

  // The first undo takes back the paste and the second takes back the cut; the redo then repeats
  // the cut.
  CtrlKey('Z');
  EXPECT_EQ(Text(), L"hello ");
  CtrlKey('Z');
  EXPECT_EQ(Text(), L"hello world");
  CtrlKey('Y');
  EXPECT_EQ(Text(), L"hello ");
  // Only a lower bound is checked: typing, cutting, pasting, undoing and redoing each change the
  // text at least once.
  EXPECT_GE(log.Count(DUI_MSGTYPE_TEXTCHANGED), 5);

  // Select everything with the keyboard, then type over it.
  CtrlKey('A');
  // Ctrl+A selects all six characters of "hello ".
  EXPECT_EQ(Sel(), Range(0, 6));
  // A typed character replaces the whole selection.
  Type(L"x");
  EXPECT_EQ(Text(), L"x");
}

TEST_F(RichEditEditing, MouseSelectsByDragAndWordByDoubleClick) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" text=\"alpha beta gamma\""));
  // At(0) is the left edge of the text line, vertically centred on it.
  const POINT start = At(0);
  Harness::MouseDown(start.x, start.y);
  const POINT end = At(200);  // past the end of the text
  Harness::MouseMove(end.x, end.y);
  Harness::MouseUp(end.x, end.y);
  Run();
  EXPECT_TRUE(edit->IsFocused());
  // The drag runs past the last character, so the selection is all 16 characters of "alpha beta
  // gamma".
  EXPECT_EQ(Sel(), Range(0, 16));
  // After the release, neither the text services nor the paint manager still holds the mouse
  // capture.
  EXPECT_FALSE(edit->GetTextHost()->IsCaptured());
  EXPECT_FALSE(wnd.pm.IsCaptured());

  // A double click inside "beta" selects that word.
  const CDuiPoint beta = edit->GetCharPos(7);
  // The clock moves on a second so that the earlier drag's press is not paired with these clicks.
  Harness::AdvanceClock(1000);
  Harness::Click(kLeft + beta.x + 1, kTop + beta.y + 4);
  Harness::Click(kLeft + beta.x + 1, kTop + beta.y + 4);
  Run();
  EXPECT_EQ(std::wstring(edit->GetSelText().GetData()), L"beta");
}

TEST_F(RichEditEditing, ClickIsSentOncePerReleaseBeforeTheServicesSeeIt) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" text=\"abc\""));
  std::vector<bool> capturedAtClick;
  // At each click notice, the hook records whether the text services hold the capture at that
  // moment.
  log.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK) {
      capturedAtClick.push_back(edit->GetTextHost()->IsCaptured());
    }
  };
  ClickAt(5);
  // The clicks are a second apart, so they stay two single clicks and each one gives its own
  // notice.
  Harness::AdvanceClock(1000);
  ClickAt(20);
  // The services took the capture at the press and still hold it when "click" arrives.
  EXPECT_EQ(capturedAtClick, std::vector<bool>({true, true}));
  // Once all input has run, the capture has been released.
  EXPECT_FALSE(edit->GetTextHost()->IsCaptured());
}

// One Enter scenario: its name, extra markup for the edit, whether Control is held, whether a
// return notice is expected instead of a change, and the text expected afterwards.
struct EnterCase {
  const char* what;
  const wchar_t* attributes;
  bool ctrl;
  bool returnSent;
  const wchar_t* text;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.what; }

class RichEditEnter : public RichEditWindowTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter reaches the services only in a box that wants it; otherwise it is the "return" notice and
// the text stays as it was.
TEST_P(RichEditEnter, ReturnNoticeOrLineBreak) {
  const EnterCase& c = GetParam();
  // The extra attributes follow a trailing space, so they join the base attribute list.
  ASSERT_NO_FATAL_FAILURE(Open(std::wstring(L"font=\"0\" text=\"ab\" ") + c.attributes));
  ClickAt(60);
  Key(VK_END);
  // Only the notices caused by the Enter key below are counted.
  log.types.clear();
  if (c.ctrl) Harness::KeyDown(VK_CONTROL);
  // The key is sent with its '\r' character, and Run comes only after Control is released, so
  // Control is still down while the services handle the key.
  Harness::Key(VK_RETURN, L'\r');
  if (c.ctrl) Harness::KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(log.Count(DUI_MSGTYPE_RETURN), c.returnSent ? 1 : 0);
  // Exactly one of the two notices is expected: a return notice leaves the text as it was, and a
  // line break changes it once.
  EXPECT_EQ(log.Count(DUI_MSGTYPE_TEXTCHANGED), c.returnSent ? 0 : 1);
  EXPECT_EQ(Text(), c.text);
}

// Test names come from each case's what field. Ctrl+Enter breaks the line only when wantctrlreturn
// is also set.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditEnter,
    ::testing::Values(
        EnterCase{"install_box", L"readonly=\"true\"", false, true, L"ab"},
        EnterCase{"writable_single_line", L"", false, true, L"ab"},
        EnterCase{"wants_return", L"multiline=\"true\" wantreturn=\"true\"", false, false,
                  L"ab\r"},
        EnterCase{"ctrl_without_wantctrlreturn", L"multiline=\"true\" wantreturn=\"true\"",
                  true, true, L"ab"},
        EnterCase{"ctrl_with_wantctrlreturn",
                  L"multiline=\"true\" wantreturn=\"true\" wantctrlreturn=\"true\"", true,
                  false, L"ab\r"}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.what); });

TEST_F(RichEditEditing, ReadOnlyBoxTakesKeysAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" readonly=\"true\" text=\"C:\\dir\""));
  bool handled = false;
  // While the box does not have the focus, WM_CHAR leaves handled false.
  edit->MessageHandler(WM_CHAR, L'a', 0, handled);
  EXPECT_FALSE(handled) << "keys reach the box only while it has the focus";
  ClickAt(5);
  ASSERT_TRUE(edit->IsFocused());
  handled = false;
  // Once the box has the focus, it marks a key down as handled even though it is read-only.
  edit->MessageHandler(WM_KEYDOWN, 'B', 0, handled);
  EXPECT_TRUE(handled);
  // Typing, Backspace, Delete and paste are all tried; the text and the change count must stay the
  // same.
  Type(L"xyz");
  Key(VK_BACK);
  Key(VK_DELETE);
  CtrlKey('V');
  EXPECT_EQ(Text(), L"C:\\dir");
  EXPECT_EQ(log.Count(DUI_MSGTYPE_TEXTCHANGED), 0);
}

// Entries of a journalled menu: "<id>|enabled|<text>", "<id>|grey|<text>" or "separator".
std::vector<std::wstring> Entries(const std::vector<std::wstring>& menu) {
  // The first field of a journalled menu holds the command that was chosen, so it is skipped here
  // and checked on its own.
  return std::vector<std::wstring>(menu.begin() + 1, menu.end());
}

TEST_F(RichEditEditing, ContextMenuGreysWhatCannotBeDone) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" readonly=\"true\" text=\"C:\\dir\""));
  ClickAt(5);
  const POINT pt = At(5);
  // Each menu's answer is set before the right click that shows it: cancel first, then 106, then
  // 103.
  Harness::AnswerMenuCancel();
  Harness::Click(pt.x, pt.y, port::backend::MouseButton::kRight);
  Run();
  Harness::AnswerMenuCommand(106);  // select all
  Harness::Click(pt.x, pt.y, port::backend::MouseButton::kRight);
  Run();
  // Command 106 selects all six characters of "C:\dir".
  EXPECT_EQ(Sel(), Range(0, 6));
  Harness::AnswerMenuCommand(103);  // copy
  Harness::Click(pt.x, pt.y, port::backend::MouseButton::kRight);
  Run();

  const auto menus = Menus();
  ASSERT_EQ(menus.size(), 3u);
  const std::vector<std::wstring> nothingSelected = {
      L"101|grey|撤销(&U)", L"107|grey|重做(&R)", L"separator",
      L"102|grey|剪切(&X)", L"103|grey|复制(&C)", L"104|grey|粘帖(&V)",
      L"105|grey|清空(&L)", L"separator",        L"106|enabled|全选(&A)"};
  // The cancelled menu records 0 as its chosen command.
  EXPECT_EQ(menus[0][0], L"0");
  EXPECT_EQ(Entries(menus[0]), nothingSelected);
  EXPECT_EQ(menus[1][0], L"106");
  std::vector<std::wstring> allSelected = nothingSelected;
  allSelected[4] = L"103|enabled|复制(&C)";  // copying is all a read-only box allows
  EXPECT_EQ(Entries(menus[2]), allSelected);

  // The chosen copy reached the clipboard.
  ASSERT_TRUE(::OpenClipboard(wnd.GetHWND()));
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
  EXPECT_STREQ(text, L"C:\\dir");
  ::GlobalUnlock(data);
  ::CloseClipboard();
  EXPECT_EQ(Text(), L"C:\\dir");
}

TEST_F(RichEditEditing, ContextMenuEditsAWritableBox) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" text=\"abc\""));
  ClickAt(5);
  const POINT pt = At(5);
  Harness::AnswerMenuCommand(105);  // clear everything
  Harness::Click(pt.x, pt.y, port::backend::MouseButton::kRight);
  Run();
  EXPECT_EQ(Text(), L"");
  Harness::AnswerMenuCommand(101);  // undo
  Harness::Click(pt.x, pt.y, port::backend::MouseButton::kRight);
  Run();
  EXPECT_EQ(Text(), L"abc");
  // Field 0 is the chosen command, so the menu's entry n sits at index n + 1: undo at 1, cut at 4,
  // paste at 6.
  const auto menus = Menus();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[1][1], L"101|enabled|撤销(&U)");
  EXPECT_EQ(menus[1][4], L"102|grey|剪切(&X)");  // nothing selected after the clear
  EXPECT_EQ(menus[1][6], L"104|enabled|粘帖(&V)");
}

// Pixels of the window in the colour `rgb` (0xRRGGBB, give or take antialiasing) inside the edit.
int CountColour(HWND hwnd, const RECT& rc, uint32_t rgb) {
  int n = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      // Only the low 24 bits count. A pixel is a match when its squared RGB distance is under
      // 1600; for example, 0xE81010 against 0xFF0000 gives 529 + 256 + 256 = 1041, so it counts.
      const uint32_t p = WindowPixel(hwnd, x, y) & 0xFFFFFF;
      const int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF);
      const int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF);
      const int db = static_cast<int>(p & 0xFF) - static_cast<int>(rgb & 0xFF);
      n += (dr * dr + dg * dg + db * db) < 40 * 40 ? 1 : 0;
    }
  }
  return n;
}

TEST_F(RichEditEditing, TipTextShowsOnlyWhileEmptyAndUnfocused) {
  ASSERT_NO_FATAL_FAILURE(Open(
      L"font=\"1\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF0000FF\" tipvalue=\"Type here\" "
      L"tipvaluecolor=\"#FFFF0000\""));
  const RECT box = edit->GetPos();
  // More than 20 pixels near red mean the tip text is drawn.
  EXPECT_GT(CountColour(wnd.GetHWND(), box, 0xFF0000), 20) << "empty and unfocused";

  ClickAt(5);
  ::InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
  Run();
  EXPECT_EQ(CountColour(wnd.GetHWND(), box, 0xFF0000), 0) << "focused";

  Type(L"abc");
  // Moving the focus to the button "other" leaves the box unfocused but no longer empty.
  wnd.pm.SetFocus(wnd.pm.FindControl(L"other"));
  Run();
  EXPECT_FALSE(edit->IsFocused());
  EXPECT_EQ(CountColour(wnd.GetHWND(), box, 0xFF0000), 0) << "not empty";
  // The blue text is drawn in place of the tip.
  EXPECT_GT(CountColour(wnd.GetHWND(), box, 0x0000FF), 20) << "the text itself";
}

TEST_F(RichEditEditing, BoxCreatedDisabledDrawsTheDisabledColour) {
  // The second argument goes on the Window element and sets the disabled font colour.
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"1\" enabled=\"false\" bkcolor=\"#FFFFFFFF\" "
                               L"textcolor=\"#FF0000FF\" text=\"WWWW\"",
                               L"disabledfontcolor=\"#FF00C000\""));
  const DWORD disabled = wnd.pm.GetDefaultDisabledColor();
  ASSERT_EQ(disabled, 0xFF00C000u);
  // The window's ARGB 0xFF00C000 becomes the COLORREF RGB(0, 0xC0, 0), without its alpha.
  EXPECT_EQ(edit->GetTextHost()->GetDefaultCharFormat().crTextColor, RGB(0, 0xC0, 0));
  const RECT box = edit->GetPos();
  EXPECT_GT(CountColour(wnd.GetHWND(), box, 0x00C000), 20);
  // The blue text colour never reaches the screen while the box is disabled.
  EXPECT_EQ(CountColour(wnd.GetHWND(), box, 0x0000FF), 0);
  // A disabled box reports no control flags.
  EXPECT_EQ(edit->GetControlFlags(), 0u);
}

}  // namespace
}  // namespace Lattice::test
