#include "app/curl_library.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// The library counts its set-ups and releases, but older builds do not do so thread-safely.
// NOTE: never freed, so a holder released during the process's end still finds it.
struct GlobalState {
  std::mutex mutex;
  int holders = 0;
  bool ready = false;  // set up and not yet released
};

GlobalState& State() {
  static GlobalState* const state = new GlobalState;
  return *state;
}

}  // namespace

std::shared_ptr<CurlLibrary> CurlLibrary::Acquire() { return std::shared_ptr<CurlLibrary>(new CurlLibrary); }

CurlLibrary::CurlLibrary() {
  GlobalState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ++state.holders;
}

CurlLibrary::~CurlLibrary() {
  GlobalState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (--state.holders == 0 && state.ready) {
    curl_global_cleanup();
    state.ready = false;
  }
}

void CurlLibrary::Prepare() {
  GlobalState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.ready) return;
  // The result is not examined: without the global state each transfer sets it up itself.
  curl_global_init(CURL_GLOBAL_ALL);
  state.ready = true;
}
