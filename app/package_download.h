// The package download of an install attempt: the online package transferred into the package
// file, its progress shown as a percentage from 0 to 90 (the last tenth of the bar is left for
// the installer run), stopped when the attempt's view link is cut.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "app/http_request.h"
#include "app/job_limits.h"

class ViewLink;

// libcurl progress callback; clientp is the attempt's ViewLink. Shows the percentage while the
// total is known and returns non-zero, which aborts the transfer, once the link is cut.
int DownloadProgress(void* clientp, double dltotal, double dlnow, double ultotal, double ulnow);

// The percentage for a byte count, or -1 while the total is not known.
int DownloadPercent(double total, double now);

class PackageDownload {
 public:
  PackageDownload() = default;
  PackageDownload(const PackageDownload&) = delete;
  PackageDownload& operator=(const PackageDownload&) = delete;

  // Makes the transfer handle for the address and creates (or truncates: a retry overwrites the
  // earlier package) the package file. False, keeping neither, when either cannot be made.
  bool Open(const wchar_t* url, const wchar_t* packagePath, const JobLimits& limits);

  // Transfers the package into the file, reporting through link; then releases the handle and
  // closes the file. The transfer result, CURLE_FAILED_INIT when not open; CURLE_WRITE_ERROR when
  // the file could not be written whole (a short write stops the transfer, a failed close counts
  // too). link must outlive the call.
  CURLcode Perform(ViewLink& link);

 private:
  struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
  };

  std::unique_ptr<HttpRequest> m_request;
  std::unique_ptr<FILE, FileClose> m_file;
};
