/*
 * Tests resource lookup in the test executable and how its module file name is reported.
 * FindResourceW finds a resource by numeric id or by a "#130" string, under a null module or the
 * executable's own handle, with the type name matched in any case. LoadResource, SizeofResource
 * and LockResource then give its bytes. Missing names, missing types and other modules each fail,
 * and GetModuleFileNameW is compared with /proc/self/exe mapped onto drive Z:.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "port/win32.h"

namespace {

TEST(ModuleResources, LinkedResourcesAreFoundByIdAndTypeName) {
  struct Case {
    HMODULE module;
    LPCWSTR name;
    LPCWSTR type;
  } cases[] = {
      {nullptr, MAKEINTRESOURCEW(130), L"ZIPRES"},
      {GetModuleHandleW(nullptr), MAKEINTRESOURCEW(130), L"zipres"},
      {nullptr, L"#130", L"ZipRes"},
  };
  for (const Case& c : cases) {
    HRSRC info = FindResourceW(c.module, c.name, c.type);
    ASSERT_NE(info, nullptr);
    HGLOBAL data = LoadResource(c.module, info);
    ASSERT_NE(data, nullptr);
    // Only the first and last 16 bytes of the 1048576-byte resource are compared, covering both
    // ends of the data.
    ASSERT_EQ(SizeofResource(c.module, info), 1048576u);
    const auto* bytes = static_cast<const char*>(LockResource(data));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "0123456789abcdef", 16), 0);
    EXPECT_EQ(std::memcmp(bytes + 1048576 - 16, "0123456789abcdef", 16), 0);
  }
}

TEST(ModuleResources, IconIsAGroupIconHoldingTheFileBytes) {
  HRSRC info = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131), RT_GROUP_ICON);
  ASSERT_NE(info, nullptr);
  // The group icon resource is 8 bytes long and is compared whole.
  ASSERT_EQ(SizeofResource(nullptr, info), 8u);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, info)));
  EXPECT_EQ(std::memcmp(bytes, "ICON\0\x01\x02\xff", 8), 0);
}

TEST(ModuleResources, MissingResourcesReportWhatIsMissing) {
  SetLastError(0);
  // An unknown id with a known type gives ERROR_RESOURCE_NAME_NOT_FOUND, and a known id under an
  // unknown type gives ERROR_RESOURCE_TYPE_NOT_FOUND.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"ZIPRES"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"PNG"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  // The icon's id under another type is not the icon.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(131), L"ZIPRES"), nullptr);
  HMODULE other = LoadLibraryW(L"msimg32.dll");
  ASSERT_NE(other, nullptr);
  // The id found in the executable is not found through the loaded library's handle.
  EXPECT_EQ(FindResourceW(other, MAKEINTRESOURCEW(130), L"ZIPRES"), nullptr);
  FreeLibrary(other);
}

TEST(ModuleFileName, IsTheExecutableAsADriveZPath) {
  char linux_path[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", linux_path, sizeof(linux_path) - 1), 0);
  std::wstring expected = L"Z:";
  // Each '/' becomes a backslash after the Z: drive letter.
  for (const char* p = linux_path; *p; ++p) expected += *p == '/' ? L'\\' : wchar_t(*p);

  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(std::wstring(buffer), expected);

  wchar_t small[5];
  SetLastError(0);
  // With room for 5 wide characters the call fills the buffer, returns 5 and sets
  // ERROR_INSUFFICIENT_BUFFER; the buffer holds 4 characters and a terminator.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::wstring(small), expected.substr(0, 4));
}

}  // namespace
