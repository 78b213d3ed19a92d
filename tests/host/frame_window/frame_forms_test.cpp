// What the frame window hands to its sub-forms and in which order (notifications, form
// activation, initialisation, custom messages, menu commands), the forms' ownership, the answer
// to the single-instance message, the end of the window's registrations, and a markup that
// cannot be built.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "port/testing/harness.h"
#include "tests/host/frame_window/frame_fixture.h"
#include "ui/controls/label.h"
#include "ui/host/application.h"
#include "ui/host/ui_form.h"

namespace Lattice {
namespace {

using port::testing::Harness;
using test::RunUntilIdle;
using test::TestFrame;
using Log = std::vector<std::wstring>;

// Logs into the frame's log, so the order across frame and forms shows.
class TestForm : public CUIForm {
 public:
  // Each form is created with new and handed to the frame; the name prefixes its log entries, the
  // log pointer is the frame's own log so frame and form entries interleave in arrival order, and
  // the optional flag reports when the form is deleted.
  TestForm(LPCTSTR name, Log* log, bool* deleted = nullptr)
      : CUIForm(name), m_log(log), m_deleted(deleted) {}
  // Sets the caller's flag when one was given, so a test can see that the frame deleted a form it
  // was handed, without touching the freed object.
  ~TestForm() override {
    if (m_deleted != nullptr) *m_deleted = true;
  }
  void InitWindow() override { Add(L"init"); }
  void OnActiveForm(TNotifyUI&) override { Add(L"active"); }
  void OnNoActiveForm(TNotifyUI&) override { Add(L"inactive"); }
  void OnNotifyClick(TNotifyUI&) override { Add(L"click"); }
  void OnTabNotify(TNotifyUI&) { Add(L"tabnotify"); }
  // Messages below WM_APP + 100 return false unlogged, so whatever the loop delivers during
  // creation leaves no trace. From that id on, the offset is logged and the message is claimed
  // only when it equals customAnswer: with customAnswer WM_APP + 100 and message WM_APP + 100, it
  // logs "custom:100" and returns true.
  bool OnCustomMessage(UINT uMsg, WPARAM, LPARAM) override {
    if (uMsg < WM_APP + 100) return false;
    Add(L"custom:" + std::to_wstring(uMsg - WM_APP));
    return uMsg == customAnswer;
  }
  // The return value decides whether the command goes on to the next form: in
  // MenuCommandsReachTheWindowThenTheForms form A returns true, so B never logs it.
  bool OnMenuCommand(const TMenuCmdUI& cmd) override {
    Add(L"menu:" + std::wstring(cmd.sName.GetData()));
    return menuAnswer;
  }
  // Writes menuAnswer into the caller's record as well as returning it, so the test can check both
  // the send's result and the checked state.
  bool OnMenuUpdateCommandUI(TMenuCmdUI& cmd) override {
    Add(L"menuupdate");
    cmd.bChecked = menuAnswer;
    return menuAnswer;
  }
  UINT customAnswer = 0;
  bool menuAnswer = false;
  DUI_DECLARE_MESSAGE_MAP()

 private:
  // Entries read as name, colon, event, e.g. "A:click" or "B:custom:100".
  void Add(const std::wstring& what) { m_log->push_back(GetFormName() + (L":" + what)); }
  Log* m_log;
  bool* m_deleted;
};

// Only the active-form type is mapped here, so "A:tabnotify" shows that a form's own table was
// pumped for a notification no form claimed by name.
DUI_BEGIN_MESSAGE_MAP(TestForm, CUIForm)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TABACTIVEFORM, TestForm::OnTabNotify)
DUI_END_MESSAGE_MAP()

// The frame's own table adds the form-activation types, so their fall-through shows.
class FormFrame : public TestFrame {
 public:
  // Logs both activation types under one entry, so the routing cases can see whether the
  // notification reached the frame's table at all.
  void OnTabNotify(TNotifyUI&) { log.push_back(L"frame:tabnotify"); }
  DUI_DECLARE_MESSAGE_MAP()
};

// The table's base is CUIFrameWnd, the same base PassOnFrameWithTable uses.
DUI_BEGIN_MESSAGE_MAP(FormFrame, CUIFrameWnd)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TABACTIVEFORM, FormFrame::OnTabNotify)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_TABNOACTIVEFORM, FormFrame::OnTabNotify)
DUI_END_MESSAGE_MAP()

TEST(FrameForms, NotificationRouting) {
  // forms says whether A and B are attached; expected is the whole log after a single Notify call.
  struct Case {
    bool forms;
    const wchar_t* type;
    const wchar_t* sender;
    Log expected;
  };
  // Cases whose sender names an attached form stop at that form's activation handler: neither the
  // other form nor the frame's table, which maps both types, logs anything.
  const Case cases[] = {
      {false, L"click", L"btn_ok", {L"frame:click:btn_ok"}},
      {true, L"click", L"btn_ok", {L"A:click", L"B:click", L"frame:click:btn_ok"}},
      {true, L"tabactiveform", L"B", {L"B:active"}},
      {true, L"tabnoactiveform", L"A", {L"A:inactive"}},
      // No form of that name: every form's notification handling, then the frame's.
      {true, L"tabactiveform", L"C", {L"A:tabnotify", L"B:tabnotify", L"frame:tabnotify"}},
      {false, L"tabactiveform", L"A", {L"frame:tabnotify"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forms=" << c.forms << " type=" << c.type
                                    << " sender=" << c.sender);
    // A fresh frame per case, never created as a native window: Notify is called directly, so only
    // the routing is tested.
    FormFrame frame;
    if (c.forms) {
      frame.AttachVirtualForm(new TestForm(L"A", &frame.log));
      frame.AttachVirtualForm(new TestForm(L"B", &frame.log));
    }
    // The label is only a named sender; the activation cases route by this name, e.g. sender "B"
    // with "tabactiveform" gives "B:active".
    CLabelUI sender;
    sender.SetName(c.sender);
    TNotifyUI msg;
    msg.sType = c.type;
    msg.pSender = &sender;
    frame.Notify(msg);
    EXPECT_EQ(c.expected, frame.log);
  }
}

// Attaching the same pointer twice keeps one entry. Detaching hands ownership back through
// unique_ptr and clears the form's frame and manager, and detaching it again returns null.
TEST(FrameForms, AttachOnceDetachHandsBack) {
  TestFrame frame;
  auto* form = new TestForm(L"A", &frame.log);
  frame.AttachVirtualForm(form);
  frame.AttachVirtualForm(form);
  ASSERT_EQ(1, frame.GetFormCount());
  EXPECT_EQ(&frame, form->GetFrameWnd());
  EXPECT_EQ(frame.GetManager(), form->GetManager());

  // From here the form is owned by back and deleted when the test ends, not by the frame.
  std::unique_ptr<CUIForm> back = frame.DetachVirtualForm(form);
  EXPECT_EQ(form, back.get());
  EXPECT_EQ(0, frame.GetFormCount());
  EXPECT_EQ(nullptr, form->GetFrameWnd());
  EXPECT_EQ(nullptr, form->GetManager());
  EXPECT_EQ(nullptr, frame.DetachVirtualForm(form));
}

// Forms are attached before CreateAt, so their InitWindow calls come ahead of the frame's own.
TEST(FrameForms, LifecycleOfAWindowWithForms) {
  bool deletedA = false;
  bool deletedB = false;
  TestFrame frame;
  frame.AttachVirtualForm(new TestForm(L"A", &frame.log, &deletedA));
  frame.AttachVirtualForm(new TestForm(L"B", &frame.log, &deletedB));
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  // Forms first, then the window; the first paint brings "windowinit" to all of them.
  const Log start = {L"A:init", L"B:init", L"frame:init", L"frame:windowinit"};
  EXPECT_EQ(start, frame.log);

  ::DestroyWindow(frame);
  // Destroying the native window deletes the attached forms and empties the list; the TestFrame
  // object itself lives on to the end of the test.
  EXPECT_TRUE(deletedA);
  EXPECT_TRUE(deletedB);
  EXPECT_EQ(0, frame.GetFormCount());

  // The window is no longer a listener of its paint manager.
  frame.log.clear();
  // A click notification sent through the paint manager after destruction reaches no handler, and
  // the unhandled Enter key below shows the message filter is gone as well.
  frame.GetPaintManager()->SendNotify(frame.Control(L"title"), DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(frame.log.empty());
  MSG key = {};
  key.message = WM_KEYDOWN;
  key.wParam = VK_RETURN;
  bool bHandled = false;
  frame.MessageHandler(key.message, key.wParam, 0, bHandled);
  EXPECT_FALSE(bHandled);
}

// The frame is asked first; unless it claims the message, forms are asked in attach order until
// one returns true. The send's result is 0 in every case, so only the log shows who was asked.
TEST(FrameForms, CustomMessagesWindowFirstThenFormsUntilOneTakesIt) {
  struct Case {
    UINT frameAnswer, formAAnswer, formBAnswer;
    UINT message;
    Log expected;
    LRESULT result;
  };
  // The lowest id the handlers log; entries show it as offset 100.
  const UINT m = WM_APP + 100;
  const Case cases[] = {
      {m, m, m, m, {L"frame:custom:100"}, 0},
      {0, 0, m, m, {L"frame:custom:100", L"A:custom:100", L"B:custom:100"}, 0},
      {0, m, m, m, {L"frame:custom:100", L"A:custom:100"}, 0},
      // Nobody takes it: the paint manager and the default procedure answer.
      {0, 0, 0, m, {L"frame:custom:100", L"A:custom:100", L"B:custom:100"}, 0},
  };
  for (const Case& c : cases) {
    TestFrame frame;
    auto* a = new TestForm(L"A", &frame.log);
    auto* b = new TestForm(L"B", &frame.log);
    frame.AttachVirtualForm(a);
    frame.AttachVirtualForm(b);
    frame.customAnswer = c.frameAnswer;
    a->customAnswer = c.formAAnswer;
    b->customAnswer = c.formBAnswer;
    ASSERT_NE(nullptr, frame.CreateAt(100, 100));
    // Drops the entries made during creation, so only those of the send remain.
    frame.log.clear();
    EXPECT_EQ(c.result, ::SendMessageW(frame, c.message, 0, 0));
    EXPECT_EQ(c.expected, frame.log);
  }
}

// Form A claims the command, so form B, attached after it, is never asked.
TEST(FrameForms, MenuCommandsReachTheWindowThenTheForms) {
  TestFrame frame;
  auto* a = new TestForm(L"A", &frame.log);
  auto* b = new TestForm(L"B", &frame.log);
  frame.AttachVirtualForm(a);
  frame.AttachVirtualForm(b);
  a->menuAnswer = true;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  frame.log.clear();

  // The posted record belongs to the window once posted.
  auto* cmd = new TMenuCmdUI;
  // The record is made with new and passed by pointer in wParam; the existing comment says it
  // belongs to the window once posted, so the test does not delete it.
  cmd->sName = L"about";
  ASSERT_TRUE(::PostMessageW(frame, CUIFrmBase::kMsgMenuCommand, reinterpret_cast<WPARAM>(cmd), 0));
  // The posted message is only handled when the loop runs.
  RunUntilIdle();
  const Log commands = {L"frame:menu:about", L"A:menu:about"};
  EXPECT_EQ(commands, frame.log);

  frame.log.clear();
  TMenuCmdUI query;
  query.sName = L"about";
  // Sent synchronously with a record on the stack; the result is 1 and bChecked true while A
  // answers true.
  EXPECT_EQ(1, ::SendMessageW(frame, CUIFrmBase::kMsgMenuUpdateCommandUI,
                              reinterpret_cast<WPARAM>(&query), 0));
  EXPECT_TRUE(query.bChecked);
  a->menuAnswer = false;
  // Preset to true, so a false afterwards proves a handler wrote the record.
  query.bChecked = true;
  EXPECT_EQ(0, ::SendMessageW(frame, CUIFrmBase::kMsgMenuUpdateCommandUI,
                              reinterpret_cast<WPARAM>(&query), 0));
  EXPECT_FALSE(query.bChecked);
}

// Gives the application a registered message id directly, without running the single-instance
// check that would create a mutex.
class TestApp : public CUIApplication {
 public:
  void SetSingleInstanceMessage(UINT uMsg) { m_uSingleInstanceMsg = uMsg; }
};

// A frame window that routes its messages the way the installer's main window does.
class PlainRoutedFrame : public TestFrame {
 public:
  // Bypasses CUIFrameWnd's HandleMessage, so the case routed this way shows the answer to the
  // single-instance message comes from the frame's routing.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  }
};

TEST(FrameSingleInstance, MessageBringsTheMainWindowForward) {
  TestApp app;
  const UINT uMsg = ::RegisterWindowMessageW(L"Lattice frame window test instance");
  ASSERT_NE(0u, uMsg);
  app.SetSingleInstanceMessage(uMsg);

  struct Case {
    bool routedByFrame;
    bool withApplication;
    bool answers;
  };
  // Only the frame's own routing with an application attached answers; without an application, or
  // routed by the window base, the send returns 0 and the window stays minimised.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame routing=" << c.routedByFrame
                                    << " application=" << c.withApplication);
    // TestFrame's virtual destructor destroys the native window of either type when the pointer
    // goes out of scope.
    std::unique_ptr<TestFrame> frame =
        c.routedByFrame ? std::make_unique<TestFrame>() : std::make_unique<PlainRoutedFrame>();
    ASSERT_NE(nullptr, frame->CreateAt(100, 100));
    if (c.withApplication) frame->SetApplication(&app);
    ::ShowWindow(*frame, SW_MINIMIZE);
    RunUntilIdle();
    ASSERT_TRUE(::IsIconic(*frame));

    // An answer of 1 is followed by a restored, visible window in the foreground.
    EXPECT_EQ(c.answers ? 1 : 0, ::SendMessageW(*frame, uMsg, 0, 0));
    RunUntilIdle();
    EXPECT_EQ(c.answers, !::IsIconic(*frame));
    if (c.answers) {
      EXPECT_TRUE(::IsWindowVisible(*frame));
      EXPECT_EQ(frame->GetHWND(), ::GetForegroundWindow());
    }
  }
}

TEST(FrameSingleInstance, NoMessageIdMeansNoAnswer) {
  TestApp app;  // without a single-instance check the id stays 0
  TestFrame frame;
  ASSERT_NE(nullptr, frame.CreateAt(100, 100));
  frame.SetApplication(&app);
  ::ShowWindow(frame, SW_MINIMIZE);
  RunUntilIdle();
  // WM_NULL has the value 0, the same as the unset id, yet it gets no answer and the window stays
  // minimised, so a zero id never matches.
  EXPECT_EQ(0, ::SendMessageW(frame, WM_NULL, 0, 0));
  EXPECT_TRUE(::IsIconic(frame));
}

// TMPDIR if set, else /tmp; the process id in the name keeps concurrent test processes from
// sharing one file.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." +
         std::to_string(::GetCurrentProcessId());
}

TEST(FrameCreateDeathTest, MarkupThatBuildsNothingEndsTheProcessWithOne) {
  // The threadsafe style starts the test binary again and reruns this whole body in the child,
  // which is why the journal path is taken from the environment when already set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death-test child runs this body again; it inherits the parent's journal path.
  const char* inherited = std::getenv("LATTICE_JOURNAL");
  const std::string journal =
      inherited != nullptr ? inherited : TempPath("frame_window_journal");
  // Only the parent removes a leftover journal; the child must keep the file it inherited.
  if (inherited == nullptr) std::remove(journal.c_str());
  ::setenv("LATTICE_JOURNAL", journal.c_str(), 1);
  ::setenv("LATTICE_MESSAGEBOX_ANSWER", "IDOK", 1);
  // The skin name is a file that cannot be loaded; the child must exit with code 1, so reaching
  // exit(0) fails the check.
  EXPECT_EXIT(
      {
        TestFrame frame(L"no_such_skin.xml");
        frame.Create(NULL, L"frame", test::kMainStyle, 0, 0, 0, 0, 0);
        std::exit(0);  // not reached when the failure is handled
      },
      testing::ExitedWithCode(1), "");
  ::unsetenv("LATTICE_MESSAGEBOX_ANSWER");
  ::unsetenv("LATTICE_JOURNAL");

  // The child's journal, read directly: the variable naming it is gone again.
  std::FILE* f = std::fopen(journal.c_str(), "r");
  // The journal must exist: it is written by the child and read back here by the parent.
  ASSERT_NE(nullptr, f);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) text += buffer;
  std::fclose(f);
  std::remove(journal.c_str());
  // All three texts must appear: the message box entry, the framework name, and the failure text
  // with the skin file name.
  const bool found = text.find("MessageBox") != std::string::npos &&
          text.find("Lattice") != std::string::npos &&
          text.find("Loading resource failed :no_such_skin.xml") != std::string::npos;
  EXPECT_TRUE(found) << text;
}

}  // namespace
}  // namespace Lattice
