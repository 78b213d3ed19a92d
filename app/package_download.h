// The package download of an install attempt: the online package transferred into the package
// file and hashed as it is written, its progress shown as a percentage from 0 to 90 (the last
// tenth of the bar is left for the installer run), stopped when the attempt's view link is cut.
//
// A transfer cut part-way (the connection lost, the stall bound reached, a 5xx status) is resumed
// with a range request that names the first reply's ETag or Last-Modified in If-Range, up to
// JobLimits::downloadRetries times with a doubling wait between. A reply that is not the asked
// part starts the file and the hash over; a 4xx reply ends the download at once.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/download_progress.h"
#include "app/download_report.h"
#include "app/http_request.h"
#include "app/job_limits.h"
#include "app/package_hash.h"
#include "app/stream_hasher.h"

class ViewLink;

class PackageDownload {
 public:
  PackageDownload() = default;
  PackageDownload(const PackageDownload&) = delete;
  PackageDownload& operator=(const PackageDownload&) = delete;

  // Makes the transfer handle for the address and creates (or truncates: a retry overwrites the
  // earlier package) the package file. False, keeping neither, when either cannot be made.
  // expected is the hash the address service announced for the package.
  bool Open(const wchar_t* url, const wchar_t* packagePath, const JobLimits& limits,
            const PackageHash& expected = PackageHash());

  // Transfers the package into the file, reporting through link; then releases the handle and
  // closes the file (which stays, whatever its hash). Result CURLE_FAILED_INIT when not open.
  // link must outlive the call.
  DownloadReport Perform(ViewLink& link);

 private:
  struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
  };
  struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };
  // What the current request's reply has said so far.
  struct Reply {
    long status = 0;
    bool location = false;
    std::string etag;
    std::string lastModified;
    std::string contentRange;
    int64_t received = 0;  // body bytes, kept or not
  };

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  // At the end of the final reply's headers: append, start over, or throw the body away.
  bool StartBody();
  // Empties the file and the hash.
  bool StartOver();
  // One request for the package from byte from on; a range request when from is not 0.
  CURLcode Request(int64_t from);
  // A result worth another request: the package was cut off part-way or the server failed.
  bool CutShort(CURLcode result) const;

  std::unique_ptr<HttpRequest> m_request;
  std::unique_ptr<FILE, FileClose> m_file;
  std::unique_ptr<curl_slist, ListCleanup> m_headers;
  std::wstring m_path;
  JobLimits m_limits;
  PackageHash m_expected;
  // Sees every byte of the file exactly once, in order, when a hash was announced.
  StreamHasher m_hash;
  ProgressMeter* m_meter = nullptr;  // the running Perform's

  int64_t m_held = 0;          // bytes in the file
  std::string m_validator;     // If-Range value from the last whole reply
  int m_restarts = 0;
  Reply m_reply;
  int64_t m_from = 0;          // the current request's start
  bool m_lastTry = false;      // a 5xx body is then kept, as any other final reply's
  bool m_discard = false;      // the current reply's body is not the package
  bool m_wrongPart = false;    // a 206 for another range than asked
};
