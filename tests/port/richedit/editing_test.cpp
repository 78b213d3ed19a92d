// Editing runs: keys and mouse injected through the headless harness reach a window that hands
// them to the services, as the rich edit control does; text, selection and caret are checked after
// every step.
#include <gtest/gtest.h>

#include <memory>

#include "edit_fixture.h"

using port::testing::Harness;
using richedit_test::Editor;

namespace {

constexpr wchar_t kClass[] = L"RichEditEngineTest";
constexpr int kLeft = 100;  // the window's place on the virtual screen
constexpr int kTop = 100;

LRESULT CALLBACK ForwardingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  auto* editor = reinterpret_cast<Editor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (editor != nullptr) {
    switch (msg) {
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        LRESULT result = 0;
        if (editor->services->TxSendMessage(msg, w, l, &result) == S_OK) return result;
        break;
      }
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

class EditingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ForwardingProc;
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    Harness::MouseMove(1800, 1000);
    ASSERT_TRUE(Harness::RunUntilIdle());
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    editor_.reset();
    Harness::MouseMove(1800, 1000);
    Harness::RunUntilIdle();
  }

  // The editor and a window that routes its input to it; the window goes before the editor.
  Editor& Open(DWORD props = TXTBIT_HIDESELECTION) {
    editor_ = std::make_unique<Editor>(props);
    Editor& editor = *editor_;
    EXPECT_NE(editor.services, nullptr);
    window_ = CreateWindowExW(0, kClass, L"", WS_POPUP, kLeft, kTop, 400, 120, nullptr, nullptr,
                              nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
    editor.host.window = window_;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&editor));
    ShowWindow(window_, SW_SHOW);
    SetActiveWindow(window_);
    SetFocus(window_);
    EXPECT_TRUE(Harness::RunUntilIdle());
    return editor;
  }

  static void Keys(UINT vk, bool ctrl = false, bool shift = false) {
    if (ctrl) Harness::KeyDown(VK_CONTROL);
    if (shift) Harness::KeyDown(VK_SHIFT);
    Harness::Key(vk);
    if (shift) Harness::KeyUp(VK_SHIFT);
    if (ctrl) Harness::KeyUp(VK_CONTROL);
    ASSERT_TRUE(Harness::RunUntilIdle());
  }
  static void Type(const std::wstring& text) {
    Harness::Type(text);
    ASSERT_TRUE(Harness::RunUntilIdle());
  }
  // Screen point of the caret place before `cp`, half-way down its line.
  static POINT ScreenOf(Editor& editor, LONG cp) {
    const POINT pt = editor.PosOf(cp);
    return POINT{kLeft + pt.x, kTop + pt.y + editor.host.caret_size.cy / 2};
  }

  // The text, the selection and the caret (at the selection's active end, shown only when
  // nothing is selected).
  static void Expect(Editor& editor, const std::wstring& text, LONG from, LONG to, LONG caret) {
    EXPECT_EQ(editor.Text(), text);
    EXPECT_EQ(editor.Selection(), (CHARRANGE{from, to}));
    const POINT at = editor.PosOf(caret);
    EXPECT_EQ(editor.host.caret_pos.x, at.x) << "caret at " << caret;
    EXPECT_EQ(editor.host.caret_pos.y, at.y);
    EXPECT_EQ(editor.host.caret_visible, from == to);
  }

  HWND window_ = nullptr;
  std::unique_ptr<Editor> editor_;
};

TEST_F(EditingRun, TypeMoveSelectCutPasteUndoRedo) {
  Editor& editor = Open();
  ASSERT_GT(editor.host.caret_size.cy, 0);
  EXPECT_TRUE(editor.host.caret_visible);

  Type(L"Hello brave world");
  Expect(editor, L"Hello brave world", 17, 17, 17);
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 17);

  Keys(VK_LEFT, /*ctrl=*/true);
  Expect(editor, L"Hello brave world", 12, 12, 12);
  Keys(VK_LEFT, true, /*shift=*/true);  // select "brave " backwards
  Expect(editor, L"Hello brave world", 6, 12, 6);
  Keys('X', true);
  Expect(editor, L"Hello world", 6, 6, 6);
  Keys(VK_END);
  Expect(editor, L"Hello world", 11, 11, 11);
  Type(L" ");
  Keys('V', true);
  Expect(editor, L"Hello world brave ", 18, 18, 18);

  Keys('Z', true);  // the paste
  Expect(editor, L"Hello world ", 12, 12, 12);
  Keys('Z', true);  // the typed space
  Expect(editor, L"Hello world", 11, 11, 11);
  Keys('Z', true);  // the cut: "brave " comes back selected
  Expect(editor, L"Hello brave world", 6, 12, 6);
  Keys('Y', true);
  Expect(editor, L"Hello world", 6, 6, 6);
  Keys('Z', true);
  Keys('Z', true);  // all the typing was one step
  Expect(editor, L"", 0, 0, 0);
  EXPECT_EQ(editor.Send(EM_CANUNDO), 0);
  EXPECT_EQ(editor.Send(EM_CANREDO), 1);

  Keys('Y', true);
  Expect(editor, L"Hello brave world", 17, 17, 17);
  Type(L"!");  // a new edit ends the redo chain
  EXPECT_EQ(editor.Send(EM_CANREDO), 0);
}

TEST_F(EditingRun, MouseSelection) {
  Editor& editor = Open();
  editor.SetText(L"alpha beta gamma");
  ASSERT_TRUE(Harness::RunUntilIdle());

  const POINT at6 = ScreenOf(editor, 6);
  Harness::Click(at6.x, at6.y);
  ASSERT_TRUE(Harness::RunUntilIdle());
  Expect(editor, L"alpha beta gamma", 6, 6, 6);

  // Press at 0, drag to 5 (the capture keeps the moves coming), release.
  const POINT at0 = ScreenOf(editor, 0);
  const POINT at5 = ScreenOf(editor, 5);
  Harness::AdvanceClock(1000);
  Harness::MouseDown(at0.x, at0.y);
  Harness::MouseMove(at5.x, at5.y);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_TRUE(editor.host.captured);
  Expect(editor, L"alpha beta gamma", 0, 5, 5);
  Harness::MouseUp(at5.x, at5.y);
  ASSERT_TRUE(Harness::RunUntilIdle());
  EXPECT_FALSE(editor.host.captured);

  // Shift-click extends from the anchor.
  const POINT at10 = ScreenOf(editor, 10);
  Harness::AdvanceClock(1000);
  Harness::KeyDown(VK_SHIFT);
  Harness::Click(at10.x, at10.y);
  Harness::KeyUp(VK_SHIFT);
  ASSERT_TRUE(Harness::RunUntilIdle());
  Expect(editor, L"alpha beta gamma", 0, 10, 10);

  // A double click selects the word under the pointer.
  const POINT at13 = ScreenOf(editor, 13);
  Harness::AdvanceClock(1000);
  Harness::Click(at13.x, at13.y);
  Harness::Click(at13.x, at13.y);
  ASSERT_TRUE(Harness::RunUntilIdle());
  Expect(editor, L"alpha beta gamma", 11, 16, 16);

  // Typing replaces the selection.
  Type(L"delta");
  Expect(editor, L"alpha beta delta", 16, 16, 16);
}

TEST_F(EditingRun, KeyboardSelectionAndLines) {
  Editor& editor = Open(TXTBIT_MULTILINE | TXTBIT_HIDESELECTION);
  Type(L"one\rtwo two\rthree");
  Expect(editor, L"one\rtwo two\rthree", 17, 17, 17);
  EXPECT_EQ(editor.Send(EM_GETLINECOUNT), 3);

  Keys(VK_UP);
  EXPECT_EQ(editor.Selection(), (CHARRANGE{9, 9}));  // column 5 of "two two"
  Keys(VK_HOME);
  Expect(editor, L"one\rtwo two\rthree", 4, 4, 4);
  Keys(VK_END, false, true);
  Expect(editor, L"one\rtwo two\rthree", 4, 11, 11);
  Keys(VK_DOWN, false, true);
  EXPECT_EQ(editor.Selection(), (CHARRANGE{4, 17}));
  Keys(VK_LEFT);  // collapses to the selection's start
  Expect(editor, L"one\rtwo two\rthree", 4, 4, 4);
  Keys(VK_BACK);  // joins the paragraphs
  Expect(editor, L"onetwo two\rthree", 3, 3, 3);
  Keys(VK_RETURN);
  Expect(editor, L"one\rtwo two\rthree", 4, 4, 4);
  Keys('A', true);
  Expect(editor, L"one\rtwo two\rthree", 0, 17, 17);
  EXPECT_EQ(editor.Text(GT_USECRLF), L"one\r\ntwo two\r\nthree");
  Keys(VK_HOME, true);
  Expect(editor, L"one\rtwo two\rthree", 0, 0, 0);
}

TEST_F(EditingRun, SingleLineScrollsToKeepTheCaretVisible) {
  Editor& editor = Open();
  const RECT client = editor.host.client;
  Type(L"The quick brown fox jumps over the lazy dog again and again and again");
  const LONG end = static_cast<LONG>(editor.Text().size());
  POINT caret = editor.PosOf(end);
  EXPECT_GE(caret.x, client.left);
  EXPECT_LT(caret.x, client.right);
  EXPECT_LT(editor.PosOf(0).x, client.left);  // the start scrolled out on the left

  Keys(VK_HOME);
  EXPECT_EQ(editor.PosOf(0).x, client.left);
  EXPECT_EQ(editor.host.caret_pos.x, client.left);
  caret = editor.PosOf(end);
  EXPECT_GT(caret.x, client.right);
}

// Word steps and grapheme deletion over mixed Latin, CJK and emoji text, by keys.
TEST_F(EditingRun, WordSteps) {
  struct Case {
    const wchar_t* text;
    std::vector<LONG> right;  // Ctrl+Right stops from the start
    std::vector<LONG> left;   // Ctrl+Left stops from the end
  };
  const Case cases[] = {
      {L"hello world", {6, 11}, {6, 0}},
      {L"abc 漢字 def", {4, 5, 7, 10}, {7, 5, 4, 0}},
      {L"hi😀😀 there", {2, 3, 5, 10}, {5, 3, 2, 0}},
      {L"foo, bar", {3, 5, 8}, {5, 3, 0}},
      {L"x 👍🏽 y", {2, 5, 6}, {5, 2, 0}},
  };
  Editor& editor = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
    editor.SetText(c.text);
    const LONG end = static_cast<LONG>(std::wstring(c.text).size());
    editor.Select(0, 0);
    for (LONG stop : c.right) {
      Keys(VK_RIGHT, true);
      EXPECT_EQ(editor.Selection(), (CHARRANGE{stop, stop}));
    }
    editor.Select(end, end);
    for (LONG stop : c.left) {
      Keys(VK_LEFT, true);
      EXPECT_EQ(editor.Selection(), (CHARRANGE{stop, stop}));
    }
  }
}

TEST_F(EditingRun, GraphemeDeletion) {
  struct Case {
    const wchar_t* text;
    LONG caret;
    UINT key;
    bool ctrl;
    const wchar_t* after;
    LONG caret_after;
  };
  const Case cases[] = {
      {L"a漢b", 2, VK_BACK, false, L"ab", 1},
      {L"漢字", 0, VK_DELETE, false, L"字", 0},
      {L"x👍🏽y", 3, VK_BACK, false, L"xy", 1},               // emoji with a skin tone
      {L"e\u0301z", 2, VK_BACK, false, L"z", 0},             // e with a combining accent
      {L"e\u0301z", 0, VK_DELETE, false, L"z", 0},
      {L"👨\u200D👩\u200D👧!", 5, VK_BACK, false, L"!", 0},  // a family joined by ZWJ
      {L"🇨🇳a", 0, VK_DELETE, false, L"a", 0},                // a flag: two regional letters
      {L"hello world", 11, VK_BACK, true, L"hello ", 6},
      {L"hello world", 0, VK_DELETE, true, L"world", 0},
  };
  Editor& editor = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text))
                                    << " at " << c.caret);
    editor.SetText(c.text);
    editor.Select(c.caret, c.caret);
    Keys(c.key, c.ctrl);
    EXPECT_EQ(editor.Text(), c.after);
    EXPECT_EQ(editor.Selection(), (CHARRANGE{c.caret_after, c.caret_after}));
  }
}

// A long single line is shaped in runs of about 32 characters cut after spaces; this one has a
// seam at 32, before an emoji with a skin tone. Moving, selecting and deleting across the seam
// behave as anywhere else, and after each edit the line measures and draws as the same text set
// afresh.
TEST_F(EditingRun, LongLineAcrossARunSeam) {
  const std::wstring head = L"Install Vexla for iOS in folder ";  // 32 characters
  ASSERT_EQ(head.size(), 32u);
  const std::wstring text = head + L"👍🏽ok e\u0301t";
  Editor& editor = Open();
  editor.SetText(text);
  ASSERT_TRUE(Harness::RunUntilIdle());
  ASSERT_LT(editor.PosOf(static_cast<LONG>(text.size())).x, editor.host.client.right);

  // The same text set into a new editor: its layout owes nothing to earlier edits.
  auto expect_as_fresh = [&](const std::wstring& expected) {
    ASSERT_EQ(editor.Text(), expected);
    Editor fresh;
    fresh.SetText(expected);
    for (LONG cp = 0; cp <= static_cast<LONG>(expected.size()); ++cp) {
      EXPECT_EQ(editor.PosOf(cp).x, fresh.PosOf(cp).x) << "at " << cp;
      EXPECT_EQ(editor.PosOf(cp).y, fresh.PosOf(cp).y) << "at " << cp;
    }
    editor.Draw();  // nothing selected in either
    fresh.Draw();
    const RECT& client = editor.host.client;
    int differing = 0;
    for (int y = client.top; y < client.bottom; ++y) {
      for (int x = client.left; x < client.right; ++x) {
        differing += editor.host.canvas.at(x, y) != fresh.host.canvas.at(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  };

  // Right steps over the seam and the whole emoji cluster after it.
  editor.Select(30, 30);
  for (LONG stop : {31, 32, 34, 35}) {
    Keys(VK_RIGHT);
    Expect(editor, text, stop, stop, stop);
  }
  EXPECT_LT(editor.PosOf(31).x, editor.PosOf(32).x);
  EXPECT_LT(editor.PosOf(32).x, editor.PosOf(34).x);

  // Shift+Left back over the seam; the selection's boxes cover exactly 31..35 (the emoji's
  // colour glyph may hide the box behind it, so its columns are not looked at).
  for (LONG anchor_side : {34, 32, 31}) {
    Keys(VK_LEFT, false, true);
    Expect(editor, text, anchor_side, 35, anchor_side);
  }
  editor.Draw();
  const POINT from = editor.PosOf(31);
  const POINT to = editor.PosOf(35);
  auto highlighted = [&](int x) {
    for (int y = from.y; y < from.y + editor.host.caret_size.cy; ++y) {
      if ((editor.host.canvas.at(x, y) & 0xFFFFFF) == Gdi(richedit_test::kHighlight)) return true;
    }
    return false;
  };
  for (int x = from.x; x < to.x; ++x) {
    if (x >= editor.PosOf(32).x && x < editor.PosOf(34).x) continue;
    EXPECT_TRUE(highlighted(x)) << "column " << x;
  }
  EXPECT_FALSE(highlighted(from.x - 1));
  EXPECT_FALSE(highlighted(to.x));

  // Backspace after the emoji takes the whole cluster at the seam; undo brings it back.
  editor.Select(34, 34);
  Keys(VK_BACK);
  Expect(editor, head + L"ok e\u0301t", 32, 32, 32);
  expect_as_fresh(head + L"ok e\u0301t");
  Keys('Z', true);
  EXPECT_EQ(editor.Text(), text);
  expect_as_fresh(text);

  // The space before the seam deleted, so the runs join; then a letter typed where it was.
  editor.Select(32, 32);
  Keys(VK_BACK);
  Expect(editor, head.substr(0, 31) + L"👍🏽ok e\u0301t", 31, 31, 31);
  expect_as_fresh(head.substr(0, 31) + L"👍🏽ok e\u0301t");
  Type(L"x");
  Expect(editor, head.substr(0, 31) + L"x👍🏽ok e\u0301t", 32, 32, 32);
  expect_as_fresh(head.substr(0, 31) + L"x👍🏽ok e\u0301t");
}

TEST_F(EditingRun, ReadOnlyTakesKeysButChangesNothing) {
  Editor& editor = Open(TXTBIT_READONLY | TXTBIT_HIDESELECTION);
  editor.SetText(L"C:\\Program Files\\Vexla");
  ASSERT_TRUE(Harness::RunUntilIdle());
  editor.host.notified.clear();
  Type(L"abc");
  Keys(VK_BACK);
  Keys(VK_DELETE);
  Keys('V', true);
  EXPECT_EQ(editor.Text(), L"C:\\Program Files\\Vexla");
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 0);
  // Moving and selecting still work, and so does copying.
  Keys(VK_END, false, true);
  EXPECT_EQ(editor.Selection(), (CHARRANGE{0, 22}));
  richedit_test::PutClipboard(L"sentinel");
  Keys('X', true);  // refused, copies nothing
  EXPECT_EQ(editor.Text(), L"C:\\Program Files\\Vexla");
  EXPECT_EQ(richedit_test::ClipboardText(), L"sentinel");
  Keys('C', true);
  EXPECT_EQ(richedit_test::ClipboardText(), L"C:\\Program Files\\Vexla");
  // The program may still replace the text.
  editor.Select(0, -1);
  editor.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"D:\\Vexla"));
  EXPECT_EQ(editor.Text(), L"D:\\Vexla");
}

}  // namespace
