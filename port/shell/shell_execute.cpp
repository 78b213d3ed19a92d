// ShellExecuteW: URLs and documents go to the desktop's opener, programs are started directly.
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "port/backend/journal.h"
#include "port/kernel/name_case.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"
#include "port/shell/shell_execute_spawn.h"
#include "port/win32.h"

namespace {

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

constexpr INT_PTR kSuccess = 42;  // any value above 32

bool IsUrl(const std::wstring& file) {
  const size_t colon = file.find(L':');
  // "C:\..." has a one-letter scheme: a drive, not a URL.
  if (colon == std::wstring::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const wchar_t c = file[i];
    if (!(std::iswalnum(static_cast<wint_t>(c)) || c == L'+' || c == L'-' || c == L'.'))
      return false;
  }
  return true;
}

// A web address without its scheme, "host/path" ("dl.example.com/down/x.exe"): a dotted host
// name (with an optional port) before the first slash, no backslashes. Browsers open these as
// https addresses.
bool IsSchemelessAddress(const std::wstring& file) {
  const size_t slash = file.find(L'/');
  if (slash == std::wstring::npos || slash == 0 || file.find(L'\\') != std::wstring::npos) {
    return false;
  }
  const std::wstring host = file.substr(0, slash);
  const size_t colon = host.find(L':');
  const std::wstring name = host.substr(0, colon);
  if (name.find(L'.') == std::wstring::npos || name.front() == L'.' || name.back() == L'.') {
    return false;
  }
  for (wchar_t c : name) {
    if (!(std::iswalnum(static_cast<wint_t>(c)) || c == L'-' || c == L'.')) return false;
  }
  if (colon == std::wstring::npos) return true;
  const std::wstring port = host.substr(colon + 1);
  return !port.empty() && std::all_of(port.begin(), port.end(),
                                      [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool ExistsLocally(const std::wstring& file) {
  const std::string path = port::PathMap::ToLinux(file);
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The web address `file` names, if it names one: a URL as it is, "host/path" as https unless a
// local file of that (relative) name exists, which Windows would open first.
bool WebAddress(const std::wstring& file, std::wstring* url) {
  // First: "host:port/path" would otherwise read as a URL whose scheme is the host name.
  if (IsSchemelessAddress(file) && !ExistsLocally(file)) {
    *url = L"https://" + file;
    return true;
  }
  if (IsUrl(file)) {
    *url = file;
    return true;
  }
  return false;
}

bool LooksLikeProgram(const std::wstring& file) {
  const std::wstring lower = port::FoldCase(file);
  for (const wchar_t* ext : {L".exe", L".com", L".bat"}) {
    const size_t n = std::wcslen(ext);
    if (lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

INT_PTR ErrorToShellResult(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
      return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED:
      return SE_ERR_ACCESSDENIED;
    case ERROR_BAD_EXE_FORMAT:
      return ERROR_BAD_FORMAT;
    default:
      return SE_ERR_NOASSOC;
  }
}

// Starts the program itself, as CreateProcessW maps it.
INT_PTR StartProgram(const std::wstring& file, LPCWSTR parameters, LPCWSTR directory,
                     INT show) {
  std::wstring command = L"\"" + file + L"\"";
  if (parameters != nullptr && *parameters != L'\0') command += L" " + std::wstring(parameters);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION pi = {};
  const LPCWSTR dir = directory != nullptr && *directory != L'\0' ? directory : nullptr;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir, &si,
                      &pi))
    return ErrorToShellResult(GetLastError());
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return kSuccess;
}

// Hands a web address or an existing document/folder to xdg-open.
INT_PTR OpenWithDesktop(const std::wstring& file) {
  std::string target;
  if (std::wstring url; WebAddress(file, &url)) {
    target = port::ToUtf8(url);
  } else {
    target = port::PathMap::ToLinux(file);
    struct stat st {};
    if (target.empty() || ::stat(target.c_str(), &st) != 0) return SE_ERR_FNF;
  }
  if (port::shell::IsHeadless()) return kSuccess;  // journaled only
  return port::shell::SpawnDetached({"xdg-open", target}) ? kSuccess : SE_ERR_NOASSOC;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteW(HWND /*hwnd*/, LPCWSTR lpOperation, LPCWSTR lpFile,
                               LPCWSTR lpParameters, LPCWSTR lpDirectory, INT nShowCmd) {
  const std::wstring verb = lpOperation != nullptr ? port::FoldCase(lpOperation) : L"open";
  std::wstring file = lpFile != nullptr ? lpFile : L"";
  port::backend::WriteJournal("ShellExecute",
                              {verb, file, lpParameters != nullptr ? lpParameters : L"",
                               std::to_wstring(nShowCmd),
                               lpDirectory != nullptr ? lpDirectory : L""});
  if (file.empty()) return Result(SE_ERR_FNF);
  // A file name in double quotes names the same file (the installer quotes the product's path).
  if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"') {
    file = file.substr(1, file.size() - 2);
    if (file.empty()) return Result(SE_ERR_FNF);
  }
  if (verb == L"runas") return Result(StartProgram(file, lpParameters, lpDirectory, nShowCmd));
  if (verb != L"open") return Result(SE_ERR_NOASSOC);
  if (std::wstring url; !WebAddress(file, &url) && LooksLikeProgram(file))
    return Result(StartProgram(file, lpParameters, lpDirectory, nShowCmd));
  return Result(OpenWithDesktop(file));
}
