// The download-address query: where the online and the offline package are, from the vendor's
// address service, or fixed fallback addresses on the download host.
#pragma once

#include <atomic>
#include <string>

#include "app/job_limits.h"
#include "app/package_hash.h"

// Reads the two package addresses from an address-service reply. Writes both (each cut to its
// 520-character buffer) and returns true only when the reply is usable; otherwise leaves both.
// With hash given, a usable reply also sets it from the optional "sha256" member next to them.
bool ParseAddressReply(const std::string& reply, wchar_t* onlineUrl, wchar_t* offlineUrl,
                       PackageHash* hash = nullptr);

// The fixed fallback addresses on the download host.
std::wstring FallbackOnlineUrl();
std::wstring FallbackOfflineUrl();

// Asks the address service for both addresses; fills both buffers (520 characters each) with its
// answer or with the fallbacks. Returns true when the service's addresses were used. hash, when
// given, receives the package's expected hash (absent with the fallbacks). A non-null stop that
// becomes true cuts the request short (the fallbacks are then filled in).
bool QueryDownloadAddresses(wchar_t* onlineUrl, wchar_t* offlineUrl, const JobLimits& limits = JobLimits{},
                            PackageHash* hash = nullptr, const std::atomic<bool>* stop = nullptr);
