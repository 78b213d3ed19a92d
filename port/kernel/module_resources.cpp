// The executable as a module: its handle, file name and the resources linked into it.
#include <cwchar>
#include <cwctype>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port/kernel/module_path.h"
#include "port/kernel/path_map.h"
#include "port/win32.h"

namespace port {

namespace {

// The executable's module handle; a fixed value as on Windows, never dereferenced.
HMODULE const kExecutable = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

// A resource name or type: a number (MAKEINTRESOURCE) or an upper-cased string.
struct ResourceKey {
  WORD id = 0;
  std::wstring text;

  static ResourceKey From(const wchar_t* value) {
    ResourceKey key;
    if (IS_INTRESOURCE(value)) {
      key.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(value));
      return key;
    }
    if (value[0] == L'#') {
      key.id = static_cast<WORD>(std::wcstoul(value + 1, nullptr, 10));
      return key;
    }
    for (const wchar_t* p = value; *p != L'\0'; ++p)
      key.text += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
    return key;
  }
  bool operator==(const ResourceKey& other) const {
    return id == other.id && text == other.text;
  }
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  const void* data;
  DWORD size;
};

// Entries are added before main and never removed, so an HRSRC (a pointer to one) stays valid.
struct ResourceTable {
  std::mutex mu;
  std::vector<std::unique_ptr<Resource>> entries;
};

ResourceTable& Resources() {
  static ResourceTable* table = new ResourceTable;  // lives for the process, used before main
  return *table;
}

bool IsExecutable(HMODULE module) { return module == nullptr || module == kExecutable; }

}  // namespace

bool RegisterModuleResource(const wchar_t* type, const wchar_t* name, const void* data,
                            std::size_t size) {
  if (type == nullptr || name == nullptr || data == nullptr) return false;
  auto entry = std::make_unique<Resource>();
  entry->type = ResourceKey::From(type);
  entry->name = ResourceKey::From(name);
  entry->data = data;
  entry->size = static_cast<DWORD>(size);
  ResourceTable& table = Resources();
  std::lock_guard<std::mutex> lock(table.mu);
  table.entries.push_back(std::move(entry));
  return true;
}

}  // namespace port

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName == nullptr) return port::kExecutable;
  // Libraries are answered by the library table once loaded.
  HMODULE library = LoadLibraryW(lpModuleName);
  if (library != nullptr) FreeLibrary(library);
  return library;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (!port::IsExecutable(hModule)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::wstring path = port::PathMap::ToWindows(port::module::ExecutablePath());
  if (nSize == 0 || lpFilename == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    wmemcpy(lpFilename, path.c_str(), nSize - 1);
    lpFilename[nSize - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  wmemcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (!port::IsExecutable(hModule)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (lpName == nullptr || lpType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto type = port::ResourceKey::From(lpType);
  const auto name = port::ResourceKey::From(lpName);
  port::ResourceTable& table = port::Resources();
  std::lock_guard<std::mutex> lock(table.mu);
  bool type_found = false;
  for (const auto& entry : table.entries) {
    if (!(entry->type == type)) continue;
    type_found = true;
    if (entry->name == name) return reinterpret_cast<HRSRC>(entry.get());
  }
  SetLastError(type_found ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  if (hResInfo == nullptr || !port::IsExecutable(hModule)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // Module resources are already in memory: the handle is the data itself.
  return const_cast<void*>(reinterpret_cast<const port::Resource*>(hResInfo)->data);
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  if (hResInfo == nullptr || !port::IsExecutable(hModule)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return reinterpret_cast<const port::Resource*>(hResInfo)->size;
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

// Obsolete on Windows as well: module resources are never freed.
BOOL WINAPI FreeResource(HGLOBAL /*hResData*/) { return FALSE; }
