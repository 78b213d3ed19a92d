// The rich edit's settings without input: markup attributes and the edit-style bits they make,
// the text band of a single-line box, what the host tells the services (property bits, default
// formats, request-resize), and a control that never got a host.
#include "tests/controls/rich_edit/rich_edit_fixture.h"
#include "ui/controls/layouts.h"
#include "ui/render/render_engine.h"

namespace Lattice::test {
namespace {

// Checks the rich edit control's settings that need no typing. Table-driven cases apply markup
// attributes through SetAttribute to a fresh control and read back the edit style, the vertical
// alignment and the tip alignment; further checks call plain getters after each setter. A control
// that never got a text host answers empty and leaves messages unhandled. The RichEditHost cases
// attach the control to a manager, which creates its CTxtWinHost. They then query that host
// directly for property bits, scroll bars, back style, default character and paragraph formats,
// client rectangle and extent, and check that control setters reach it.
TEST(RichEditAttributes, WordsAndFlagsApplyInOrder) {
  struct Step {
    const wchar_t* name;
    const wchar_t* value;
  };
  // Each case is a list of attribute steps applied in order, plus the style, vertical alignment
  // and tip alignment expected once all steps have run.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    LONG style;
    UINT valign;
    UINT tipAlign;
  };
  // The tip alignment of an untouched control; every case that leaves tipvaluealign alone expects
  // it unchanged.
  const UINT left = DT_SINGLELINE | DT_LEFT;
  // The order of steps matters. "center right" ends with ES_RIGHT alone, "left" clears an earlier
  // right, "readonly" false leaves ES_READONLY set, and "multiline" followed by "yes" ends with no
  // multiline bit, since only "true" sets it. Scroll attribute names are case sensitive, while
  // "MultiLine" is matched in any case.
  const Case cases[] = {
      {"defaults", {}, 0, 0, left},
      {"center then right ends right", {{L"align", L"center right"}}, ES_RIGHT, 0, left},
      {"left clears", {{L"align", L"right"}, {L"align", L"left"}}, 0, 0, left},
      {"align center", {{L"align", L"center"}}, ES_CENTER, 0, left},
      {"valign top after bottom", {{L"valign", L"bottom"}, {L"valign", L"top"}}, 0, 0, left},
      {"valign center", {{L"valign", L"center"}}, 0, 1, left},
      {"valign bottom after center", {{L"valign", L"center"}, {L"valign", L"bottom"}}, 0, 8, left},
      {"tip left and center ends centred", {{L"tipvaluealign", L"left,center"}}, 0, 0,
       DT_SINGLELINE | DT_CENTER},
      {"tip right", {{L"tipvaluealign", L"right"}}, 0, 0, DT_SINGLELINE | DT_RIGHT},
      {"readonly only sets", {{L"readonly", L"true"}, {L"readonly", L"false"}}, ES_READONLY, 0,
       left},
      {"password", {{L"password", L"true"}}, ES_PASSWORD, 0, left},
      {"scroll styles",
       {{L"vscrollbar", L"true"}, {L"hscrollbar", L"true"}, {L"autovscroll", L"true"},
        {L"autohscroll", L"true"}},
       WS_VSCROLL | WS_HSCROLL | ES_DISABLENOSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, left},
      {"scroll names compare exactly", {{L"VScrollBar", L"true"}}, 0, 0, left},
      {"multiline any case", {{L"MultiLine", L"true"}}, ES_MULTILINE, 0, left},
      {"multiline off", {{L"multiline", L"true"}, {L"multiline", L"yes"}}, 0, 0, left},
  };
  // A new control for each case, so no step leaks into the next case's expectations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRichEditUI edit;
    for (const Step& s : c.steps) edit.SetAttribute(s.name, s.value);
    EXPECT_EQ(edit.GetWinStyle(), c.style);
    EXPECT_EQ(edit.GetVerticalAlign(), c.valign);
    EXPECT_EQ(edit.GetTipValueAlign(), c.tipAlign);
  }
}

TEST(RichEditAttributes, ValuesReachTheirSetters) {
  CRichEditUI edit;
  // These are the values before any attribute is applied, so the setters below can be seen
  // changing them.
  EXPECT_TRUE(edit.IsWantTab());
  EXPECT_TRUE(edit.IsTransparent());
  EXPECT_EQ(edit.GetLimitText(), 32767);
  EXPECT_EQ(edit.GetTipValueColor(), 0xFFBAC0C5u);
  edit.SetAttribute(L"wanttab", L"TRUE");  // only "true" is true
  edit.SetAttribute(L"wantreturn", L"true");
  edit.SetAttribute(L"transparent", L"false");
  edit.SetAttribute(L"rich", L"true");
  edit.SetAttribute(L"readonly", L"true");
  edit.SetAttribute(L"font", L"7");
  // The leading spaces before the colour are accepted: 588 reads back the full value.
  edit.SetAttribute(L"textcolor", L"  #FF444444");
  // The mixed-case name still reaches the text limit, which moves from the default 32767 to 260.
  edit.SetAttribute(L"MaxChar", L"260");
  edit.SetAttribute(L"textpadding", L"9,1,8,2");
  edit.SetAttribute(L"tipvalue", L"tip");
  edit.SetAttribute(L"tipvaluecolor", L"#FF102030");
  edit.SetAttribute(L"normalimage", L"file='a.png'");
  edit.SetAttribute(L"bordersize", L"1");  // the base's
  EXPECT_FALSE(edit.IsWantTab());
  EXPECT_TRUE(edit.IsWantReturn());
  EXPECT_FALSE(edit.IsTransparent());
  EXPECT_TRUE(edit.IsRich());
  EXPECT_TRUE(edit.IsReadOnly());
  EXPECT_EQ(edit.GetFont(), 7);
  EXPECT_EQ(edit.GetTextColor(), 0xFF444444u);
  EXPECT_EQ(edit.GetLimitText(), 260);
  const RECT padding = edit.GetTextPadding();
  EXPECT_EQ(padding.left, 9);
  EXPECT_EQ(padding.top, 1);
  EXPECT_EQ(padding.right, 8);
  EXPECT_EQ(padding.bottom, 2);
  EXPECT_EQ(edit.GetTipValue(), L"tip");
  EXPECT_EQ(edit.GetTipValueColor(), 0xFF102030u);
  EXPECT_STREQ(edit.GetNormalImage(), L"file='a.png'");
  EXPECT_EQ(edit.GetBorderSize(), 1);
  EXPECT_STREQ(edit.GetClass(), L"RichEditUI");
  EXPECT_EQ(edit.GetInterface(L"RichEdit"), &edit);
  EXPECT_EQ(edit.GetControlFlags(), UIFLAG_TABSTOP | UIFLAG_SETCURSOR);
}

TEST(RichEditWithoutHost, AnswersEmpty) {
  CRichEditUI edit;
  // Without a host the text is not kept where GetText reads it: 609 expects an empty string.
  edit.SetText(L"kept");
  LRESULT result = 7;
  EXPECT_EQ(edit.TxSendMessage(EM_CANUNDO, 0, 0, &result), S_FALSE);
  EXPECT_EQ(edit.GetText(), L"");
  EXPECT_FALSE(edit.CanUndo());
  EXPECT_FALSE(edit.CanRedo());
  EXPECT_FALSE(edit.CanPaste());
  EXPECT_FALSE(edit.Undo());
  EXPECT_FALSE(edit.Redo());
  bool handled = false;
  // A character message is not taken without a host, so handled stays false.
  edit.MessageHandler(WM_CHAR, L'a', 0, handled);
  EXPECT_FALSE(handled);
}

TEST(RichEditDefaultKey, EnterStaysWithAFocusedBoxThatWantsIt) {
  struct Case {
    bool focused;
    bool wantReturn;
    bool wantCtrlReturn;
    WPARAM key;
    bool respond;
  };
  // Enter is answered as a default key unless the box is focused and wants Return or Ctrl+Return.
  // Escape is answered even by a focused box that wants both.
  const Case cases[] = {
      {false, true, false, VK_RETURN, true},  {true, false, false, VK_RETURN, true},
      {true, true, false, VK_RETURN, false},  {true, false, true, VK_RETURN, false},
      {true, true, true, VK_ESCAPE, true},
  };
  for (const Case& c : cases) {
    CRichEditUI edit;
    edit.SetWantReturn(c.wantReturn);
    edit.SetWantCtrlReturn(c.wantCtrlReturn);
    // The focus is given by passing UIEVENT_SETFOCUS straight to DoEvent, with no manager
    // involved.
    if (c.focused) {
      TEventUI event;
      event.Type = UIEVENT_SETFOCUS;
      edit.DoEvent(event);
    }
    EXPECT_EQ(edit.OnEnableResponseDefaultKeyEvent(c.key), c.respond)
        << c.focused << c.wantReturn << c.wantCtrlReturn << c.key;
  }
}

class RichEditHost : public RichEditWindowTest {};

// The install box's case: 60 pixels high, centred, padding 9 and 9, its 15-pixel font (a line of
// 19 pixels here): the services lay out in the band from 20 to 50. Odd remainders truncate.
TEST_F(RichEditHost, SingleLineBandFollowsVerticalAlignment) {
  struct Case {
    const wchar_t* attributes;
    RECT client;
  };
  // Worked cases with the 19-pixel line: valign bottom gives a top of 60 - 19 = 41. No valign
  // keeps the padding, giving 2 and 60 - 3 = 57. Multiline ignores valign and takes the whole 250
  // by 60 box. The width 250 is the window's 300 minus the 50-pixel Control beside it, and
  // horizontal padding 9 gives 9 and 241.
  const Case cases[] = {
      {L"valign=\"center\" height=\"60\" textpadding=\"9,0,9,0\"", {9, 20, 241, 50}},
      {L"valign=\"center\" height=\"61\" textpadding=\"9,0,9,0\"", {9, 21, 241, 51}},
      {L"valign=\"bottom\" height=\"60\" textpadding=\"9,0,9,0\"", {9, 41, 241, 60}},
      {L"height=\"60\" textpadding=\"9,2,9,3\"", {9, 2, 241, 57}},
      {L"valign=\"center\" multiline=\"true\" height=\"60\"", {0, 0, 250, 60}},
      {L"valign=\"center\" height=\"60\" inset=\"1,1,1,1\"", {1, 21, 249, 49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Each case builds its own window and tree, so layouts from earlier cases cannot affect the
    // band.
    HostWnd fresh;
    ASSERT_NE(nullptr, fresh.Create(NULL, L"band", WS_POPUP, 0, kLeft, kTop, 300, 100));
    const std::wstring xml =
        std::wstring(L"<Window size=\"300,100\"><Font id=\"1\" name=\"微软雅黑\" size=\"15\" "
                     L"default=\"true\"/><HorizontalLayout><RichEdit name=\"edit\" font=\"1\" ") +
        c.attributes + L"/><Control width=\"50\"/></HorizontalLayout></Window>";
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &fresh.pm, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(fresh.pm.AttachDialog(root));
    fresh.ShowWindow(true, true);
    Run();
    // Guards the table: on a system where this font measures a different line height, the expected
    // bands do not hold.
    ASSERT_EQ(CRenderEngine::GetTextSize(fresh.pm.GetPaintDC(), &fresh.pm, L"A", 1, 0).cy, 19)
        << "the cases assume a 19-pixel line";
    // The control is found by name and turned into the rich edit through its interface, not by a
    // plain cast of FindControl's result.
    auto* box = static_cast<CRichEditUI*>(fresh.pm.FindControl(L"edit")->GetInterface(L"RichEdit"));
    const RECT client = box->GetTextHost()->GetClientRect();
    EXPECT_EQ(client.left, c.client.left);
    EXPECT_EQ(client.top, c.client.top);
    EXPECT_EQ(client.right, c.client.right);
    EXPECT_EQ(client.bottom, c.client.bottom);
  }
}

TEST_F(RichEditHost, InstallBoxReportsItsPropertiesAndFormats) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" readonly=\"true\" textcolor=\"0xFF444444\""));
  CTxtWinHost* host = edit->GetTextHost();
  DWORD bits = 0;
  host->TxGetPropertyBits(0xFFFFFFFF, &bits);
  EXPECT_EQ(bits, 0x424u);  // read-only, hide selection, word wrap
  // Only the masked bits are answered: multiline is off, so the result is the read-only bit alone.
  host->TxGetPropertyBits(TXTBIT_READONLY | TXTBIT_MULTILINE, &bits);
  EXPECT_EQ(bits, static_cast<DWORD>(TXTBIT_READONLY));
  // Preset to a nonzero value so the check proves the host writes 0, meaning no scroll bars.
  DWORD bars = 7;
  host->TxGetScrollBars(&bars);
  EXPECT_EQ(bars, 0u);
  // Preset to opaque so the check proves the host reports transparent, the control's default.
  TXTBACKSTYLE back = TXTBACK_OPAQUE;
  host->TxGetBackStyle(&back);
  EXPECT_EQ(back, TXTBACK_TRANSPARENT);
  const CHARFORMAT2W& cf = host->GetDefaultCharFormat();
  EXPECT_EQ(cf.dwMask, 0xF8000007u);
  EXPECT_EQ(cf.yHeight, 180);  // 12 pixels at 96 per inch
  EXPECT_EQ(cf.crTextColor, RGB(0x44, 0x44, 0x44));
  EXPECT_EQ(host->GetDefaultParaFormat().wAlignment, PFA_LEFT);
  // 720 twips is half an inch, the default tab stop.
  EXPECT_EQ(host->GetDefaultParaFormat().rgxTabs[0], 720);

  // Request-resize keeps the top-left corner and takes the requested size.
  const RECT before = host->GetClientRect();
  REQRESIZE request = {};
  // The request's own origin is 0,0; only its width 300 and height 40 matter, because the host
  // keeps its current top-left corner.
  request.rc = RECT{0, 0, 300, 40};
  host->TxNotify(EN_REQUESTRESIZE, &request);
  const RECT after = host->GetClientRect();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.left + 300);
  EXPECT_EQ(after.bottom, before.top + 40);
  EXPECT_EQ(host->GetExtent().cx, 7938);  // 300 * 2540 / 96 = 7937.5, rounded

  // Interfaces other than the two of a host are refused.
  void* out = &bits;
  EXPECT_EQ(host->QueryInterface(IID_ITextServices, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(RichEditHost, StyleDecidesWrapAndParagraphAlignment) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    bool wraps;
    WORD alignment;
  };
  // Horizontal auto-scroll or a horizontal scroll bar turns word wrap off, and the align attribute
  // becomes the default paragraph alignment.
  const Case cases[] = {
      {L"align", L"left", true, PFA_LEFT},
      {L"autohscroll", L"true", false, PFA_LEFT},
      {L"hscrollbar", L"true", false, PFA_LEFT},
      {L"align", L"center", true, PFA_CENTER},
      {L"align", L"right", true, PFA_RIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.name) + L"=" + c.value);
    auto* box = new CRichEditUI;
    box->SetAttribute(c.name, c.value);
    auto* root = new CHorizontalLayoutUI;  // the manager deletes the tree
    root->Add(box);
    HostWnd fresh;
    ASSERT_NE(nullptr, fresh.Create(NULL, L"style", WS_POPUP, 0, kLeft, kTop, 300, 100));
    // Attaching the tree to the manager is what creates the host, so it is checked right after.
    ASSERT_TRUE(fresh.pm.AttachDialog(root));
    CTxtWinHost* host = box->GetTextHost();
    ASSERT_NE(host, nullptr);
    DWORD bits = 0;
    host->TxGetPropertyBits(TXTBIT_WORDWRAP, &bits);
    EXPECT_EQ(bits != 0, c.wraps);
    EXPECT_EQ(host->GetDefaultParaFormat().wAlignment, c.alignment);
  }
}

TEST_F(RichEditHost, SettersReachTheServices) {
  ASSERT_NO_FATAL_FAILURE(Open(L"font=\"0\" text=\"abcdef\""));
  edit->SetLimitText(3);
  DWORD limit = 0;
  edit->GetTextHost()->TxGetMaxLength(&limit);
  EXPECT_EQ(limit, 3u);
  // A limit of 0 reads back as 32767, the same value as the default checked at 567.
  edit->SetLimitText(0);
  edit->GetTextHost()->TxGetMaxLength(&limit);
  EXPECT_EQ(limit, 32767u);

  // Read-only keeps the user out, not the program: the install box is written this way.
  edit->SetReadOnly(true);
  DWORD bits = 0;
  edit->GetTextHost()->TxGetPropertyBits(TXTBIT_READONLY, &bits);
  EXPECT_EQ(bits, static_cast<DWORD>(TXTBIT_READONLY));
  // The program's write succeeds under read-only, as the text read back shows.
  edit->SetText(L"new");
  EXPECT_EQ(edit->GetText(), L"new");
  EXPECT_FALSE(edit->CanUndo()) << "SetText leaves no undo step";

  edit->SetTextColor(0xFF102030);
  EXPECT_EQ(edit->GetTextHost()->GetDefaultCharFormat().crTextColor, RGB(0x10, 0x20, 0x30));
  // The expected effects show bold and italic on and underline off for these flags.
  edit->SetFont(L"微软雅黑", 24, true, false, true);
  const CHARFORMAT2W& cf = edit->GetTextHost()->GetDefaultCharFormat();
  // 24 pixels at 96 per inch is 24 * 1440 / 96 = 360 twips, that is 15 twips per pixel.
  EXPECT_EQ(cf.yHeight, 24 * 15);
  EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE),
            static_cast<DWORD>(CFE_BOLD | CFE_ITALIC));
  // The first line starts two font heights in (720 twips) and the negative offset brings later
  // lines back to the margin.
  edit->SetParagraphIndent(true);
  EXPECT_EQ(edit->GetTextHost()->GetDefaultParaFormat().dxStartIndent, 2 * cf.yHeight);
  EXPECT_EQ(edit->GetTextHost()->GetDefaultParaFormat().dxOffset, -2 * cf.yHeight);
}

}  // namespace
}  // namespace Lattice::test
