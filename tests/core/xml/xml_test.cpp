/*
 * Checks CXmlDocumentUI and its node and attribute handles. It covers loading from wide strings
 * and from byte buffers with a byte-order mark, typed attribute conversion with defaults,
 * exact-case name lookup, sibling and attribute traversal, parse errors with their messages, and
 * entity and whitespace handling. The tests load text and read it back through document_element,
 * child, attribute and the as_* converters. One document object is reloaded in place to show that
 * a new load replaces the old tree and error text.
 */
#include "ui/core/xml_document.h"

#include <gtest/gtest.h>

#include <string>

using namespace Lattice;

namespace {

// A missing attribute comes back as an empty handle, whose converters then return their default.
CXmlAttributeUI Attr(const CXmlDocumentUI& doc, LPCTSTR name) {
  return doc.document_element().attribute(name);
}

TEST(Xml, AttributeConversions) {
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_string(
      L"<a i1=' -42' i2='0x1F' i3='+7px' i4='99999999999' i5='-99999999999' i6='abc'"
      L" b1='true' b2='Yes' b3='1' b4='false' b5='' b6=' true'"
      L" c1='#FF0081FF' c2='0xcccccc' c3=' \t#ff00ff' c4='#123456789' c5='zz'"
      L" r1='1,2,3,4' r2='' s1='600,400' p1='-3,4'/>"));
  // A leading blank and a '+' are accepted, "0x" reads hex, digits stop at the first non-digit
  // ("+7px" is 7), and overflow clamps to the int limits. Text with no digits gives 0, and only a
  // missing attribute gives the default -1.
  const struct {
    const wchar_t* name;
    int want;
  } ints[] = {{L"i1", -42}, {L"i2", 31},          {L"i3", 7},  {L"i4", 2147483647},
              {L"i5", -2147483647 - 1},            {L"i6", 0},  {L"missing", -1}};
  for (const auto& c : ints) EXPECT_EQ(Attr(doc, c.name).as_int(-1), c.want) << c.name;

  // "true", "Yes" and "1" read as true. An empty value and " true" with a leading blank read as
  // false even though the default is true.
  const struct {
    const wchar_t* name;
    bool want;
  } bools[] = {{L"b1", true},  {L"b2", true},  {L"b3", true},
               {L"b4", false}, {L"b5", false}, {L"b6", false}};
  for (const auto& c : bools) EXPECT_EQ(Attr(doc, c.name).as_bool(true), c.want) << c.name;
  // The default is used only when the attribute is absent.
  EXPECT_TRUE(Attr(doc, L"missing").as_bool(true));

  // Eight hex digits are taken as they are, while six leave the top byte 0 (0x00CCCCCC). Leading
  // blanks and tabs are skipped, nine digits give 0xFFFFFFFF, and non-hex or missing text gives 0.
  const struct {
    const wchar_t* name;
    DWORD want;
  } colours[] = {{L"c1", 0xFF0081FF}, {L"c2", 0x00CCCCCC}, {L"c3", 0x00FF00FF},
                 {L"c4", 0xFFFFFFFF}, {L"c5", 0},          {L"missing", 0}};
  for (const auto& c : colours) EXPECT_EQ(Attr(doc, c.name).as_uicolor(), c.want) << c.name;

  const CDuiRect def(9, 9, 9, 9);
  EXPECT_EQ(Attr(doc, L"r1").as_rect(def).right, 3);
  EXPECT_EQ(Attr(doc, L"r2").as_rect(def).left, 9);  // empty: the default
  EXPECT_EQ(Attr(doc, L"missing").as_rect(def).bottom, 9);
  EXPECT_EQ(Attr(doc, L"s1").as_size().cy, 400);
  EXPECT_EQ(Attr(doc, L"p1").as_point().x, -3);
  EXPECT_STREQ(Attr(doc, L"missing").as_string(L"dflt"), L"dflt");
  // A present but empty attribute returns "" rather than the default.
  EXPECT_STREQ(Attr(doc, L"b5").as_string(L"dflt"), L"");
}

TEST(Xml, NamesAreExactAndTraversalSkipsNothing) {
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_string(
      L"<?xml version='1.0'?><!-- c --><Window Size='1' size='2'><Font id='0'/>text"
      L"<Label name='\u4e2d\u6587'/></Window>"));
  CXmlNodeUI root = doc.document_element();
  EXPECT_STREQ(root.name(), L"Window");
  // The XML declaration counts as the document's first child, ahead of the root element.
  EXPECT_EQ(doc.first_child().type(), node_declaration);
  // Element lookup is case-sensitive, so "window" misses.
  EXPECT_TRUE(doc.child(L"window").empty());
  EXPECT_FALSE(doc.child(L"Window").empty());
  // Attributes that differ only in case are kept as separate attributes, and first_attribute walks
  // them in document order.
  EXPECT_EQ(root.attribute(L"size").as_int(), 2);
  EXPECT_EQ(root.attribute(L"Size").as_int(), 1);
  EXPECT_TRUE(root.attribute(L"SIZE").empty());
  CXmlAttributeUI a = root.first_attribute();
  EXPECT_STREQ(a.name(), L"Size");
  EXPECT_STREQ(a.next_attribute().name(), L"size");
  EXPECT_TRUE(a.next_attribute().next_attribute().empty());
  std::wstring kinds;
  // The walk covers every child of the root, including the text between elements, which is printed
  // as "#".
  for (CXmlNodeUI n = root.first_child(); !n.empty(); n = n.next_sibling()) {
    kinds += std::wstring(n.type() == node_element ? n.name() : L"#") + L";";
  }
  EXPECT_EQ(kinds, L"Font;#;Label;");
  EXPECT_STREQ(root.child(L"Label").attribute(L"name").value(), L"\u4e2d\u6587");
  // Asking a child of an empty handle gives another empty handle, so lookups can be chained
  // without checks.
  EXPECT_TRUE(root.child(L"Missing").child(L"x").empty());
  // A default-constructed node reports an empty name instead of a null pointer.
  EXPECT_STREQ(CXmlNodeUI().name(), L"");
}

TEST(Xml, BuffersInEveryEncodingAndParseErrors) {
  // UTF-8 and UTF-16 buffers that start with a byte-order mark decode to the same wide text.
  const std::string utf8 = "\xEF\xBB\xBF<a t=\"\xE4\xB8\xAD\"/>";
  const char16_t utf16[] = u"\uFEFF<a t=\"\u4e2d\"/>";
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_buffer(utf8.data(), utf8.size()));
  EXPECT_STREQ(doc.document_element().attribute(L"t").value(), L"\u4e2d");
  // Subtracting one char16_t leaves the literal's terminating zero out of the buffer.
  ASSERT_TRUE(doc.load_buffer(utf16, sizeof(utf16) - sizeof(char16_t)));
  EXPECT_STREQ(doc.document_element().attribute(L"t").value(), L"\u4e2d");

  const struct {
    const char* text;
    const wchar_t* error;
  } bad[] = {
      {"<a><b></a>", L"Start-end tags mismatch"},
      {"<a x='1></a>", L"Error parsing element attribute"},
      {"", L"No document element found"},
  };
  // A failed load returns false, sets GetError to the parser's message, and leaves no document
  // element even though a tree was loaded before.
  for (const auto& c : bad) {
    EXPECT_FALSE(doc.load_buffer(c.text, strlen(c.text))) << c.text;
    EXPECT_STREQ(doc.GetError(), c.error);
    EXPECT_TRUE(doc.document_element().empty());
  }
  // A successful load clears the error; texts of the old tree are not reused.
  ASSERT_TRUE(doc.load_string(L"<b n='new'/>"));
  EXPECT_STREQ(doc.GetError(), L"");
  EXPECT_STREQ(doc.document_element().attribute(L"n").value(), L"new");
}

TEST(Xml, EntitiesAndWhitespaceConversion) {
  CXmlDocumentUI doc;
  ASSERT_TRUE(doc.load_string(
      L"<a v='x&quot;y&lt;&#x4e2d;' w='a\tb\nc'><![CDATA[<raw>]]></a>"));
  EXPECT_STREQ(doc.document_element().attribute(L"v").value(), L"x\"y<\u4e2d");
  EXPECT_STREQ(doc.document_element().attribute(L"w").value(), L"a b c");
  // CDATA content becomes a node_cdata child whose value keeps "<raw>" unparsed. In the attribute
  // above, the entities are decoded and the tab and newline become spaces.
  EXPECT_EQ(doc.document_element().first_child().type(), node_cdata);
  EXPECT_STREQ(doc.document_element().first_child().value(), L"<raw>");
}

}  // namespace
