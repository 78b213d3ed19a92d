// A headless 300 x 100 window at (100, 100) built from markup text: a rich edit named "edit"
// followed by a 50-pixel button "other" in a horizontal row, fonts 0 (12 px, the default) and 1
// (15 px). Notifications are recorded; the journal goes to a scratch file so popup menus can be
// read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "tests/support/host_window.h"
#include "ui/controls/rich_edit.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"

namespace Lattice::test {

using port::testing::Harness;

constexpr int kLeft = 100;
constexpr int kTop = 100;

class NotifyLog : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    types.push_back(msg.sType.GetData());
    if (onNotify) onNotify(msg);
  }
  int Count(const std::wstring& type) const {
    int n = 0;
    for (const std::wstring& t : types) n += t == type ? 1 : 0;
    return n;
  }
  std::vector<std::wstring> types;
  std::function<void(TNotifyUI&)> onNotify;
};

// Double clicks reach the window, as they do the installer's.
class EditWnd : public HostWnd {
 public:
  LPCTSTR GetWindowClassName() const override { return L"LatticeRichEditTest"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
};

class RichEditWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
  }

  void SetUp() override {
    journal_ = std::filesystem::temp_directory_path() /
               ("lattice-richedit-journal-" + std::to_string(::getpid()));
    std::filesystem::remove(journal_);
    ::setenv("LATTICE_JOURNAL", journal_.c_str(), 1);
    ASSERT_NE(nullptr, Harness::Backend());
    Harness::PinCaret(port::user::CaretPin::kHidden);
  }

  void TearDown() override {
    ::unsetenv("LATTICE_JOURNAL");
    std::filesystem::remove(journal_);
    Harness::PinCaret(port::user::CaretPin::kOff);
  }

  // Builds the window with `attributes` on the rich edit (and `window` on the Window element).
  void Open(const std::wstring& attributes, const std::wstring& window = L"") {
    ASSERT_NE(nullptr, wnd.Create(NULL, L"edit", WS_POPUP, 0, kLeft, kTop, 300, 100));
    const std::wstring xml =
        L"<Window size=\"300,100\" " + window +
        L"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
        L"<Font id=\"1\" name=\"微软雅黑\" size=\"15\"/>"
        L"<HorizontalLayout><RichEdit name=\"edit\" " + attributes +
        L"/><Button name=\"other\" width=\"50\"/></HorizontalLayout></Window>";
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &wnd.pm, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wnd.pm.AttachDialog(root));
    wnd.pm.AddNotifier(&log);
    wnd.ShowWindow(true, true);
    Run();
    // The first paints give the focus to the first tab stop; start from a window where nothing
    // has it.
    ::InvalidateRect(wnd.GetHWND(), nullptr, FALSE);
    Run();
    wnd.pm.SetFocus(nullptr);
    Run();
    log.types.clear();
    CControlUI* control = wnd.pm.FindControl(L"edit");
    ASSERT_NE(control, nullptr);
    edit = static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetTextHost(), nullptr);
  }

  static void Run() { RunUntilIdle(); }

  // A screen point inside the edit, `x` pixels from its left edge, on its text line.
  POINT At(int x) const {
    const RECT client = edit->GetTextHost()->GetClientRect();
    return POINT{kLeft + client.left + x, kTop + (client.top + client.bottom) / 2};
  }
  void ClickAt(int x) {
    const POINT pt = At(x);
    Harness::Click(pt.x, pt.y);
    Run();
  }
  void Key(UINT vk, wchar_t ch = 0) {
    Harness::Key(vk, ch);
    Run();
  }
  void CtrlKey(UINT vk) {
    Harness::KeyDown(VK_CONTROL);
    Harness::Key(vk);
    Harness::KeyUp(VK_CONTROL);
    Run();
  }
  void ShiftKey(UINT vk) {
    Harness::KeyDown(VK_SHIFT);
    Harness::Key(vk);
    Harness::KeyUp(VK_SHIFT);
    Run();
  }
  void Type(const std::wstring& text) {
    Harness::Type(text);
    Run();
  }
  std::wstring Text() const { return edit->GetText().GetData(); }
  std::pair<long, long> Sel() const {
    long from = -1;
    long to = -1;
    edit->GetSel(from, to);
    return {from, to};
  }
  // The menus tracked so far, as journal lines without the "PopupMenu" field.
  std::vector<std::vector<std::wstring>> Menus() const {
    std::vector<std::vector<std::wstring>> out;
    for (const auto& entry : Harness::Journal()) {
      if (!entry.empty() && entry[0] == L"PopupMenu") {
        out.emplace_back(entry.begin() + 1, entry.end());
      }
    }
    return out;
  }

  EditWnd wnd;
  NotifyLog log;
  CRichEditUI* edit = nullptr;
  std::filesystem::path journal_;
};

}  // namespace Lattice::test
