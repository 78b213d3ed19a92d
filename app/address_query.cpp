/*
 * Runs one address query and signals when it ends. Start hands Run to a thread of the group, or
 * calls it in place when none starts. Run fills the addresses and the hash, using m_abandoned as
 * the request's stop flag. It then sets m_bDone under the mutex and wakes every waiter. Wait
 * sleeps until m_bDone or the abandoned flag is set; Abandon sets that flag.
 */
#include "app/address_query.h"

#include <chrono>

#include "app/curl_library.h"
#include "app/download_address.h"
#include "app/install_log.h"
#include "app/text_conversion.h"
#include "app/thread_group.h"

AddressQuery::AddressQuery(const JobLimits& limits) : m_limits(limits) {}

void AddressQuery::Start(const std::shared_ptr<AddressQuery>& query, ThreadGroup& threads,
                         std::shared_ptr<CurlLibrary> curl, std::function<void()> done) {
  auto run = [query, curl, done = std::move(done)] {
    query->Run();
    if (done) done();
  };
  // When the group starts no thread, run executes here, so done has already been called by the
  // time Start returns.
  if (!threads.Start(run)) run();
}

void AddressQuery::Run() {
  const auto start = std::chrono::steady_clock::now();
  const bool fromService = QueryDownloadAddresses(m_szOnlineUrl, m_szOfflineUrl, m_limits, &m_hash, &m_abandoned);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // An abandoned query logs only its time, while the buffers hold the fallback addresses written
  // after the cut-short request.
  if (m_abandoned.load()) {
    LogLine("address query given up after %lld ms: the installer is closing", static_cast<long long>(took));
  } else {
    LogLine("addresses from the %s after %lld ms: online %s, offline %s",
            fromService ? "address service" : "fallback", static_cast<long long>(took),
            WideToUtf8(m_szOnlineUrl).c_str(), WideToUtf8(m_szOfflineUrl).c_str());
    if (m_hash.GetState() == PackageHash::State::Malformed) {
      LogLine("the address service's package hash is malformed: the package is not checked");
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDone = true;
    m_bFromService = fromService;
  }
  m_changed.notify_all();
}

bool AddressQuery::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [&] { return m_bDone || m_abandoned.load(); });
  // A query that finished before Abandon still returns true, because m_bDone is tested here rather
  // than the abandoned flag.
  return m_bDone;
}

bool AddressQuery::IsDone() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bDone;
}

void AddressQuery::Abandon() {
  {
    // Under the lock, so a waiter between its test and its sleep cannot miss the change.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abandoned.store(true);
  }
  m_changed.notify_all();
}

bool AddressQuery::FromService() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bFromService;
}
