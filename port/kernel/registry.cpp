// Registry calls over the hive files in the prefix. Every call reads its hive afresh so that
// other processes' writes are seen; changes are made under the hive's lock and written whole.

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "port/include/kernel.h"
#include "port/kernel/errno_map.h"
#include "port/kernel/file_lock.h"
#include "port/kernel/handle_table.h"
#include "port/kernel/path_map.h"
#include "port/kernel/registry_hive.h"

namespace {

// Which of the two hive files a location lives in; HKEY_CLASSES_ROOT has no entry of its own and
// maps into kLocalMachine.
enum class Hive { kLocalMachine, kCurrentUser };

// The table entry behind a key handle: its hive, its path in the stored case, and the access asked
// for at open, which the value calls check on every use.
struct OpenKey : port::KernelObject {
  Hive hive = Hive::kLocalMachine;
  std::wstring path;  // relative to the hive's root
  REGSAM access = 0;
};

// A resolved target: hive, normalised path and the access to check against.
struct KeyLocation {
  Hive hive;
  std::wstring path;
  REGSAM access;
};

const wchar_t* RootName(Hive hive) {
  return hive == Hive::kLocalMachine ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

std::string HiveFile(Hive hive) {
  return port::PathMap::Prefix() + (hive == Hive::kLocalMachine ? "/HKLM.reg" : "/HKCU.reg");
}

// Where a key handle plus an optional subkey points; nullopt for a handle we do not know.
std::optional<KeyLocation> Locate(HKEY key, LPCWSTR sub_key) {
  // Predefined roots start at their hive's root with KEY_ALL_ACCESS; only an opened handle carries
  // a narrower access.
  KeyLocation location{Hive::kLocalMachine, L"", KEY_ALL_ACCESS};
  if (key == HKEY_LOCAL_MACHINE) {
    location.hive = Hive::kLocalMachine;
  } else if (key == HKEY_CURRENT_USER) {
    location.hive = Hive::kCurrentUser;
  } else if (key == HKEY_CLASSES_ROOT) {
    // The hive stays kLocalMachine from the initialiser, so HKEY_CLASSES_ROOT is the local
    // machine's Software\Classes key.
    location.path = L"Software\\Classes";
  } else {
    // Any other value must be a table entry of type OpenKey; otherwise the caller reports
    // ERROR_INVALID_HANDLE.
    auto open = port::HandleTable::Get<OpenKey>(reinterpret_cast<HANDLE>(key));
    if (!open) return std::nullopt;
    location = {open->hive, open->path, open->access};
  }
  if (sub_key && *sub_key) {
    // Joining with a backslash and normalising drops empty levels: an empty base with sub key
    // "\A\" gives "A", and "Software" with "Classes\" gives "Software\Classes".
    location.path = port::RegistryHive::NormalisePath(location.path + L"\\" + sub_key);
  }
  return location;
}

// Reads without taking the lock, for calls that only look; the read's result and error are not
// checked here.
port::RegistryHive LoadHive(Hive hive) {
  std::string text;
  int error = 0;
  port::ReadFileContents(HiveFile(hive), text, error);  // a missing hive is an empty one
  return port::RegistryHive(RootName(hive), text);
}

// Runs `change` on the hive under its lock and writes the result when it succeeded.
LSTATUS ChangeHive(Hive hive, const std::function<LSTATUS(port::RegistryHive&)>& change) {
  // The lock is held across read, change and write, so two processes' changes to one hive cannot
  // interleave. A missing file (ENOENT) starts an empty hive, and any other read error returns
  // before `change` runs.
  const std::string file = HiveFile(hive);
  port::FileLock lock(file);
  if (!lock.Held()) return static_cast<LSTATUS>(port::Win32ErrorFromErrno(lock.error()));
  std::string text;
  int error = 0;
  if (!port::ReadFileContents(file, text, error) && error != ENOENT) {
    return static_cast<LSTATUS>(port::Win32ErrorFromErrno(error));
  }
  port::RegistryHive model(RootName(hive), text);
  const LSTATUS status = change(model);
  // A failed change leaves the file as it was.
  if (status != ERROR_SUCCESS) return status;
  const std::string updated = model.Serialise();
  // The comparison is against the raw file text, so nothing is written when the result is
  // identical. A missing file, or one in another layout, is rewritten in Serialise's form even
  // when the change altered nothing.
  if (updated != text && !port::ReplaceFileContents(file, updated, error)) {
    return static_cast<LSTATUS>(port::Win32ErrorFromErrno(error));
  }
  return ERROR_SUCCESS;
}

// The returned HKEY is the handle table's HANDLE; RegCloseKey removes it again.
HKEY NewHandle(const KeyLocation& location, REGSAM access) {
  auto open = std::make_shared<OpenKey>();
  open->hive = location.hive;
  open->path = location.path;
  open->access = access;
  return reinterpret_cast<HKEY>(port::HandleTable::Insert(std::move(open)));
}

// Windows counts string data in 16-bit units; wchar_t is wider here (see kernel.h).
constexpr DWORD kWindowsCharBytes = 2;

}  // namespace

// The existence check and the case lookup read the hive without its lock, so the key can be gone
// by a later call, which then reports ERROR_KEY_DELETED.
LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired,
                             PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto location = Locate(hKey, lpSubKey);
  if (!location) return ERROR_INVALID_HANDLE;
  const port::RegistryHive model = LoadHive(location->hive);
  if (!model.KeyExists(location->path)) return ERROR_FILE_NOT_FOUND;
  // The handle keeps the stored case: "SOFTWARE\X" opened against a listed "Software\X" holds
  // "Software\X". A key that exists only through its subkeys keeps the case given.
  location->path = model.StoredName(location->path);
  *phkResult = NewHandle(*location, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                               LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto location = Locate(hKey, lpSubKey);
  if (!location) return ERROR_INVALID_HANDLE;
  bool created = false;
  // CreateKey also adds missing parents. `created` stays false for the root, a listed key, or a
  // key implied by a subkey, and all three report REG_OPENED_EXISTING_KEY.
  const LSTATUS status = ChangeHive(location->hive, [&](port::RegistryHive& model) {
    if (!model.KeyExists(location->path)) created = model.CreateKey(location->path);
    location->path = model.StoredName(location->path);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
  if (status != ERROR_SUCCESS) return status;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(*location, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType,
                              const BYTE* lpData, DWORD cbData) {
  auto location = Locate(hKey, nullptr);
  if (!location) return ERROR_INVALID_HANDLE;
  // A hive root holds no values here (RegistryHive::SetValue drops them), so writing through a
  // root handle is refused.
  if (!(location->access & KEY_SET_VALUE) || location->path.empty()) return ERROR_ACCESS_DENIED;
  if (!lpData && cbData > 0) return ERROR_INVALID_PARAMETER;
  port::RegistryValue value;
  value.name = lpValueName ? lpValueName : L"";
  value.type = dwType;
  if (dwType == REG_SZ || dwType == REG_EXPAND_SZ) {
    // The text ends at the first zero within the units given; never read past it.
    const auto* text = reinterpret_cast<const wchar_t*>(lpData);
    // cbData counts 16-bit units: cbData 12 allows at most 6 characters, fewer if a zero comes
    // first.
    for (DWORD i = 0; i < cbData / kWindowsCharBytes && text[i]; ++i) value.text += text[i];
  } else if (cbData > 0) {
    value.bytes.assign(lpData, lpData + cbData);
  }
  return ChangeHive(location->hive, [&](port::RegistryHive& model) {
    // Checked again under the lock, because another process may have deleted the key since it was
    // opened.
    if (!model.KeyExists(location->path)) return static_cast<LSTATUS>(ERROR_KEY_DELETED);
    model.SetValue(location->path, std::move(value));
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  auto location = Locate(hKey, nullptr);
  if (!location) return ERROR_INVALID_HANDLE;
  if (!(location->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const port::RegistryHive model = LoadHive(location->hive);
  if (!model.KeyExists(location->path)) return ERROR_KEY_DELETED;
  const port::RegistryValue* value =
      model.FindValue(location->path, lpValueName ? lpValueName : L"");
  if (!value) return ERROR_FILE_NOT_FOUND;
  const bool is_text = value->type == REG_SZ || value->type == REG_EXPAND_SZ;
  // Text sizes count the terminating zero in 16-bit units, so "abc" reports 8 bytes.
  const DWORD size = is_text ? static_cast<DWORD>(value->text.size() + 1) * kWindowsCharBytes
                             : static_cast<DWORD>(value->bytes.size());
  if (lpType) *lpType = value->type;
  // With no size pointer only the type is returned; with a size but no buffer, only the needed
  // size.
  if (!lpcbData) return ERROR_SUCCESS;
  if (lpData) {
    // A buffer that is too small gets nothing copied, only the needed size and ERROR_MORE_DATA;
    // *lpType has already been set.
    if (*lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    if (is_text) {
      auto* out = reinterpret_cast<wchar_t*>(lpData);
      std::char_traits<wchar_t>::copy(out, value->text.c_str(), value->text.size() + 1);
    } else if (size > 0) {
      std::copy(value->bytes.begin(), value->bytes.end(), lpData);
    }
  }
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  auto location = Locate(hKey, nullptr);
  if (!location) return ERROR_INVALID_HANDLE;
  if (!(location->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // A null name means the default value, as in the set and query calls.
  return ChangeHive(location->hive, [&](port::RegistryHive& model) {
    if (!model.KeyExists(location->path)) return static_cast<LSTATUS>(ERROR_KEY_DELETED);
    return static_cast<LSTATUS>(model.DeleteValue(location->path, lpValueName ? lpValueName : L"")
                                    ? ERROR_SUCCESS
                                    : ERROR_FILE_NOT_FOUND);
  });
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // An empty sub key is accepted and names the handle's own key.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  auto location = Locate(hKey, lpSubKey);
  if (!location) return ERROR_INVALID_HANDLE;
  // A hive root cannot be deleted.
  if (location->path.empty()) return ERROR_ACCESS_DENIED;
  return ChangeHive(location->hive, [&](port::RegistryHive& model) {
    if (!model.KeyExists(location->path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    // A key with subkeys is refused, including one that exists only because of them, so a tree
    // must be removed from the bottom up.
    if (model.HasSubkeys(location->path)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    // Removes only this entry, together with its values.
    model.DeleteKey(location->path);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  // Predefined roots are never in the handle table, so closing one succeeds without a lookup.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT ||
      hKey == HKEY_USERS) {
    return ERROR_SUCCESS;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(hKey);
  // Checking the type first keeps this call from removing a handle of another kind, such as a
  // thread.
  if (!port::HandleTable::Get<OpenKey>(handle) || !port::HandleTable::Remove(handle)) {
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}
