#include "app/settings_file.h"

#include "app/product.h"
#include "app/text_conversion.h"
#include "port/win32.h"

std::wstring SettingsFilePath() {
  wchar_t system[kPathChars] = {};
  GetSystemDirectoryW(system, kPathChars);
  wchar_t folder[kPathChars];
  CopyBounded(folder, kPathChars, std::wstring(system, system[0] ? 1 : 0) + kSettingsFolderTail);
  char folderUtf8[kPathChars * 4];
  WideToUtf8(folder, folderUtf8, sizeof folderUtf8);
  // NOTE: the result is not needed here: a folder that could not be made makes the write fail,
  // and WriteSetting reports that.
  MakeSureDirectoryPathExists(folderUtf8);
  wchar_t path[kPathChars];
  CopyBounded(path, kPathChars, std::wstring(folder) + kSettingsFileName);
  return path;
}

bool WriteSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  return WritePrivateProfileStringW(section, key, value, SettingsFilePath().c_str()) != FALSE;
}
