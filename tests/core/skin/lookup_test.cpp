/*
 * Tests that lookups by name give the same answers from loose skin files, an archive cached in
 * memory and an archive file opened per lookup. The cases cover markup errors, the markup size
 * limit, passwords, corrupt entries and raw data reads. The Load helper turns each markup read
 * into "ok:" plus the root element name, or into the document's error text.
 */
#include "skin_fixture.h"
#include "ui/core/resources.h"
#include "ui/core/xml_document.h"

using namespace Lattice;

namespace {

// The markup size limit is 4 MiB: limit.xml is exactly this size and loads, and over.xml is one
// byte more and is refused.
constexpr size_t kLimit = 4 * 1024 * 1024;

// Builds markup of exactly n bytes by padding with spaces between the 8-byte opening tag and the
// 9-byte closing tag. For example, n = 20 gives 3 spaces. n must be at least 17.
std::string MarkupOfSize(size_t n) {
  std::string s = "<Window>";
  s.append(n - s.size() - 9, ' ');
  s += "</Window>";
  return s;
}

class SkinLookupTest : public skin_test::SkinFixture {
 protected:
  void WriteSkin() {
    Write("MainFrame.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"600,400\"/>");
    Write("Lang/English/MainFrame.lng", "<Language><Text id=\"1\" text=\"Install\"/></Language>");
    Write("empty.xml", "");
    Write("broken.xml", "<Window><Label></Window>");
    Write("limit.xml", MarkupOfSize(kLimit));
    Write("over.xml", MarkupOfSize(kLimit + 1));
    // Only an 8-byte PNG signature, which is read as raw data and never decoded.
    Write("btn.png", std::string("\x89PNG\r\n\x1a\n", 8));
  }
  static std::wstring Load(LPCTSTR name) {
    CXmlDocumentUI doc;
    if (doc.load_file(name)) return L"ok:" + std::wstring(doc.document_element().name());
    return doc.GetError();
  }
};

// The same names give the same answers from loose files, a cached archive in memory and an
// archive file opened per lookup.
TEST_F(SkinLookupTest, MarkupFromEverySource) {
  WriteSkin();
  const struct {
    const wchar_t* name;
    const wchar_t* loose;
    const wchar_t* zipped;
  } cases[] = {
      {L"MainFrame.xml", L"ok:Window", L"ok:Window"},
      {L"mainframe.XML", nullptr, L"ok:Window"},  // loose: the file system decides
      {L"Lang\\English\\MainFrame.lng", L"ok:Language", L"ok:Language"},
      {L"missing.xml", L"Error opening file", L"Could not find ziped file"},
      {L"empty.xml", L"File is empty", L"File is empty"},
      {L"limit.xml", L"ok:Window", L"ok:Window"},
      {L"over.xml", L"File too large", L"File too large"},
      {L"broken.xml", L"Start-end tags mismatch", L"Start-end tags mismatch"},
  };
  for (const auto& c : cases) {
    if (c.loose) {
      EXPECT_EQ(Load(c.name), c.loose) << "loose " << c.name;
    }
  }
  // "-9" packs with maximum compression, so entries are deflated rather than stored.
  UseMemoryArchive("-9");
  EXPECT_EQ(CPaintManagerUI::GetResourceZip(), L"membuffer");
  for (const auto& c : cases) EXPECT_EQ(Load(c.name), c.zipped) << "memory " << c.name;

  CPaintManagerUI::SetResourceZip(L"", false);
  Pack("skin2.zip");
  // The archive is packed outside the skin folder so that it does not contain itself, then moved
  // into the folder, where the name given to SetResourceZip is found.
  std::filesystem::rename(root_ / "skin2.zip", root_ / "skin" / "skin2.zip");
  CPaintManagerUI::SetResourceZip(L"skin2.zip", false);
  EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);  // opened per lookup
  for (const auto& c : cases) EXPECT_EQ(Load(c.name), c.zipped) << "file " << c.name;
  CPaintManagerUI::SetResourceZip(L"missing.zip", false);
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Error opening zip file");
}

// While one memory archive is in force, a second SetResourceZip with another buffer leaves the
// first in place.
TEST_F(SkinLookupTest, FirstMemoryArchiveStaysInForce) {
  Write("MainFrame.xml", "<First/>");
  UseMemoryArchive();
  const std::string other = "not an archive";
  CPaintManagerUI::SetResourceZip(const_cast<char*>(other.data()), other.size(), L"");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"ok:First");
}

TEST_F(SkinLookupTest, EncryptedArchiveNeedsItsPassword) {
  Write("MainFrame.xml", "<Secret/>");
  Pack("enc.zip", "-P pa55");
  std::filesystem::rename(root_ / "enc.zip", root_ / "skin" / "enc.zip");
  CPaintManagerUI::SetResourceZip(L"enc.zip", true, L"pa55");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"ok:Secret");
  CPaintManagerUI::SetResourceZip(L"", false);
  // With an empty password the encrypted entry is found but cannot be decompressed.
  CPaintManagerUI::SetResourceZip(L"enc.zip", true, L"");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Could not unzip file");
}

TEST_F(SkinLookupTest, CorruptEntryCannotBeUnzipped) {
  Write("MainFrame.xml", MarkupOfSize(5000) + std::string(5000, 'x'));
  archive_ = Pack("skin.zip", "-9");
  // Damage the deflate data right behind the local header and its name.
  const size_t data = 30 + (archive_[26] | archive_[27] << 8) + (archive_[28] | archive_[29] << 8);
  for (size_t i = data; i < data + 12; ++i) archive_[i] ^= 0xA5;
  CPaintManagerUI::SetResourceZip(archive_.data(), static_cast<unsigned>(archive_.size()), L"");
  EXPECT_EQ(Load(L"MainFrame.xml"), L"Could not unzip file");
}

TEST_F(SkinLookupTest, RawDataLookup) {
  WriteSkin();
  const auto outside = root_ / "outside.bin";
  std::ofstream(outside, std::ios::binary) << "abs";
  const std::wstring absolute = Windows(outside);
  const struct {
    const wchar_t* name;
    size_t size;
  } cases[] = {
      {L"btn.png", 8},
      {L"over.xml", kLimit + 1},  // no size limit for raw data
      {L"missing.png", 0},
      {L"empty.xml", 0},
      {absolute.c_str(), 3},  // neither in the skin nor the archive: the path by itself
  };
  // Each case runs first against loose files and then against a memory archive.
  for (bool zipped : {false, true}) {
    if (zipped) UseMemoryArchive();
    for (const auto& c : cases) {
      // The non-null start value shows that LoadSkinData always writes the pointer, setting it to
      // null when it reads nothing.
      LPBYTE data = reinterpret_cast<LPBYTE>(1);
      EXPECT_EQ(LoadSkinData(c.name, nullptr, &data), c.size) << zipped << " " << c.name;
      EXPECT_EQ(data == nullptr, c.size == 0);
      if (data != nullptr) {
        EXPECT_EQ(data[c.size], 0);  // always terminated
      }
      // FreeSkinData also resets the caller's pointer to null.
      FreeSkinData(data);
      EXPECT_EQ(data, nullptr);
    }
  }
  // Image names keep their case in the archive lookup too.
  LPBYTE data = nullptr;
  EXPECT_EQ(LoadSkinData(L"BTN.PNG", nullptr, &data), 8u);
  FreeSkinData(data);
}

}  // namespace
