// What one package download did, request by request, and how its hash check ended: the attempt
// decides on it, and it is what the install log will write about the download.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <vector>

enum class HashCheck {
  NotReached,   // no whole reply to check: the transfer failed or never ran
  NotExpected,  // the address service announced no hash
  Malformed,    // the service's value was not 64 hexadecimal digits: treated as absent
  Matched,
  Mismatched,   // the package must not run
};

// One request of a download: where it asked to start (0 for the whole package), the status of
// its reply (0 when none came), the body bytes received and the transfer's result.
struct DownloadRequest {
  int64_t from = 0;
  long status = 0;
  int64_t bytes = 0;
  CURLcode result = CURLE_OK;
};

struct DownloadReport {
  // The last request's result; CURLE_FAILED_INIT when nothing was transferred.
  CURLcode result = CURLE_FAILED_INIT;
  long status = 0;        // of the last reply
  int64_t bytes = 0;      // in the package file at the end
  int restarts = 0;       // replies that started the file over from its first byte
  std::vector<DownloadRequest> requests;
  HashCheck hash = HashCheck::NotReached;

  // The transfer completed and nothing says the file is not the package.
  bool Succeeded() const { return result == CURLE_OK && hash != HashCheck::Mismatched; }
};
