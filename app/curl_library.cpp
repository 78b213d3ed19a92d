#include "app/curl_library.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// The library counts its set-ups and releases, but older builds do not do so thread-safely.
// NOTE: never freed, so a holder released during the process's end still finds it.
std::mutex& GlobalStateMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

}  // namespace

std::shared_ptr<CurlLibrary> CurlLibrary::Acquire() { return std::shared_ptr<CurlLibrary>(new CurlLibrary); }

CurlLibrary::CurlLibrary() {
  std::lock_guard<std::mutex> lock(GlobalStateMutex());
  // The result is not examined: without the global state each transfer sets it up itself.
  curl_global_init(CURL_GLOBAL_ALL);
}

CurlLibrary::~CurlLibrary() {
  std::lock_guard<std::mutex> lock(GlobalStateMutex());
  curl_global_cleanup();
}
