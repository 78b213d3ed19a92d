// The services through their interface: how a host finds them, text in and out counted in this
// platform's wide characters, the settings a host passes (read-only, password, limit,
// alignment), notifications, sizes and drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "edit_fixture.h"

using richedit_test::Editor;
using richedit_test::FakeHost;
using richedit_test::kHighlight;
using richedit_test::kHighlightText;
using richedit_test::kText;
using richedit_test::kWindow;

namespace {

// Both library names must give an entry point that makes the same kind of object, so the checks
// run once per name.
TEST(TextServicesEntry, FoundThroughBothLibraryNames) {
  for (const wchar_t* name : {L"Riched20.dll", L"Msftedit.dll"}) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(name)));
    HMODULE library = LoadLibraryW(name);
    ASSERT_NE(library, nullptr);
    FARPROC create = GetProcAddress(library, "CreateTextServices");
    ASSERT_NE(create, nullptr);

    FakeHost host;
    IUnknown* unknown = nullptr;
    // Casting through void (*)() turns the FARPROC into the entry's own function pointer type in
    // two steps.
    auto entry = reinterpret_cast<PCreateTextServices>(reinterpret_cast<void (*)()>(create));
    ASSERT_EQ(entry(nullptr, &host, &unknown), S_OK);
    ASSERT_NE(unknown, nullptr);
    void* services = nullptr;
    EXPECT_EQ(unknown->QueryInterface(IID_ITextServices, &services), S_OK);
    // The non-null start value shows whether a refused query writes null back into its out
    // pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->QueryInterface(IID_ITextHost, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // QueryInterface added a reference that the services pointer still holds, so this Release
    // leaves one and the next drops the count to zero.
    EXPECT_EQ(unknown->Release(), 1u);  // the query's reference is left
    EXPECT_EQ(static_cast<ITextServices*>(services)->Release(), 0u);

    // Aggregation and a missing host are refused.
    EXPECT_NE(entry(static_cast<IUnknown*>(&host), &host, &unknown), S_OK);
    // A refused call must also clear the out pointer, not leave the earlier value.
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(entry(nullptr, nullptr, &unknown), E_INVALIDARG);
  }
}

TEST(TextServicesText, CountsWideCharactersOfThisPlatform) {
  Editor editor(TXTBIT_MULTILINE);
  ASSERT_NE(editor.services, nullptr);
  editor.SetText(L"a😀b\r\n漢");  // the emoji is one wchar_t here
  const LONG chars = 5;             // a, 😀, b, paragraph mark, 漢

  GETTEXTLENGTHEX length{GTL_NUMCHARS, 1200};
  EXPECT_EQ(editor.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)), chars);
  // Bytes are characters times sizeof(wchar_t); with a 4-byte wchar_t that is 5 * 4 = 20.
  length = {GTL_NUMBYTES, 1200};
  EXPECT_EQ(editor.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)),
            chars * static_cast<LONG>(sizeof(wchar_t)));
  length = {GTL_USECRLF | GTL_NUMCHARS, 1200};
  // GTL_USECRLF counts the paragraph mark as CR LF, so 5 becomes 6.
  EXPECT_EQ(editor.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)), chars + 1);
  length = {GTL_DEFAULT, CP_UTF8};  // bytes of the UTF-8 form: 1 + 4 + 1 + 1 + 3
  EXPECT_EQ(editor.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)), 10);
  length = {GTL_NUMCHARS | GTL_NUMBYTES, 1200};
  // Asking for characters and bytes at once contradicts itself, and the call returns E_INVALIDARG
  // instead of a length.
  EXPECT_EQ(editor.Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)), E_INVALIDARG);

  struct Case {
    DWORD bytes;
    DWORD flags;
    UINT codepage;
    std::wstring wide;  // expected for code page 1200
    std::string narrow;  // expected otherwise
  };
  // Worked sizes, assuming a 4-byte wchar_t. The first case gives 24 bytes, and the paragraph mark
  // reads back as a lone \r. With 13 bytes there is room for three wchar_t: two characters and the
  // terminator. With 3 bytes not even a terminator fits. In UTF-8 with 4 bytes, a 1-byte plus a
  // 4-byte character would need 6 bytes with the terminator, so only "a" is written.
  const Case cases[] = {
      // As the control asks: length + 1 characters sized with sizeof(wchar_t).
      {(chars + 1) * sizeof(wchar_t), GT_DEFAULT, 1200, L"a😀b\r漢", ""},
      {(chars + 2) * sizeof(wchar_t), GT_USECRLF, 1200, L"a😀b\r\n漢", ""},
      // A buffer cut short holds whole characters and the terminator.
      {3 * sizeof(wchar_t) + 1, GT_DEFAULT, 1200, L"a😀", ""},
      {sizeof(wchar_t) - 1, GT_DEFAULT, 1200, L"", ""},
      {64, GT_DEFAULT, CP_UTF8, L"", "a😀b\r漢"},
      {4, GT_DEFAULT, CP_UTF8, L"", "a"},  // never half of the emoji's four bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bytes " << c.bytes << " code page " << c.codepage);
    std::vector<char> buffer(c.bytes + 16, '\x7F');
    GETTEXTEX get{c.bytes, c.flags, c.codepage, nullptr, nullptr};
    const LRESULT got = editor.Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                    reinterpret_cast<LPARAM>(buffer.data()));
    if (c.codepage == 1200) {
      const auto* text = reinterpret_cast<const wchar_t*>(buffer.data());
      // A byte count below one wchar_t is the case where nothing at all may be written.
      if (c.bytes >= sizeof(wchar_t)) {
        EXPECT_EQ(std::wstring(text), c.wide);
        EXPECT_EQ(got, static_cast<LRESULT>(c.wide.size()));
      } else {
        EXPECT_EQ(got, 0);
        EXPECT_EQ(buffer[0], '\x7F');  // not even a terminator fits
      }
    } else {
      EXPECT_EQ(std::string(buffer.data()), c.narrow);
      // For narrow code pages the result counts bytes written, without the terminator.
      EXPECT_EQ(got, static_cast<LRESULT>(c.narrow.size()));
    }
    EXPECT_EQ(buffer[c.bytes], '\x7F') << "wrote past the byte count";
  }

  // The selection alone.
  editor.Select(1, 3);
  // The buffer is eight wide characters long, and the byte count given to the control is derived
  // from it. The returned count then trims the string to what was written.
  std::wstring selected(8, L'\0');
  GETTEXTEX get{static_cast<DWORD>(selected.size() * sizeof(wchar_t)), GT_SELECTION, 1200,
                nullptr, nullptr};
  selected.resize(static_cast<size_t>(editor.Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                                  reinterpret_cast<LPARAM>(selected.data()))));
  // Positions 1 to 3 cover the emoji and "b", because each is one position here.
  EXPECT_EQ(selected, L"😀b");
}

TEST(TextServicesText, SingleLineKeepsTheFirstLine) {
  Editor editor;
  editor.SetText(L"first\r\nsecond");
  // Single-line mode keeps only the text before the first paragraph break.
  EXPECT_EQ(editor.Text(), L"first");
  // Inserted text is also cut at its line break, so only " part" goes in, at the caret.
  editor.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L" part\nrest"));
  EXPECT_EQ(editor.Text(), L" partfirst");  // TxSetText left the caret at the start
}

TEST(TextServicesText, SelectionMessages) {
  Editor editor;
  editor.SetText(L"0123456789");
  struct Case {
    LONG from, to;
    CHARRANGE expected;
  };
  // The cases show the normalising rules. A reversed range is swapped. A to of -1 means the end.
  // An end beyond the text is clamped to 10. A from of -1 collapses the selection to the caret.
  const Case cases[] = {
      {2, 5, {2, 5}}, {5, 2, {2, 5}}, {0, -1, {0, 10}}, {3, 99, {3, 10}}, {-1, 0, {10, 10}},
  };
  // Each case starts from a known empty selection at 0.
  editor.Select(0, 0);
  for (const Case& c : cases) {
    if (c.from < 0) editor.Select(10, 10);  // deselecting keeps the caret where it was
    editor.Select(c.from, c.to);
    EXPECT_EQ(editor.Selection(), c.expected) << c.from << ", " << c.to;
  }
  editor.Select(2, 5);
  // SEL_MULTICHAR is added only when the selection holds more than one character.
  EXPECT_EQ(editor.Send(EM_SELECTIONTYPE), SEL_TEXT | SEL_MULTICHAR);
  editor.Select(2, 3);
  EXPECT_EQ(editor.Send(EM_SELECTIONTYPE), SEL_TEXT);
  editor.Select(2, 2);
  EXPECT_EQ(editor.Send(EM_SELECTIONTYPE), SEL_EMPTY);
}

TEST(TextServicesEditing, UndoGroupsTypingAndClearsOnUnrecordedChanges) {
  Editor editor;
  for (wchar_t ch : std::wstring(L"abc")) editor.Send(WM_CHAR, ch);
  // Stopping the typing group makes "abc" and "def" separate undo steps, so the first undo removes
  // only "def".
  editor.Send(EM_STOPGROUPTYPING);
  for (wchar_t ch : std::wstring(L"def")) editor.Send(WM_CHAR, ch);
  EXPECT_EQ(editor.Text(), L"abcdef");
  EXPECT_EQ(editor.Send(EM_UNDO), 1);
  EXPECT_EQ(editor.Text(), L"abc");
  EXPECT_EQ(editor.Send(EM_UNDO), 1);
  EXPECT_EQ(editor.Text(), L"");
  // A zero result means nothing is left to undo; the redo that follows brings back the last undone
  // group.
  EXPECT_EQ(editor.Send(EM_UNDO), 0);
  EXPECT_EQ(editor.Send(EM_REDO), 1);
  EXPECT_EQ(editor.Text(), L"abc");

  // A replacement that cannot be undone leaves nothing earlier to undo either.
  editor.Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"!"));
  EXPECT_EQ(editor.Send(EM_CANUNDO), 0);
  EXPECT_EQ(editor.Send(EM_CANREDO), 0);
  editor.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"?"));
  EXPECT_EQ(editor.Send(EM_CANUNDO), 1);
  // An undo limit of zero discards the step just recorded.
  editor.Send(EM_SETUNDOLIMIT, 0);
  EXPECT_EQ(editor.Send(EM_CANUNDO), 0);
}

TEST(TextServicesEditing, ClipboardCutCopyPasteClear) {
  Editor editor;
  editor.SetText(L"copy me");
  editor.Select(0, 4);
  editor.Send(WM_COPY);
  EXPECT_EQ(richedit_test::ClipboardText(), L"copy");
  // The caret at 7 is the end of "copy me", so the paste appends.
  editor.Select(7, 7);
  editor.Send(WM_PASTE);
  EXPECT_EQ(editor.Text(), L"copy mecopy");
  EXPECT_EQ(editor.Send(EM_CANPASTE), 1);
  editor.Select(0, 5);
  editor.Send(WM_CUT);
  EXPECT_EQ(editor.Text(), L"mecopy");
  EXPECT_EQ(richedit_test::ClipboardText(), L"copy ");
  editor.Select(0, 2);
  // WM_CLEAR deletes the selection without copying it, which the unchanged clipboard on the next
  // line shows.
  editor.Send(WM_CLEAR);
  EXPECT_EQ(editor.Text(), L"copy");
  EXPECT_EQ(richedit_test::ClipboardText(), L"copy ");
  // The clear was recorded, so undoing it restores "me".
  EXPECT_EQ(editor.Send(EM_UNDO), 1);
  EXPECT_EQ(editor.Text(), L"mecopy");
}

TEST(TextServicesSettings, ReadOnlyRefusesEditsButNotTheProgram) {
  Editor editor(TXTBIT_READONLY);
  editor.SetText(L"fixed");
  // Notifications from the SetText call are dropped, so the count below reflects only the refused
  // edits.
  editor.host.notified.clear();
  richedit_test::PutClipboard(L"pasted");
  editor.Select(5, 5);
  for (UINT msg : {WM_PASTE, WM_CUT, WM_CLEAR}) editor.Send(msg);
  editor.Send(WM_CHAR, L'x');
  // Backspace is refused like any other typed character.
  editor.Send(WM_CHAR, L'\b');
  EXPECT_EQ(editor.Text(), L"fixed");
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 0);

  // Clearing the read-only bit through a property-bit change from the host makes typing work
  // again.
  editor.services->OnTxPropertyBitsChange(TXTBIT_READONLY, 0);
  editor.Send(WM_CHAR, L'!');
  EXPECT_EQ(editor.Text(), L"fixed!");
  // The result, TRUE, is what the test expects from EM_SETREADONLY, and the character typed after
  // it is refused.
  EXPECT_EQ(editor.Send(EM_SETREADONLY, TRUE), TRUE);
  editor.Send(WM_CHAR, L'?');
  EXPECT_EQ(editor.Text(), L"fixed!");
}

TEST(TextServicesSettings, PasswordMasksDrawingAndRefusesCopy) {
  Editor editor(TXTBIT_USEPASSWORD);
  // "i" and "W" have very different widths, so only masking can make the caret steps equal.
  editor.SetText(L"iWiW");
  // Every character is drawn as the same mask, so the caret steps are even.
  const LONG step1 = editor.PosOf(1).x - editor.PosOf(0).x;
  const LONG step2 = editor.PosOf(2).x - editor.PosOf(1).x;
  EXPECT_GT(step1, 0);
  EXPECT_EQ(step1, step2);
  EXPECT_EQ(editor.Send(EM_GETPASSWORDCHAR), L'*');
  EXPECT_EQ(editor.Text(), L"iWiW");  // the host still reads the real text

  richedit_test::PutClipboard(L"untouched");
  // The range 0 to -1 selects all the text, so copy and cut would both have something to act on.
  editor.Select(0, -1);
  editor.Send(WM_COPY);
  editor.Send(WM_CUT);
  EXPECT_EQ(richedit_test::ClipboardText(), L"untouched");
  EXPECT_EQ(editor.Text(), L"iWiW");

  // Without the password bit the same text has uneven steps.
  editor.services->OnTxPropertyBitsChange(TXTBIT_USEPASSWORD, 0);
  EXPECT_NE(editor.PosOf(1).x - editor.PosOf(0).x, editor.PosOf(2).x - editor.PosOf(1).x);
}

TEST(TextServicesSettings, LengthLimitCutsInsertionsAndReportsIt) {
  // The length limit here is five: typing "f" and "g" is refused. That gives two EN_MAXTEXT
  // notifications and five EN_CHANGE, one each for a to e.
  Editor editor(TXTBIT_HIDESELECTION, 5);
  for (wchar_t ch : std::wstring(L"abcdefg")) editor.Send(WM_CHAR, ch);
  EXPECT_EQ(editor.Text(), L"abcde");
  EXPECT_EQ(editor.host.Count(EN_MAXTEXT), 2);
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 5);

  editor.Select(1, 3);  // replacing two characters leaves room for two
  editor.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"XYZ"));
  // "XYZ" is cut to "XY", because only two characters fit.
  EXPECT_EQ(editor.Text(), L"aXYde");

  // EM_EXLIMITTEXT takes the new limit in lParam. At seven, only "12" of the pasted "12345" fits
  // after the five present.
  editor.Send(EM_EXLIMITTEXT, 0, 7);
  editor.Select(5, 5);
  richedit_test::PutClipboard(L"12345");
  editor.Send(WM_PASTE);
  EXPECT_EQ(editor.Text(), L"aXYde12");

  // The host's limit arrives with the maximum-length change bit.
  editor.host.max_length = 3;
  // Mask and value both carry the change bit, which makes the services read max_length from the
  // host.
  editor.services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
  editor.Select(0, -1);
  editor.Send(WM_CHAR, L'q');
  EXPECT_EQ(editor.Text(), L"q");
  // The caret is after "q", and "rstu" is cut to "rs" to reach the limit of three.
  editor.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"rstu"));
  EXPECT_EQ(editor.Text(), L"qrs");
}

TEST(TextServicesNotify, ChangeOnlyWithTheEventMask) {
  Editor editor;
  editor.host.notified.clear();
  editor.Send(WM_CHAR, L'a');
  editor.SetText(L"new");
  editor.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
  editor.Send(EM_UNDO);
  // Four changes: the typed character, SetText, the replacement and the undo.
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 4);
  editor.Select(0, 2);  // moving the selection is no change
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 4);
  // The call returns the previous mask, ENM_CHANGE. The new mask holds only ENM_SELCHANGE, so the
  // typed "b" sends no EN_CHANGE.
  EXPECT_EQ(editor.Send(EM_SETEVENTMASK, 0, ENM_SELCHANGE), ENM_CHANGE);
  editor.Send(WM_CHAR, L'b');
  EXPECT_EQ(editor.host.Count(EN_CHANGE), 4);
  EXPECT_GT(editor.host.Count(EN_SELCHANGE), 0);
}

TEST(TextServicesLayout, AlignmentPlacesTheCaret) {
  struct Case {
    WORD alignment;
    LONG expected_x;  // of an empty line in the client rectangle 10..310
  };
  // Centre is the middle of the client rectangle: (10 + 310) / 2 = 160.
  const Case cases[] = {{PFA_LEFT, 10}, {PFA_CENTER, 160}, {PFA_RIGHT, 310}};
  for (const Case& c : cases) {
    Editor editor;
    editor.host.para.wAlignment = c.alignment;
    // The paragraph-format change bit makes the services read the host's para, including the new
    // alignment.
    editor.services->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
    EXPECT_EQ(editor.PosOf(0).x, c.expected_x) << "alignment " << c.alignment;
    // Text spreads from that place: centred text has as much room on either side.
    editor.SetText(L"centre");
    const LONG left = editor.PosOf(0).x - 10;
    const LONG right = 310 - editor.PosOf(6).x;
    if (c.alignment == PFA_CENTER) {
      // A tolerance of one pixel allows for an odd amount of spare width.
      EXPECT_NEAR(left, right, 1);
    } else if (c.alignment == PFA_RIGHT) {
      EXPECT_EQ(right, 0);
    } else {
      EXPECT_EQ(left, 0);
    }
  }
}

TEST(TextServicesLayout, NaturalSizeWrapsToTheWidthAsked) {
  Editor editor(TXTBIT_MULTILINE | TXTBIT_WORDWRAP);
  editor.SetText(L"several words that wrap into more lines when the box is narrow");
  // The width is passed in and the fitted size is written back into the same variables.
  LONG wide_w = 2000;
  LONG wide_h = 0;
  ASSERT_EQ(editor.services->TxGetNaturalSize(DVASPECT_CONTENT, editor.host.canvas.dc(), nullptr,
                                              nullptr, TXTNS_FITTOCONTENT, nullptr, &wide_w,
                                              &wide_h),
            S_OK);
  LONG narrow_w = 80;
  LONG narrow_h = 0;
  ASSERT_EQ(editor.services->TxGetNaturalSize(DVASPECT_CONTENT, editor.host.canvas.dc(), nullptr,
                                              nullptr, TXTNS_FITTOCONTENT, nullptr, &narrow_w,
                                              &narrow_h),
            S_OK);
  EXPECT_GT(wide_w, 200);
  // The narrow result must fit the 80 asked for, give or take a pixel.
  EXPECT_LE(narrow_w, 81);
  // The narrow text needs at least four times the height of the wide result.
  EXPECT_GE(narrow_h, 4 * wide_h);

  // The client rectangle wraps the view the same way.
  editor.host.client = RECT{0, 0, 80, 400};
  // The client-rectangle change bit makes the services reread host.client, which is now 80 wide.
  editor.services->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
  EXPECT_GE(editor.Send(EM_GETLINECOUNT), 4);
  EXPECT_EQ(editor.PosOf(0).y, 0);
  // Character 60 lies near the end of the text, so after wrapping it sits more than three caret
  // heights down.
  EXPECT_GT(editor.PosOf(60).y, 3 * editor.host.caret_size.cy);
}

TEST(TextServicesDraw, HonoursClientBackStyleAndSelectionColours) {
  Editor editor;
  FakeHost& host = editor.host;
  editor.SetText(L"MMMMMMMM");
  editor.Send(WM_SETFOCUS);
  const uint32_t outside = 0xFF80FF80;  // near none of the colours drawn
  // Pixels are compared without their top byte.
  auto rgb = [&](int x, int y) { return host.canvas.at(x, y) & 0xFFFFFF; };
  // Pixels close to a colour: glyph strokes are antialiased, so few are exactly the text colour.
  auto count = [&](COLORREF colour, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t pixel = rgb(x, y);
        const uint32_t want = Gdi(colour);
        bool near = true;
        for (int shift : {0, 8, 16}) {
          const int a = static_cast<int>((pixel >> shift) & 0xFF);
          const int b = static_cast<int>((want >> shift) & 0xFF);
          // Each of the three channels must lie within 0x60 of the wanted colour for the pixel to
          // count.
          near = near && std::abs(a - b) <= 0x60;
        }
        n += near;
      }
    }
    return n;
  };

  // Opaque: the client rectangle is filled, nothing outside it is touched.
  host.canvas.Fill(outside);
  editor.Draw();
  // The bottom-right pixel inside the client rectangle shows the window colour fill reached the
  // edge.
  EXPECT_EQ(rgb(host.client.right - 1, host.client.bottom - 1), Gdi(kWindow));
  // The pixels just left of and just below the client rectangle show the fill stopped at its edge.
  EXPECT_EQ(host.canvas.at(host.client.left - 1, host.client.top), outside);
  EXPECT_EQ(host.canvas.at(host.client.left, host.client.bottom), outside);
  EXPECT_GT(count(kText, host.client), 20);  // the glyphs

  // Transparent: the background stays as it was.
  host.back = TXTBACK_TRANSPARENT;
  host.canvas.Fill(outside);
  editor.Draw();
  EXPECT_EQ(host.canvas.at(host.client.right - 1, host.client.bottom - 1), outside);
  EXPECT_GT(count(kText, host.client), 20);

  // The update rectangle limits the drawing.
  host.canvas.Fill(outside);
  const RECT update{0, 0, 40, 120};
  editor.Draw(&update);
  // No text-coloured pixel may appear right of x = 40, the edge of the update rectangle.
  EXPECT_EQ(count(kText, RECT{40, 0, 400, 120}), 0);

  // A selection gets the highlight behind it and the highlight text colour.
  host.back = TXTBACK_OPAQUE;
  editor.Select(0, 4);
  editor.Draw();
  const POINT from = editor.PosOf(0);
  const POINT to = editor.PosOf(4);
  const RECT selected{from.x, host.client.top, to.x, host.client.bottom};
  // The rest starts one pixel after the selection's end, which keeps pixels at that boundary out
  // of the check.
  const RECT rest{to.x + 1, host.client.top, editor.PosOf(8).x, host.client.bottom};
  EXPECT_GT(count(kHighlight, selected), 20);
  EXPECT_GT(count(kHighlightText, selected), 20);
  EXPECT_EQ(count(kHighlight, rest), 0);
  EXPECT_GT(count(kText, rest), 20);

  // Without focus the selection is hidden (TXTBIT_HIDESELECTION).
  editor.Send(WM_KILLFOCUS);
  editor.Draw();
  EXPECT_EQ(count(kHighlight, selected), 0);
}

TEST(TextServicesCaret, FollowsFocusAndSelection) {
  Editor editor;
  editor.SetText(L"caret");
  // Before focus no caret has been created, so its height is still zero.
  EXPECT_EQ(editor.host.caret_size.cy, 0);  // no caret without focus
  editor.Send(WM_SETFOCUS);
  EXPECT_EQ(editor.host.caret_size.cx, 1);
  EXPECT_GT(editor.host.caret_size.cy, 10);
  EXPECT_TRUE(editor.host.caret_visible);
  EXPECT_EQ(editor.host.caret_pos.x, editor.PosOf(0).x);
  editor.Select(5, 5);
  EXPECT_EQ(editor.host.caret_pos.x, editor.PosOf(5).x);
  editor.Select(1, 3);
  // A non-empty selection hides the caret, and collapsing it shows the caret again.
  EXPECT_FALSE(editor.host.caret_visible);
  editor.Select(3, 3);
  EXPECT_TRUE(editor.host.caret_visible);
  editor.Send(WM_KILLFOCUS);
  EXPECT_FALSE(editor.host.caret_visible);
}

}  // namespace
