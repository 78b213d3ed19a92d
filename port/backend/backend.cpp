/*
 * Keeps the process-wide backend. Current creates it on first use under the mutex and publishes
 * its pointer through an atomic, so later calls skip the lock. Install swaps in another and keeps
 * each replaced one alive.
 */
#include "port/backend/backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "port/backend/headless/headless_backend.h"

namespace port::backend {

namespace {

std::mutex g_mu;
std::unique_ptr<Backend> g_backend;
std::atomic<Backend*> g_current{nullptr};

std::unique_ptr<Backend> Choose() {
  const char* want = std::getenv("LATTICE_BACKEND");
  const char* display = std::getenv("DISPLAY");
  // A set LATTICE_BACKEND decides alone, and any value but "x11" gives headless. Unset, a
  // non-empty DISPLAY picks x11.
  bool x11 = want ? std::strcmp(want, "x11") == 0 : (display && *display);
#ifdef LATTICE_HAVE_X11
  if (x11) {
    if (auto b = CreateX11Backend()) return b;
  }
#else
  (void)x11;
#endif
  return CreateHeadlessBackend();
}

}  // namespace

Backend& Current() {
  // The acquire load pairs with the release stores, so a backend seen here is fully built.
  Backend* b = g_current.load(std::memory_order_acquire);
  if (b) return *b;
  std::lock_guard lock(g_mu);
  // Checked again under the lock, so two first callers create only one backend.
  if (!g_backend) {
    g_backend = Choose();
    g_current.store(g_backend.get(), std::memory_order_release);
  }
  return *g_backend;
}

void Install(std::unique_ptr<Backend> backend) {
  std::lock_guard lock(g_mu);
  // NOTE: the previous backend is kept alive; a thread may still be inside one of its calls.
  static std::vector<std::unique_ptr<Backend>> retired;
  if (g_backend) retired.push_back(std::move(g_backend));
  g_backend = std::move(backend);
  g_current.store(g_backend.get(), std::memory_order_release);
}

}  // namespace port::backend
