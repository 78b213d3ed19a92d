// The product's fixed names: what the installer is called by the vendor's services, where it
// keeps its files and registry record, and the stages its usage reports name.
#pragma once

#include <cstddef>

// The software type code the services know the product by.
inline constexpr const wchar_t* kSoftType = L"VEXLA";

// The product's folder name; the install-directory text is searched for it (case-sensitive).
inline constexpr const wchar_t* kProductFolder = L"Vexla for iOS";
// After the desktop's drive letter: the folder that receives the package.
inline constexpr const wchar_t* kPackageFolderTail = L":\\mervox";
inline constexpr const wchar_t* kPackageFileName = L"VEXLA_Online.exe";
inline constexpr const wchar_t* kOfflinePackageFileName = L"VEXLA_Offline.exe";
// After the desktop's drive letter: the install directory when the view has no field for it.
inline constexpr const wchar_t* kDefaultInstallTail = L":\\Program Files (x86)\\mervox\\Vexla for iOS\\";
// After the system drive letter: the folder of the settings file, and the file's name.
inline constexpr const wchar_t* kSettingsFolderTail = L":\\mervox\\Vexla for iOS\\";
inline constexpr const wchar_t* kSettingsFileName = L"Configures.ini";
// Below HKEY_LOCAL_MACHINE; the installer run creates it, the job only opens it.
inline constexpr const wchar_t* kRegistryKey = L"Software\\mervox\\Vexla for iOS";
inline constexpr const wchar_t* kRegistryPathValue = L"Path";

// Capacities of the installer's fixed wide buffers, in characters.
inline constexpr size_t kPathChars = 260;
inline constexpr size_t kAddressChars = 520;
inline constexpr size_t kCommandChars = 2048;

// The stage an install has reached; it selects the "operateType" of a usage report.
enum OperationCode {
  INSTALL_START = 0,
  INSTALL_USERABORT = 1,
  INSTALL_DOWNLOADFAIL = 2,
  INSTALL_DOWNLOADSUC = 3,
  INSTALL = 4,
};
