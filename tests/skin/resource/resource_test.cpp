// The skin as linked into a program: found by type and id like the installer asks for it, and
// readable in place by the framework's archive reader, with the lookups the installer makes.
#include "port/win32.h"
#include "ui/core/zip_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Resource {
  const void* data = nullptr;
  DWORD size = 0;
};

Resource Find(LPCWSTR name, LPCWSTR type) {
  Resource r;
  HRSRC info = FindResourceW(nullptr, name, type);
  if (!info) return r;
  HGLOBAL handle = LoadResource(nullptr, info);
  r.size = SizeofResource(nullptr, info);
  r.data = handle ? LockResource(handle) : nullptr;
  return r;
}

TEST(SkinResource, ArchiveAndIconAreTheBuiltFiles) {
  const Resource zip = Find(MAKEINTRESOURCEW(130), L"ZIPRES");
  ASSERT_NE(zip.data, nullptr);
  const std::vector<char> file = ReadFile(SKIN_ARCHIVE_PATH);
  ASSERT_EQ(zip.size, file.size());
  EXPECT_EQ(std::memcmp(zip.data, file.data(), file.size()), 0);

  const Resource icon = Find(MAKEINTRESOURCEW(131), RT_GROUP_ICON);
  ASSERT_NE(icon.data, nullptr);
  const std::vector<char> ico = ReadFile(SKIN_ICON_PATH);
  ASSERT_EQ(icon.size, ico.size());
  EXPECT_EQ(std::memcmp(icon.data, ico.data(), ico.size()), 0);
}

TEST(SkinResource, FrameworkReaderFindsWhatTheWindowsAskFor) {
  const Resource zip = Find(MAKEINTRESOURCEW(130), L"ZIPRES");
  ASSERT_NE(zip.data, nullptr);
  auto archive = Lattice::CZipArchive::Open(zip.data, zip.size, "");
  ASSERT_NE(archive, nullptr);
  // The 31 contract entries and the 18 pictures again at 125, 150 and 200 %.
  EXPECT_EQ(archive->GetEntryCount(), 31 + 3 * 18);

  // Names as the lookups produce them: backslashes already turned into slashes, any letter case;
  // a scaled window's probe asks for the variant names.
  const char* names[] = {"MainFrame.xml",
                         "msgwnd.xml",
                         "Lang/English/MainFrame.lng",
                         "Lang/ChineseSimplified/StringTable.lng",
                         "btn_setup.png",
                         "PNG_QUESTION.PNG",
                         "btn_setup@150.png",
                         "page_home_chs@200.png"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    size_t size = 0;
    const int index = archive->FindEntry(name, &size);
    ASSERT_GE(index, 0);
    ASSERT_GT(size, 0u);
    std::vector<char> bytes(size);
    EXPECT_TRUE(archive->ReadEntry(index, bytes.data(), bytes.size()));
  }

  size_t size = 0;
  const int index = archive->FindEntry("MainFrame.xml", &size);
  ASSERT_GE(index, 0);
  std::vector<char> markup(size);
  ASSERT_TRUE(archive->ReadEntry(index, markup.data(), markup.size()));
  EXPECT_EQ(markup, ReadFile(std::string(LATTICE_SOURCE_DIR) + "/skin/MainFrame.xml"));
}

}  // namespace
