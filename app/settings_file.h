// The settings file "Configures.ini" the installer leaves for the product, in the folder
// ":\mervox\Vexla for iOS" of the system drive.
#pragma once

#include <string>

// The file's path; its folder is created on the way (a failure shows when the file is written).
std::wstring SettingsFilePath();

// Writes one entry. False when the folder or the file could not be written; the installer goes
// on regardless, since the product starts without it.
bool WriteSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value);
