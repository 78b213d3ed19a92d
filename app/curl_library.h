// The transfer library's global state as a shared resource: set up when the first holder is
// made, released when the last one goes. The install job and each of its threads hold one, so a
// request still running when the job is destroyed keeps the library alive.
#pragma once

#include <memory>

class CurlLibrary {
 public:
  static std::shared_ptr<CurlLibrary> Acquire();
  ~CurlLibrary();

  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

 private:
  CurlLibrary();
};
