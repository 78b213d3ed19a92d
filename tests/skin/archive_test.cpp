// The built skin archive: entry order and methods, integrity, and the source files it carries.
#include "skin_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ZIP compression method codes: 0 is stored, 8 is deflate.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

struct ExpectedEntry {
  const char* name;
  std::uint16_t method;
};

// The installer's skin contract: every entry, in stored order, with its method.
const ExpectedEntry kEntries[] = {
    {"Lang/", kStored},
    {"Lang/ChineseSimplified/", kStored},
    {"Lang/ChineseSimplified/MainFrame.lng", kDeflated},
    {"Lang/ChineseSimplified/MsgWnd.lng", kDeflated},
    {"Lang/ChineseSimplified/StringTable.lng", kStored},
    {"Lang/English/", kStored},
    {"Lang/English/MainFrame.lng", kDeflated},
    {"Lang/English/MsgWnd.lng", kDeflated},
    {"Lang/English/StringTable.lng", kDeflated},
    {"MainFrame.xml", kDeflated},
    {"MsgWnd.xml", kDeflated},
    {"btn_Browser.png", kDeflated},
    {"btn_alter.png", kDeflated},
    {"btn_close.png", kStored},
    {"btn_dlgclose.png", kStored},
    {"btn_dlgno.png", kDeflated},
    {"btn_dlgyes.png", kDeflated},
    {"btn_setup.png", kStored},
    {"btn_startrun.png", kDeflated},
    {"pro_bk.png", kStored},
    {"common_choose.png", kStored},
    {"logo.ico", kDeflated},
    {"png_question.png", kStored},
    {"page_finished.png", kDeflated},
    {"page_home.png", kDeflated},
    {"page_home_chs.png", kDeflated},
    {"page_install.png", kDeflated},
    {"png_message.png", kStored},
    {"pro_loading.png", kStored},
    {"msg.xml", kDeflated},
    {"checkbox.png", kDeflated},
};

// "btn_setup.png" at 150 % is "btn_setup@150.png": the name the image lookup of a scaled window
// probes for.
std::string VariantName(const std::string& name, int percent) {
  // "@<percent>" is inserted before every '.', so a name with one dot gets it just before its
  // extension.
  std::string out;
  for (char c : name) out += c == '.' ? "@" + std::to_string(percent) + "." : std::string(1, c);
  return out;
}

// Owns its name because the variant names are built at run time.
struct NamedEntry {
  std::string name;
  std::uint16_t method;
};

// The contract entries, then each PNG of them again per scale (125, 150, 200 %) in the same order
// and with the same method.
std::vector<NamedEntry> AllEntries() {
  // The base entries come first, then the PNG variants for each scale. With 31 base entries, 18 of
  // them PNGs, the list holds 31 + 3 × 18 = 85 names. The size > 4 check keeps a bare ".png" out.
  std::vector<NamedEntry> all;
  for (const ExpectedEntry& entry : kEntries) all.push_back({entry.name, entry.method});
  for (int percent : {125, 150, 200}) {
    for (const ExpectedEntry& entry : kEntries) {
      const std::string name = entry.name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        all.push_back({VariantName(name, percent), entry.method});
    }
  }
  return all;
}

// Names, count and order must match exactly. Folders, whose names end in '/', must be empty, and
// every file must hold data.
TEST(SkinArchive, HoldsExactlyTheContractEntriesInOrderWithTheirMethods) {
  ZipView* zip = SkinFixture::Archive();
  ASSERT_NE(zip, nullptr) << SkinFixture::OpenError();
  const auto& entries = zip->Entries();
  const std::vector<NamedEntry> expected = AllEntries();
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name) << "entry " << i;
    EXPECT_EQ(entries[i].method, expected[i].method);
    const bool folder = entries[i].name.back() == '/';
    if (folder)
      EXPECT_EQ(entries[i].size, 0u);
    else
      EXPECT_GT(entries[i].size, 0u);
  }
}

// Read must succeed for every entry, and Error() explains any failure.
TEST(SkinArchive, EveryEntryReadsBackWithItsChecksumAndLocalHeader) {
  ZipView* zip = SkinFixture::Archive();
  ASSERT_NE(zip, nullptr) << SkinFixture::OpenError();
  for (const ZipEntryInfo& entry : zip->Entries()) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(zip->Read(entry, bytes)) << zip->Error();
    // Local headers follow each other without gaps, in directory order.
    if (&entry != &zip->Entries().front()) {
      // The previous entry is reached by pointer arithmetic, so Entries() must return the same
      // contiguous storage on every call.
      const ZipEntryInfo& prev = *(&entry - 1);
      // Each local header is 30 fixed bytes plus the name plus the compressed data, with no extra
      // field. For example, an entry at offset 0 named "Lang/" with no data puts the next one at
      // 35.
      EXPECT_EQ(entry.localOffset, prev.localOffset + 30 + prev.name.size() + prev.compressedSize)
          << entry.name;
    }
  }
}

// Only text sources are compared byte for byte; images are covered by the size and checksum tests.
TEST(SkinArchive, MarkupAndLanguageFilesAreTheSourcesByteForByte) {
  const char* files[] = {
      "MainFrame.xml",
      "MsgWnd.xml",
      "msg.xml",
      "Lang/English/MainFrame.lng",
      "Lang/English/MsgWnd.lng",
      "Lang/English/StringTable.lng",
      "Lang/ChineseSimplified/MainFrame.lng",
      "Lang/ChineseSimplified/MsgWnd.lng",
      "Lang/ChineseSimplified/StringTable.lng",
  };
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto source = SkinFixture::SourceFile(name);
    // Guards against a source file that is missing or empty, which would make the comparison
    // meaningless.
    ASSERT_FALSE(source.empty());
    EXPECT_TRUE(SkinFixture::Entry(name) == source);
  }
}

}  // namespace
