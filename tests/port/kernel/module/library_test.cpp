/*
 * Tests the in-process library table: RegisterLibraryProc adds a function under a library name and
 * an entry name, and LoadLibraryW, GetProcAddress and FreeLibrary then look it up. Library names
 * match whatever their case, directory or .dll suffix, and unknown names and entries fail with the
 * Windows errors. It also checks the Shcore entries, which resolve here without registration, the
 * reported OS version, and how COM initialisation counts per thread.
 */
#include <gtest/gtest.h>

#include "port/win32.h"

namespace {

int WINAPI Answer(int x) { return x + 42; }

TEST(Library, RegisteredProcsResolveWhateverTheSpelling) {
  // AsFarProc turns the typed pointer into a FARPROC for the table.
  port::RegisterLibraryProc(L"Lattice-Test.dll", "Answer", port::AsFarProc(&Answer));
  for (LPCWSTR name : {L"lattice-test.dll", L"LATTICE-TEST", L"C:\\Windows\\System32\\Lattice-Test.DLL"}) {
    HMODULE module = LoadLibraryW(name);
    ASSERT_NE(module, nullptr) << "name " << name;
    FARPROC proc = GetProcAddress(module, "Answer");
    ASSERT_NE(proc, nullptr);
    // The cast goes through a plain function pointer type to turn the FARPROC back into its real
    // signature; fn(1) gives 1 + 42 = 43.
    auto fn = reinterpret_cast<int(WINAPI*)(int)>(reinterpret_cast<void (*)()>(proc));
    EXPECT_EQ(fn(1), 43);
    // Each load is matched by one free, so the count stays balanced across the loop.
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(Library, UnknownLibrariesAndEntriesFailLikeWindows) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(L"nosuch.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  HMODULE user32 = LoadLibraryW(L"user32.dll");
  ASSERT_NE(user32, nullptr);
  // user32.dll loads, but an unknown entry gives null with ERROR_PROC_NOT_FOUND.
  EXPECT_EQ(GetProcAddress(user32, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(user32));
  EXPECT_FALSE(FreeLibrary(user32));  // more frees than loads
}

TEST(Library, ShellScalingAnswersAtDefaultDpi) {
  HMODULE shcore = LoadLibraryW(L"Shcore.dll");
  ASSERT_NE(shcore, nullptr);
  using SetAwareness = HRESULT(WINAPI*)(int);
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  auto set = reinterpret_cast<SetAwareness>(
      reinterpret_cast<void (*)()>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
  auto get_dpi = reinterpret_cast<GetDpi>(
      reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
  ASSERT_NE(set, nullptr);
  ASSERT_NE(get_dpi, nullptr);
  EXPECT_EQ(set(2), S_OK);
  EXPECT_NE(set(1), S_OK);  // once per process
  UINT x = 0, y = 0;
  // Any monitor handle reports 96 by 96, the default DPI.
  EXPECT_EQ(get_dpi(reinterpret_cast<HMONITOR>(1), 0, &x, &y), S_OK);
  EXPECT_EQ(x, 96u);
  EXPECT_EQ(y, 96u);
  FreeLibrary(shcore);
}

TEST(Version, ReportsAtLeastWindows81) {
  EXPECT_TRUE(IsWindows8Point1OrGreater());
  EXPECT_TRUE(IsWindowsVersionOrGreater(6, 3, 0));
  EXPECT_FALSE(IsWindowsVersionOrGreater(11, 0, 0));
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
  // Major * 100 + minor packs the version so that 6.3 compares as 603.
  EXPECT_GE(info.dwMajorVersion * 100 + info.dwMinorVersion, 603u);
  OSVERSIONINFOW bad{};
  // A size field that matches neither version structure makes GetVersionExW fail.
  bad.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionExW(&bad));
}

TEST(Com, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  // CoInitialize and OleInitialize have chosen the apartment model, so asking for multithreaded
  // fails with RPC_E_CHANGED_MODE and adds no count, as the two uninitialise calls that follow
  // show.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  OleUninitialize();
  CoUninitialize();
  // Fully uninitialised: a new model may be chosen.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // Repeating the same model returns S_FALSE but still counts, so two CoUninitialize calls are
  // needed.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
