/*
 * Maps between Windows paths and Linux paths under a prefix directory. ToLinux normalises
 * separators, picks a drive letter, splits the rest with SplitLinux, and lets Resolve walk the
 * components, swapping each one for an existing entry that differs only in case (MatchEntry).
 * ToWindows makes the Linux path absolute and checks whether it lies in a drive_<letter> folder of
 * the prefix, either as spelled or through realpath; anything else becomes Z:. Prefix reads the
 * environment on every call, and PrepareSkeleton creates the usual folders once per prefix,
 * recording it in a mutex-guarded set that Reset empties.
 */
#include "port/kernel/path_map.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <set>
#include <vector>

#include "port/kernel/name_case.h"
#include "port/kernel/utf8.h"

namespace port {
namespace {

// Splits and normalises lexically: empty and "." components are dropped and ".." removes the
// previous one, or nothing at the top. For example, "/a/./b/../c" gives ["a", "c"], and "/../x"
// gives ["x"].
std::vector<std::string> SplitLinux(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The `<=` lets the last component be handled even without a trailing slash. A trailing slash
  // only yields an empty part, which is skipped.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = slash + 1;
  }
  return parts;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the path
  // fits. Any other failure falls back to the root.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// No symlinks are followed; only "." and ".." are folded. With the current directory "/home/u",
// "x/../y" becomes "/home/u/y". A path that folds to nothing gives "/".
std::string Absolute(std::string_view path) {
  std::string joined = !path.empty() && path[0] == '/'
                           ? std::string(path)
                           : CurrentDirectory() + "/" + std::string(path);
  std::string out;
  for (const std::string& part : SplitLinux(joined)) out += "/" + part;
  return out.empty() ? "/" : out;
}

void MakeDirectories(const std::string& path) {
  std::string sofar;
  // Each level is created from the root down, so a missing parent never stops a deeper mkdir.
  for (const std::string& part : SplitLinux(path)) {
    sofar += "/" + part;
    mkdir(sofar.c_str(), 0777);  // an existing level is fine; a real failure shows up later
  }
}

// The entry of `directory` that is `name` ignoring case; `name` itself when none is.
std::string MatchEntry(const std::string& directory, const std::string& name, bool& exists) {
  // An exact lstat first avoids reading the directory in the common case. lstat also counts a
  // dangling symlink as existing.
  struct stat st;
  std::string exact = (directory == "/" ? "" : directory) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) {
    exists = true;
    return name;
  }
  exists = false;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return name;
  const std::wstring wanted = FoldCase(FromUtf8(name));
  std::string found = name;
  // The first entry in readdir order wins when several differ from `name` only in case.
  while (dirent* entry = readdir(dir)) {
    if (FoldCase(FromUtf8(entry->d_name)) == wanted) {
      found = entry->d_name;
      exists = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Appends the components to `base` (an absolute directory), matching existing entries.
std::string Resolve(const std::string& base, const std::vector<std::string>& parts) {
  // Once a level is missing, the rest of the components are appended as given. For example, with
  // base "/p/drive_c", parts ["Users", "New"], and only "users" present, the result is
  // "/p/drive_c/users/New".
  bool searching = true;
  std::string out = base;
  for (const std::string& part : parts) {
    std::string name = part;
    if (searching) {
      bool exists = false;
      name = MatchEntry(out, part, exists);
      searching = exists;  // below a missing level nothing can exist
    }
    // Keeps the root from producing "//name".
    out += (out == "/" ? "" : "/") + name;
  }
  return out;
}

struct SkeletonState {
  std::mutex lock;
  std::set<std::string> prepared;  // prefixes given their usual folders by this process
};

SkeletonState& Skeleton() {
  // Allocated and never destroyed, so it stays usable during static destruction.
  static SkeletonState* state = new SkeletonState;  // outlives detached threads
  return *state;
}

void PrepareSkeleton(const std::string& prefix) {
  SkeletonState& state = Skeleton();
  std::lock_guard<std::mutex> guard(state.lock);
  // The lock is held across the mkdirs, so a second caller for the same prefix waits until the
  // folders exist instead of seeing them half made.
  if (!state.prepared.insert(prefix).second) return;
  const std::string c = prefix + "/drive_c";
  const std::string user = c + "/users/" + ToUtf8(PathMap::UserName());
  for (const std::string& dir :
       {user + "/Desktop", user + "/Documents", user + "/AppData/Roaming", user + "/AppData/Local",
        user + "/AppData/Local/Temp",
        c + "/windows/system32", c + "/Program Files", c + "/Program Files (x86)",
        c + "/ProgramData"}) {
    MakeDirectories(dir);
  }
}

}  // namespace

std::string PathMap::Prefix() {
  std::string prefix;
  // Precedence: VEXLA_PREFIX, then XDG_DATA_HOME, then the home directory from HOME or the passwd
  // entry. An empty variable counts as unset.
  if (const char* env = std::getenv("VEXLA_PREFIX"); env && *env) {
    prefix = env;
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    prefix = std::string(data) + "/vexla";
  } else {
    const char* home = std::getenv("HOME");
    std::string home_dir = home && *home ? home : "";
    if (home_dir.empty()) {
      if (passwd* pw = getpwuid(getuid())) home_dir = pw->pw_dir;
    }
    prefix = home_dir + "/.local/share/vexla";
  }
  // Turns a relative prefix into one under the current directory and drops trailing slashes, so
  // the strings compared in ToWindows and stored in the prepared set have one spelling.
  prefix = Absolute(prefix);
  // Runs on every call; only the first call for a given prefix in this process creates anything.
  PrepareSkeleton(prefix);
  return prefix;
}

void PathMap::Reset() {
  SkeletonState& state = Skeleton();
  std::lock_guard<std::mutex> guard(state.lock);
  // Afterwards the next Prefix call for any prefix prepares its folders again.
  state.prepared.clear();
}

std::wstring PathMap::UserName() {
  // USER wins. Otherwise the passwd entry is used, and "user" is the fallback when both fail.
  if (const char* user = std::getenv("USER"); user && *user) return FromUtf8(user);
  std::vector<char> buffer(16384);
  passwd pw;
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result) {
    return FromUtf8(result->pw_name);
  }
  return L"user";
}

std::string PathMap::ToLinux(std::wstring_view windows_path) {
  std::wstring path(windows_path);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // Forward slashes are treated as backslashes first, so "//?/C:/x" also loses its "\\?\" lead.
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  if (path.empty()) return {};

  wchar_t drive = 0;
  std::wstring rest;
  // Only an ASCII letter followed by a colon is a drive. "C:foo" gives drive 'c' and rest "foo",
  // which resolves from the drive root because SplitLinux ignores the missing leading separator.
  if (path.size() >= 2 && path[1] == L':' && std::iswalpha(static_cast<wint_t>(path[0])) &&
      path[0] < 0x80) {
    drive = FoldCase(path[0]);
    rest = path.substr(2);
  } else if (path[0] == L'\\') {
    if (path.size() > 1 && path[1] == L'\\') return {};  // network paths have no place here
    // A rooted path takes the drive of the current directory. A current directory of
    // "/p/drive_d/x" gives 'd', and one outside the drives gives 'z'.
    drive = FoldCase(ToWindows(CurrentDirectory())[0]);
    rest = path;
  }

  // With no drive, the path is joined to the current directory and resolved from "/", so the
  // result is absolute.
  if (!drive) {
    // Relative to the current directory, which is a Linux directory already.
    std::string utf8 = ToUtf8(path);
    for (char& c : utf8) {
      if (c == '\\') c = '/';
    }
    return Resolve("/", SplitLinux(Absolute(utf8)));
  }
  std::string slashed = ToUtf8(rest);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const std::vector<std::string> parts = SplitLinux(slashed);
  std::string root;
  // Z: is the Linux root itself, so "Z:\tmp" resolves to "/tmp".
  if (drive == L'z') {
    root = "/";
  } else {
    // The mkdir runs on every mapping to that drive, and its failure is ignored. Only one level is
    // made, so the prefix itself must already exist, which Prefix arranges.
    root = Prefix() + "/drive_" + static_cast<char>(drive);
    mkdir(root.c_str(), 0777);  // other drives appear when first used
  }
  return Resolve(root, parts);
}

std::wstring PathMap::ToWindows(std::string_view linux_path) {
  const std::vector<std::string> parts = SplitLinux(Absolute(linux_path));
  auto join = [&](std::wstring head, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
      if (i > from) head += L'\\';
      head += FromUtf8(parts[i]);
    }
    return head;
  };
  const std::string prefix = Prefix();
  std::vector<std::string> roots{prefix};
  // realpath also catches a prefix reached through a symlink, so paths spelled through either form
  // map back to their drive.
  if (char* real = realpath(prefix.c_str(), nullptr)) {
    if (prefix != real) roots.emplace_back(real);
    std::free(real);
  }
  for (const std::string& root : roots) {
    const std::vector<std::string> root_parts = SplitLinux(root);
    // The path needs at least one component beyond the root, the drive folder.
    if (parts.size() <= root_parts.size()) continue;
    bool inside = true;
    for (size_t i = 0; i < root_parts.size() && inside; ++i) inside = parts[i] == root_parts[i];
    const std::string& drive = parts[root_parts.size()];
    if (inside && drive.size() == 7 && drive.rfind("drive_", 0) == 0 && drive[6] >= 'a' &&
        drive[6] <= 'y') {
      std::wstring head{static_cast<wchar_t>(drive[6] - 'a' + 'A'), L':', L'\\'};
      return join(head, root_parts.size() + 1);
    }
  }
  // For example, "/tmp/x" gives "Z:\tmp\x" and "/" gives "Z:\".
  return join(L"Z:\\", 0);
}

}  // namespace port
