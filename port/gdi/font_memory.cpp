// Fonts added from memory. Fontconfig reads fonts from files, so the bytes go to a private file
// (mode 0600 under $XDG_RUNTIME_DIR or /tmp) that stays until the process ends: fontconfig cannot
// forget one application font, so removing a handle only forgets the handle.
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port/gdi/font_system.h"
#include "port/kernel/handle_table.h"
#include "port/win32.h"

namespace {

class MemoryFont : public port::KernelObject {};

// Unlinks the private font files at exit.
class FontFiles {
 public:
  ~FontFiles() {
    for (const std::string& path : paths_) ::unlink(path.c_str());
  }
  void Add(std::string path) {
    std::lock_guard<std::mutex> guard(lock_);
    paths_.push_back(std::move(path));
  }

 private:
  std::mutex lock_;
  std::vector<std::string> paths_;
};

FontFiles& Files() {
  static FontFiles files;
  return files;
}

// Writes the bytes to a new private file; empty on failure.
std::string WriteFontFile(const void* bytes, size_t size) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string path = std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/lattice-font-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  path = name.data();
  const auto* p = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
  if (left != 0) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

}  // namespace

HANDLE WINAPI AddFontMemResourceEx(PVOID pFileView, DWORD cjSize, PVOID /*pvReserved*/,
                                   DWORD* pNumFonts) {
  if (pFileView == nullptr || cjSize == 0 || pNumFonts == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = WriteFontFile(pFileView, cjSize);
  if (path.empty()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  int faces = 0;
  FcBlanks* blanks = nullptr;
  FcFontSet* set = FcFontSetCreate();
  if (set != nullptr) {
    faces = static_cast<int>(
        FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path.c_str()), -1, blanks, nullptr, set));
    FcFontSetDestroy(set);
  }
  if (faces <= 0 || !port::gdi::FontSystem::AddFontFile(path.c_str())) {
    ::unlink(path.c_str());
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  Files().Add(path);
  *pNumFonts = static_cast<DWORD>(faces);
  return port::HandleTable::Insert(std::make_shared<MemoryFont>());
}

BOOL WINAPI RemoveFontMemResourceEx(HANDLE h) {
  if (port::HandleTable::Get<MemoryFont>(h) == nullptr) return FALSE;
  return port::HandleTable::Remove(h) ? TRUE : FALSE;
}
