// LoadLibraryW/GetProcAddress over a table of the functions this platform layer provides. The
// framework looks a few system routines up at run time (alpha blending, shell scaling, layered
// windows, rich-text services); each area registers what it implements.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port/kernel/name_case.h"
#include "port/win32.h"

namespace port {

namespace {

struct Library {
  std::wstring name;  // lower case, with the ".dll" extension
  std::vector<std::pair<std::string, FARPROC>> procs;
  int loads = 0;
};

struct LibraryTable {
  std::mutex mu;
  std::vector<std::unique_ptr<Library>> libraries;  // never removed: handles stay valid
};

// The system libraries programs expect to exist even where nothing of theirs is registered.
constexpr const wchar_t* kSystemLibraries[] = {
    L"kernel32.dll", L"user32.dll",   L"gdi32.dll",    L"msimg32.dll",  L"shcore.dll",
    L"comctl32.dll", L"ole32.dll",    L"shell32.dll",  L"gdiplus.dll",  L"riched20.dll",
    L"msftedit.dll", L"advapi32.dll", L"imagehlp.dll", L"uxtheme.dll", L"ntdll.dll"};

// "C:\Windows\System32\MSIMG32" -> "msimg32.dll".
std::wstring CanonicalName(const wchar_t* name) {
  std::wstring text(name);
  const size_t slash = text.find_last_of(L"\\/");
  if (slash != std::wstring::npos) text.erase(0, slash + 1);
  text = FoldCase(text);
  if (text.find(L'.') == std::wstring::npos) text += L".dll";
  return text;
}

LibraryTable& Table() {
  static LibraryTable* table = [] {
    auto* t = new LibraryTable;  // lives for the process; areas register before main
    for (const wchar_t* name : kSystemLibraries) {
      auto library = std::make_unique<Library>();
      library->name = name;
      t->libraries.push_back(std::move(library));
    }
    return t;
  }();
  return *table;
}

Library* FindLocked(LibraryTable& table, const std::wstring& name) {
  for (auto& library : table.libraries) {
    if (library->name == name) return library.get();
  }
  return nullptr;
}

Library* FromHandle(LibraryTable& table, HMODULE module) {
  for (auto& library : table.libraries) {
    if (reinterpret_cast<HMODULE>(library.get()) == module) return library.get();
  }
  return nullptr;
}

// Shell scaling: the process awareness is remembered; a monitor's DPI comes from the window
// manager's source (96 until one is installed).
std::atomic<MonitorDpiSource> g_monitor_dpi{nullptr};

enum { kProcessDpiUnaware = 0, kProcessSystemDpiAware = 1, kProcessPerMonitorDpiAware = 2 };
int g_dpi_awareness = kProcessDpiUnaware;
bool g_dpi_awareness_set = false;

HRESULT WINAPI SetProcessDpiAwareness(int value) {
  if (value < kProcessDpiUnaware || value > kProcessPerMonitorDpiAware) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(Table().mu);
  // Windows: the awareness can be set once per process.
  if (g_dpi_awareness_set) return static_cast<HRESULT>(0x80070005L);  // E_ACCESSDENIED
  g_dpi_awareness = value;
  g_dpi_awareness_set = true;
  return S_OK;
}

HRESULT WINAPI GetProcessDpiAwareness(HANDLE /*process*/, int* value) {
  if (value == nullptr) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(Table().mu);
  *value = g_dpi_awareness;
  return S_OK;
}

HRESULT WINAPI GetDpiForMonitor(HMONITOR monitor, int /*type*/, UINT* dpi_x, UINT* dpi_y) {
  if (monitor == nullptr || dpi_x == nullptr || dpi_y == nullptr) return E_INVALIDARG;
  const MonitorDpiSource source = g_monitor_dpi.load();
  const UINT dpi = source != nullptr ? source(monitor) : 0;
  *dpi_x = dpi != 0 ? dpi : 96;
  *dpi_y = *dpi_x;
  return S_OK;
}

// Registers the routines this area provides itself; runs when the table is first used.
void RegisterBuiltins() {
  RegisterLibraryProc(L"shcore.dll", "SetProcessDpiAwareness",
                      AsFarProc(&SetProcessDpiAwareness));
  RegisterLibraryProc(L"shcore.dll", "GetProcessDpiAwareness",
                      AsFarProc(&GetProcessDpiAwareness));
  RegisterLibraryProc(L"shcore.dll", "GetDpiForMonitor",
                      AsFarProc(&GetDpiForMonitor));
  RegisterLibraryProc(L"ntdll.dll", "RtlGetVersion", AsFarProc(&RtlGetVersion));
}

void EnsureBuiltins() {
  static std::once_flag once;
  std::call_once(once, RegisterBuiltins);
}

}  // namespace

void SetMonitorDpiSource(MonitorDpiSource source) { g_monitor_dpi.store(source); }

void RegisterLibraryProc(const wchar_t* library, const char* name, FARPROC proc) {
  if (library == nullptr || name == nullptr || proc == nullptr) return;
  const std::wstring canonical = CanonicalName(library);
  LibraryTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mu);
  Library* entry = FindLocked(table, canonical);
  if (entry == nullptr) {
    table.libraries.push_back(std::make_unique<Library>());
    entry = table.libraries.back().get();
    entry->name = canonical;
  }
  for (auto& [proc_name, address] : entry->procs) {
    if (proc_name == name) {
      address = proc;
      return;
    }
  }
  entry->procs.emplace_back(name, proc);
}

}  // namespace port

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  if (lpLibFileName == nullptr || *lpLibFileName == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  port::EnsureBuiltins();
  const std::wstring canonical = port::CanonicalName(lpLibFileName);
  port::LibraryTable& table = port::Table();
  std::lock_guard<std::mutex> lock(table.mu);
  port::Library* library = port::FindLocked(table, canonical);
  if (library == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++library->loads;
  return reinterpret_cast<HMODULE>(library);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (lpProcName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  port::EnsureBuiltins();
  port::LibraryTable& table = port::Table();
  std::lock_guard<std::mutex> lock(table.mu);
  port::Library* library = port::FromHandle(table, hModule);
  if (library == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Lookups by ordinal (a small integer in place of the name) are not supported.
  if (IS_INTRESOURCE(lpProcName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  for (const auto& [name, address] : library->procs) {
    if (name == lpProcName) return address;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  port::LibraryTable& table = port::Table();
  std::lock_guard<std::mutex> lock(table.mu);
  port::Library* library = port::FromHandle(table, hLibModule);
  if (library == nullptr || library->loads == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --library->loads;
  return TRUE;
}
