// Windows paths on the Linux file system. A prefix directory plays the machine: VEXLA_PREFIX,
// else $XDG_DATA_HOME/vexla, else ~/.local/share/vexla. It holds drive_c/ for C: and
// drive_<letter>/ for the other letters (made when first used); Z: is the Linux root. Mapping
// keeps the case it is given but prefers an existing entry that differs only in case, as a
// Windows file system would find it.
#pragma once

#include <string>
#include <string_view>

namespace port {

class PathMap {
 public:
  // The prefix directory (absolute, no trailing slash); created on first use together with
  // drive_c and the usual Windows folders.
  static std::string Prefix();

  // "C:\Users\x" -> "<prefix>/drive_c/users/x" (when "users" exists in that case), "Z:\tmp" ->
  // "/tmp". A path that starts with a separator lies on the current directory's drive; a relative
  // path stays relative with slashes. Empty for an empty path or an unusable drive.
  static std::string ToLinux(std::wstring_view windows_path);

  // "<prefix>/drive_d/a" -> "D:\a", anything outside the drives -> "Z:\...". Relative paths are
  // taken from the current directory.
  static std::wstring ToWindows(std::string_view linux_path);

  // The login name used for C:\users\<login>.
  static std::wstring UserName();

  // Forget the cached prefix (tests change VEXLA_PREFIX between cases).
  static void Reset();
};

}  // namespace port
