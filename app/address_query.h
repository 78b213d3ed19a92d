// The download-address query of one install job, run on a thread of its own so that the window
// is created and painted without waiting for the network. Only what needs the addresses waits:
// an attempt's worker before its download, and a reader of the addresses.
//
// Shared (std::shared_ptr) by the job, its attempts and the query's thread; whichever is last
// frees it, so a query that outlasts its job writes into memory that is still alive.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "app/job_limits.h"
#include "app/package_hash.h"
#include "app/product.h"

class CurlLibrary;
class ThreadGroup;

class AddressQuery {
 public:
  explicit AddressQuery(const JobLimits& limits);

  AddressQuery(const AddressQuery&) = delete;
  AddressQuery& operator=(const AddressQuery&) = delete;

  // Starts the query on a thread of threads, which holds this query, curl and done until it
  // ends; done is called on that thread once the addresses are final. Without a thread the query
  // runs here, before Start returns.
  static void Start(const std::shared_ptr<AddressQuery>& query, ThreadGroup& threads,
                    std::shared_ptr<CurlLibrary> curl, std::function<void()> done);

  // Waits for the addresses: true once they are final, false when the query was abandoned
  // first. Bounded by the query's own time limits.
  bool Wait();
  bool IsDone() const;

  // The job goes: a query still running is cut short (its result is not wanted) and every
  // waiter is released.
  void Abandon();

  // The addresses, written once before the query counts as done and never again; empty until
  // then. Read them after Wait returned true.
  const wchar_t* OnlineUrl() const { return m_szOnlineUrl; }
  const wchar_t* OfflineUrl() const { return m_szOfflineUrl; }
  // The package's expected hash as the service announced it (absent with the fallbacks); written
  // and read under the same rule as the addresses.
  const PackageHash& Hash() const { return m_hash; }
  // True when the service's addresses are used, false for the fallbacks.
  bool FromService() const;

 private:
  void Run();

  const JobLimits m_limits;
  wchar_t m_szOnlineUrl[kAddressChars] = {};
  wchar_t m_szOfflineUrl[kAddressChars] = {};
  PackageHash m_hash;
  std::atomic<bool> m_abandoned{false};

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_bDone = false;
  bool m_bFromService = false;
};
