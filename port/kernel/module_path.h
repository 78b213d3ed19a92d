// Path and text conversions shared by the module, directory and mutex calls of this area.
#pragma once

#include <string>

namespace port::module {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// A Linux path as the program sees it ("/usr/bin/x" is "Z:\usr\bin\x"), and back.
std::wstring ToWindowsPath(const std::string& linux_path);
std::string ToLinuxPath(const std::wstring& windows_path);

// The running executable's Linux path (empty if it cannot be read).
std::string ExecutablePath();

}  // namespace port::module
