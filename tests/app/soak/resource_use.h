// What a process holds at one moment, for soak tests that compare a start with an end: heap in
// use, resident memory, open descriptors and threads.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

struct ResourceUse {
  long long heapBytes = 0;  // malloc's bytes in use (arena and mmapped blocks)
  long long residentBytes = 0;
  int fds = 0;
  int threads = 0;

  static ResourceUse Now() {
    ResourceUse use;
    const struct mallinfo2 info = mallinfo2();
    use.heapBytes = static_cast<long long>(info.uordblks + info.hblkhd);
    long long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    use.residentBytes = resident * sysconf(_SC_PAGESIZE);
    use.fds = Count("/proc/self/fd") - 1;  // the listing's own descriptor
    use.threads = Count("/proc/self/task");
    return use;
  }

 private:
  static int Count(const char* folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      (void)entry;
      ++n;
    }
    return n;
  }
};

inline std::ostream& operator<<(std::ostream& out, const ResourceUse& use) {
  return out << "heap " << use.heapBytes / 1024 << " KiB, resident " << use.residentBytes / 1024 << " KiB, "
             << use.fds << " fds, " << use.threads << " threads";
}

// AddressSanitizer keeps freed blocks in quarantine and replaces malloc: memory figures mean
// nothing there (its leak checker covers leaks instead).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryFiguresMeaningful = false;
#else
inline constexpr bool kMemoryFiguresMeaningful = true;
#endif
