// The transfer library's global state as a shared resource. The install job and each of its
// threads hold one, so a request still running when the job is destroyed keeps the library alive.
// The state is set up by the first transfer that needs it, on that transfer's thread: setting it
// up starts the TLS library, milliseconds of work and megabytes of memory that the window's first
// frame has no need to wait for. It is released when the last holder goes.
#pragma once

#include <memory>

class CurlLibrary {
 public:
  static std::shared_ptr<CurlLibrary> Acquire();
  ~CurlLibrary();

  // Sets the global state up unless it is; called before every handle is made.
  static void Prepare();

  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

 private:
  CurlLibrary();
};
