// Markup attribute value forms and the base attribute table.
#include <gtest/gtest.h>

#include <string>

#include "ui/controls/container.h"
#include "ui/controls/control.h"

namespace Lattice {
namespace {

// ASCII test texts, for failure messages.
std::string Narrow(const wchar_t* text) {
  // Each wide character is cut to its low byte, which keeps ASCII texts intact; the result only
  // labels failures and is never compared.
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// One colour text with what each of the two colour parsers should read from it; which attribute
// names use which parser is checked by ColorNamesUseTheirForm.
struct ColorCase {
  const wchar_t* text;
  DWORD blanksSkipped;  // colour form A (bkcolor, forecolor)
  DWORD blanksKept;     // colour form B (bordercolor, hotbkcolor)
};

// Both parsers skip an optional '#' and an optional "0x" (both together in "#0x80ABCDEF") and then
// read hex digits until the first non-hex character, so "#FF00zz" gives 0xFF00. Too many digits
// saturate: "#1FFFFFFFFF" has ten digits and reads 0xFFFFFFFF. They differ only on leading blanks
// or tabs: form A skips them, form B reads nothing and yields 0.
TEST(ControlAttributes, ColorForms) {
  const ColorCase cases[] = {
      {L"#FF102030", 0xFF102030, 0xFF102030},
      {L"0xFF102030", 0xFF102030, 0xFF102030},
      {L"#0x80ABCDEF", 0x80ABCDEF, 0x80ABCDEF},
      {L"ff102030", 0xFF102030, 0xFF102030},
      {L"#102030", 0x00102030, 0x00102030},  // six digits: no alpha is added
      {L"  #FF000001", 0xFF000001, 0},        // blanks only skipped by form A
      {L"\t0xFF000002", 0xFF000002, 0},
      {L"#FF00zz", 0xFF00, 0xFF00},  // read as far as the digits reach
      {L"#1FFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF},
      {L"", 0, 0},
      {L"##FF", 0, 0},  // only one '#' is skipped
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    // A fresh control per case, so a colour left by one case cannot hide a 0 expected by the next;
    // the empty text relies on the default being 0.
    CControlUI control;
    control.SetAttribute(L"bkcolor", c.text);
    control.SetAttribute(L"bordercolor", c.text);
    EXPECT_EQ(control.GetBkColor(), c.blanksSkipped);
    EXPECT_EQ(control.GetBorderColor(), c.blanksKept);
  }
}

// Every value except the focusbkcolor and hotbordercolor ones starts with a blank, so a name
// reading 0 parses with form B (hotbkcolor, focusbordercolor). hotbordercolor has no '#' at all
// and still reads its value, so the prefix is optional.
TEST(ControlAttributes, ColorNamesUseTheirForm) {
  CControlUI control;
  control.ApplyAttributeList(
      L"bkcolor1=\" #FF000001\" bkcolor2=\" #FF000002\" bkcolor3=\" #FF000003\" "
      L"forecolor=\" #FF000004\" hotbkcolor=\" #FF000005\" focusbkcolor=\"#FF000006\" "
      L"focusbordercolor=\" #FF000007\" hotbordercolor=\"FF000008\"");
  EXPECT_EQ(control.GetBkColor(), 0xFF000001u);
  EXPECT_EQ(control.GetBkColor2(), 0xFF000002u);
  EXPECT_EQ(control.GetBkColor3(), 0xFF000003u);
  EXPECT_EQ(control.GetForeColor(), 0xFF000004u);
  EXPECT_EQ(control.GetHotBkColor(), 0u);
  EXPECT_EQ(control.GetFocusBkColor(), 0xFF000006u);
  EXPECT_EQ(control.GetFocusBorderColor(), 0u);
  EXPECT_EQ(control.GetHotBorderColor(), 0xFF000008u);
}

// ParseBool accepts only the word true in any letter case and nothing around it. ParseInteger
// skips leading blanks, takes one sign, stops at the first non-digit ("  -42px" gives -42) and
// gives 0 when no digit comes first.
TEST(ControlAttributes, BooleansAndIntegers) {
  EXPECT_TRUE(CControlUI::ParseBool(L"true"));
  EXPECT_TRUE(CControlUI::ParseBool(L"TRUE"));
  EXPECT_FALSE(CControlUI::ParseBool(L"1"));
  EXPECT_FALSE(CControlUI::ParseBool(L"yes"));
  EXPECT_FALSE(CControlUI::ParseBool(L"true "));
  EXPECT_EQ(CControlUI::ParseInteger(L"  -42px"), -42);
  EXPECT_EQ(CControlUI::ParseInteger(L"+7"), 7);
  EXPECT_EQ(CControlUI::ParseInteger(L"abc"), 0);

  CControlUI control;
  // "False" and "false" both disable, and "0" counts as false because it is not "true".
  control.ApplyAttributeList(L"enabled=\"False\" mouse=\"false\" keyboard=\"0\" visible=\"TRUE\"");
  EXPECT_FALSE(control.IsEnabled());
  EXPECT_FALSE(control.IsMouseEnabled());
  EXPECT_FALSE(control.IsKeyboardEnabled());  // "0" is not "true"
  EXPECT_TRUE(control.IsVisible());
}

// A pos text with the fixed position and fixed size it should leave.
struct PosCase {
  const wchar_t* pos;
  SIZE xy;
  int width;
  int height;
};

// Width is right minus left and height bottom minus top; a negative left or top is replaced by
// right or bottom for the position only. Traced: "-1,5,100,40" gives x 100, width 100-(-1)=101,
// height 35. In "10,20" the missing numbers are 0, the width 0-10 is negative and dropped. The
// upper-case name "POS" still reaches the position setter.
TEST(ControlAttributes, PosSetsFixedPositionAndSize) {
  const PosCase cases[] = {
      {L"0,0,160,0", {0, 0}, 160, 0},
      {L"-1,5,100,40", {100, 5}, 101, 35},  // the right value stands in for a negative left
      {L"10,-3,20,8", {10, 8}, 10, 11},
      {L"10,20", {10, 20}, 0, 0},  // missing numbers are 0; negative sizes are ignored
  };
  for (const PosCase& c : cases) {
    CControlUI control;
    control.SetAttribute(L"POS", c.pos);
    EXPECT_EQ(control.GetFixedXY().cx, c.xy.cx);
    EXPECT_EQ(control.GetFixedXY().cy, c.xy.cy);
    EXPECT_EQ(control.GetFixedWidth(), c.width);
    EXPECT_EQ(control.GetFixedHeight(), c.height);
  }
}

// Out-of-range values are dropped rather than clamped: widthpercent 101 leaves 0, and later a
// negative width or minwidth keeps the earlier value.
TEST(ControlAttributes, GeometrySetters) {
  CControlUI control;
  control.ApplyAttributeList(
      L"padding=\"1,2,3,4\" minwidth=\"10\" maxwidth=\"20\" minheight=\"30\" maxheight=\"40\" "
      L"widthpercent=\"101\" heightpercent=\"50\" borderround=\"5,6\"");
  const RECT p = control.GetPadding();
  EXPECT_EQ(p.left, 1);
  EXPECT_EQ(p.top, 2);
  EXPECT_EQ(p.right, 3);
  EXPECT_EQ(p.bottom, 4);
  EXPECT_EQ(control.GetMinWidth(), 10);
  EXPECT_EQ(control.GetMaxWidth(), 20);
  EXPECT_EQ(control.GetMinHeight(), 30);
  EXPECT_EQ(control.GetMaxHeight(), 40);
  EXPECT_EQ(control.GetFixedWidthPercent(), 0);  // only 0..100 accepted
  EXPECT_EQ(control.GetFixedHeightPercent(), 50);
  EXPECT_EQ(control.GetBorderRound().cx, 5);
  EXPECT_EQ(control.GetBorderRound().cy, 6);

  control.SetAttribute(L"width", L"-5");
  control.SetAttribute(L"minwidth", L"-1");
  EXPECT_EQ(control.GetFixedWidth(), 0);
  EXPECT_EQ(control.GetMinWidth(), 10);
}

// "true" and a four-number list both turn floating on; the list is read as fractions, while
// floatpercent takes percents, so 50 becomes 0.5. Only "false" turns it off again.
TEST(ControlAttributes, FloatForms) {
  CControlUI control;
  control.SetAttribute(L"float", L"true");
  EXPECT_TRUE(control.IsFloat());
  control.SetAttribute(L"float", L"0.1,0.2,0.3,0.4");
  EXPECT_TRUE(control.IsFloat());
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().left, 0.1);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().bottom, 0.4);
  control.SetAttribute(L"floatpercent", L"50,25,0,100");
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().left, 0.5);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().top, 0.25);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().bottom, 1.0);
  control.SetAttribute(L"float", L"false");
  EXPECT_FALSE(control.IsFloat());
}

// Each case starts from a known bit set so the test shows which bits a word clears. Traced: "left"
// on 1|8 keeps only 8, "top" on 2|4 keeps only 2, "null" clears all, "right,center" on 1 ends at 1
// because the later word replaces the earlier. floatvalign touches only the vertical bits, matches
// its word inside a longer text ("xvcenterx") and leaves everything alone when none of its words
// occurs.
TEST(ControlAttributes, FloatAlignWords) {
  struct Case {
    UINT start;
    const wchar_t* name;
    const wchar_t* value;
    UINT bits;
  };
  const Case cases[] = {
      {0, L"floatalign", L"center,bottom", 1 | 8},
      {0, L"floatalign", L"right vcenter", 2 | 4},
      {1 | 8, L"floatalign", L"left", 8},
      {2 | 4, L"floatalign", L"top", 2},
      {1 | 8, L"floatalign", L"null", 0},
      {1 | 8, L"floatalign", L"middle", 1 | 8},  // unknown words are ignored
      {1, L"floatalign", L"right,center", 1},    // later words win
      {2 | 4, L"floatvalign", L"bottom", 2 | 8},
      {2 | 8, L"floatvalign", L"top", 2},
      {1 | 8, L"floatvalign", L"xvcenterx", 1 | 4},
      {1 | 8, L"floatvalign", L"left", 1 | 8},  // none of the three: unchanged
  };
  for (const Case& c : cases) {
    CControlUI control;
    control.SetFloatAlign(c.start);
    control.SetAttribute(c.name, c.value);
    EXPECT_EQ(control.GetFloatAlign(), c.bits) << Narrow(c.name) << "=" << Narrow(c.value);
  }
}

// The list form writes the per-side rectangle and the single form writes the size and zeroes the
// sides; a list given later overwrites leftbordersize but keeps the single size at 2.
TEST(ControlAttributes, BorderSizeForms) {
  CControlUI control;
  control.SetAttribute(L"bordersize", L"0,0,0,1");
  EXPECT_EQ(control.GetBorderSize(), 0);
  EXPECT_EQ(control.GetBorderRect().bottom, 1);
  control.SetAttribute(L"bordersize", L"2");
  EXPECT_EQ(control.GetBorderSize(), 2);
  EXPECT_EQ(control.GetBorderRect().bottom, 0);  // the single form clears the sides
  control.SetAttribute(L"leftbordersize", L"3");
  control.SetAttribute(L"bordersize", L"1,1,1,1");
  EXPECT_EQ(control.GetBorderSize(), 2);  // the list form leaves the single size
  EXPECT_EQ(control.GetBorderRect().left, 1);
}

// The text form turns "{\n}" into a newline, the tooltip form turns "<n>" into CR LF, and the
// shortcut keeps only the first character.
TEST(ControlAttributes, TextsAndTooltip) {
  CControlUI control;
  control.SetAttribute(L"text", L"a{\\n}b{\\n}");
  EXPECT_STREQ(control.GetText().GetData(), L"a\nb\n");
  control.SetAttribute(L"tooltip", L"one<n>two");
  EXPECT_STREQ(control.GetToolTip().GetData(), L"one\r\ntwo");
  control.SetAttribute(L"shortcut", L"Xy");
  EXPECT_EQ(control.GetShortcut(), L'X');
  control.SetAttribute(L"userdata", L"payload");
  EXPECT_STREQ(control.GetUserData().GetData(), L"payload");
  control.SetAttribute(L"name", L"btn_Install");
  EXPECT_STREQ(control.GetName().GetData(), L"btn_Install");
}

// Cursor words are matched in any letter case and map to the standard Win32 cursor identifiers; an
// unknown word keeps the previous cursor.
TEST(ControlAttributes, CursorWords) {
  CControlUI control;
  control.SetAttribute(L"cursor", L"hand");
  EXPECT_EQ(control.GetCursor(), 32649);
  control.SetAttribute(L"cursor", L"IBEAM");
  EXPECT_EQ(control.GetCursor(), 32513);
  control.SetAttribute(L"cursor", L"pointer");  // unknown: unchanged
  EXPECT_EQ(control.GetCursor(), 32513);
}

// Any unrecognised name, misspellings included, is kept as a custom attribute, except names such
// as OnInit. Adding never overwrites, an empty value is not stored, and removing reports true only
// while the name exists.
TEST(ControlAttributes, UnknownNamesBecomeCustomAttributes) {
  CControlUI control;
  control.ApplyAttributeList(L"textcolor=\"#FF00FF00\" corser=\"hand\" vaule=\"3\" OnInit=\"f\"");
  EXPECT_STREQ(control.GetCustomAttribute(L"textcolor"), L"#FF00FF00");
  EXPECT_STREQ(control.GetCustomAttribute(L"corser"), L"hand");
  EXPECT_STREQ(control.GetCustomAttribute(L"vaule"), L"3");
  EXPECT_EQ(control.GetCursor(), 0);
  EXPECT_EQ(control.GetCustomAttribute(L"OnInit"), nullptr);  // script hooks are not custom

  control.AddCustomAttribute(L"textcolor", L"other");  // never replaces
  EXPECT_STREQ(control.GetCustomAttribute(L"textcolor"), L"#FF00FF00");
  control.AddCustomAttribute(L"empty", L"");
  EXPECT_EQ(control.GetCustomAttribute(L"empty"), nullptr);
  EXPECT_TRUE(control.RemoveCustomAttribute(L"corser"));
  EXPECT_FALSE(control.RemoveCustomAttribute(L"corser"));
  EXPECT_EQ(control.GetCustomAttribute(L"corser"), nullptr);
}

// Pairs are separated by blanks or commas and &quot; counts as a quote. A missing '=', a ';'
// separator or an unclosed value stops the list, so only the pairs before it take effect, and
// "bkimage=\"open" applies nothing.
TEST(ControlAttributes, AttributeListGrammar) {
  struct Case {
    const wchar_t* list;
    const wchar_t* bkimage;
    const wchar_t* name;
  };
  const Case cases[] = {
      // Quotes after an '=' inside a value nest, so image descriptors fit inside a value.
      {L"bkimage=\"file='a.png' source='0,0,10,10'\" name=\"n1\"",
       L"file='a.png' source='0,0,10,10'", L"n1"},
      {L"bkimage=\"file=\"a.png\" corner='1,1,1,1'\",name=\"n2\"",
       L"file=\"a.png\" corner='1,1,1,1'", L"n2"},
      {L"bkimage=&quot;x.png&quot; name=&quot;n3&quot;", L"x.png", L"n3"},
      // A malformed pair ends the list; pairs before it were applied.
      {L"bkimage=\"y.png\" name \"n4\"", L"y.png", L""},
      {L"bkimage=\"z.png\";name=\"n5\"", L"z.png", L""},
      {L"bkimage=\"open", L"", L""},
  };
  for (const Case& c : cases) {
    CControlUI control;
    control.ApplyAttributeList(c.list);
    EXPECT_STREQ(control.GetBkImage(), c.bkimage);
    EXPECT_STREQ(control.GetName().GetData(), c.name);
  }
}

// Inside innerstyle a value ends at its first quote, so text="a=" is not taken as opening a nested
// quote the way ApplyAttributeList would.
TEST(ControlAttributes, InnerStyleEndsValuesAtTheFirstQuote) {
  CControlUI control;
  control.SetAttribute(L"innerstyle", L"name=\"inner\" text=\"a=\" tooltip=\"t\"");
  EXPECT_STREQ(control.GetName().GetData(), L"inner");
  EXPECT_STREQ(control.GetText().GetData(), L"a=");
  EXPECT_STREQ(control.GetToolTip().GetData(), L"t");
}

// Alignment words and names must match exactly: "Right" leaves center (1), and "ChildVAlign" is
// not recognised, so it lands among the custom attributes while bottom (8) stays.
TEST(ControlAttributes, ContainerAttributes) {
  CContainerUI container;
  container.ApplyAttributeList(
      L"inset=\"1,2,3,4\" childpadding=\"7\" childalign=\"center\" childvalign=\"bottom\" "
      L"mousechild=\"false\"");
  EXPECT_EQ(container.GetInset().bottom, 4);
  EXPECT_EQ(container.GetChildPadding(), 7);
  EXPECT_EQ(container.GetChildAlign(), 1u);
  EXPECT_EQ(container.GetChildVAlign(), 8u);
  EXPECT_FALSE(container.IsMouseChildEnabled());
  // The alignment names and their words are exact.
  container.SetAttribute(L"childalign", L"Right");
  container.SetAttribute(L"ChildVAlign", L"top");
  EXPECT_EQ(container.GetChildAlign(), 1u);
  EXPECT_EQ(container.GetChildVAlign(), 8u);
  EXPECT_STREQ(container.GetCustomAttribute(L"ChildVAlign"), L"top");
}

}  // namespace
}  // namespace Lattice
