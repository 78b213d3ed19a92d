// The folder browser: zenity on a display, an answer from the environment when headless.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "port/backend/journal.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"
#include "port/shell/shell_execute_spawn.h"
#include "port/win32.h"

namespace {

// Marks item lists made here, so a foreign pointer is refused rather than misread.
constexpr uint32_t kMagic = 0x4C504944;  // "LPID"

struct FolderItem {
  USHORT cb;  // the SHITEMID header: size of this item
  USHORT pad;
  uint32_t magic;
  wchar_t path[MAX_PATH];
  USHORT terminator;  // the empty item that ends the list
};

std::wstring AskUser(const BROWSEINFOW& bi) {
  if (port::shell::IsHeadless()) {
    const char* answer = std::getenv("LATTICE_FOLDER_BROWSER_ANSWER");
    if (answer == nullptr || *answer == '\0') return std::wstring();
    const std::wstring text = port::FromUtf8(answer);
    return text[0] == L'/' ? port::PathMap::ToWindows(answer) : text;
  }
  std::vector<std::string> argv = {"zenity", "--file-selection", "--directory"};
  if (bi.lpszTitle != nullptr && *bi.lpszTitle != L'\0')
    argv.push_back("--title=" + port::ToUtf8(bi.lpszTitle));
  std::string output;
  if (!port::shell::RunForOutput(argv, &output)) return std::wstring();
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return std::wstring();
  return port::PathMap::ToWindows(output);
}

}  // namespace

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb != 0 ? cb : 1); }

void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  if (lpbi == nullptr) return nullptr;
  // NOTE: the call blocks without pumping messages, so the owner is not repainted meanwhile.
  const std::wstring chosen = AskUser(*lpbi);
  port::backend::WriteJournal("FolderBrowser",
                              {lpbi->lpszTitle != nullptr ? lpbi->lpszTitle : L"", chosen});
  if (chosen.empty() || chosen.size() >= MAX_PATH) return nullptr;

  auto* item = static_cast<FolderItem*>(CoTaskMemAlloc(sizeof(FolderItem)));
  if (item == nullptr) return nullptr;
  std::memset(item, 0, sizeof(*item));
  item->cb = static_cast<USHORT>(offsetof(FolderItem, terminator));
  item->magic = kMagic;
  std::wmemcpy(item->path, chosen.c_str(), chosen.size() + 1);
  if (lpbi->pszDisplayName != nullptr) {
    const size_t slash = chosen.find_last_of(L'\\');
    std::wstring name = slash == std::wstring::npos || slash + 1 == chosen.size()
                            ? chosen
                            : chosen.substr(slash + 1);
    std::wmemcpy(lpbi->pszDisplayName, name.c_str(), name.size() + 1);
  }
  return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  if (pidl == nullptr || pszPath == nullptr) return FALSE;
  const auto* item = reinterpret_cast<const FolderItem*>(pidl);
  if (item->cb != offsetof(FolderItem, terminator) || item->magic != kMagic) {
    pszPath[0] = L'\0';
    return FALSE;
  }
  std::wmemcpy(pszPath, item->path, std::wcslen(item->path) + 1);
  return TRUE;
}
