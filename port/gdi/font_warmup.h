// The system's font configuration loaded on a thread of its own while the program starts, as
// Windows has its fonts ready before a program runs. Parsing the configuration and mapping the
// font caches is the largest single piece of a window's first frame; the program's thread
// meanwhile reads its skin and makes its window, and its first text measurement waits only for
// what is left of the load.
#pragma once

#include <thread>

namespace port::gdi {

class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();  // waits for the load (it is bounded by the configuration's size)

  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  std::thread m_thread;
};

}  // namespace port::gdi
