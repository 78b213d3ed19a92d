// One HTTP(S) request of the installer on its own transfer handle: the options every request
// shares, the short requests' time limits and a reply collector bounded in size. The address
// query, the IP lookup, the usage report and the package download are built on it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "app/job_limits.h"

// Replies collected by AppendToBuffer are limited to this many bytes.
inline constexpr size_t kReplyLimit = 1024 * 1024;

// Transfer write callback: appends size * count bytes to the std::string at userdata and returns
// that product, or 0 (which aborts the transfer) when the reply would pass kReplyLimit.
size_t AppendToBuffer(char* data, size_t size, size_t count, void* userdata);

// Whether text starts with prefix, ignoring ASCII case: URL schemes, header names, range units.
bool StartsWithNoCase(const std::string& text, const char* prefix);

class HttpRequest {
 public:
  // Sets what every request shares: the method word, the URL, redirects followed (at most ten,
  // and from an https address only to https ones), https as the default scheme, no signals and
  // the trusted authorities. Valid() is false when the library could not make a handle; Perform
  // then fails and every other call does nothing.
  HttpRequest(const char* method, const std::string& url);
  ~HttpRequest();

  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool Valid() const { return m_handle != nullptr; }
  // For the options of one kind of request; null when not valid.
  CURL* Handle() const { return m_handle.get(); }

  // The connect and total time limits of the short requests (address query, lookup, report).
  void LimitDuration(const JobLimits& limits);
  // Adds one header line; the request keeps the list until it goes.
  void AddHeader(const char* line);
  // Collects the reply body into reply (which must outlive Perform) with AppendToBuffer.
  void CollectReply(std::string& reply);
  // Aborts the transfer (CURLE_ABORTED_BY_CALLBACK) soon after *stop becomes true; stop must
  // outlive Perform. Not for a request that has its own progress callback.
  void StopWhen(const std::atomic<bool>* stop);
  // The transfer's result; CURLE_FAILED_INIT when there is no handle. Leaves one line in the
  // install log: method, address, status, bytes received and time taken (never the body).
  CURLcode Perform();

 private:
  struct HandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  const std::string m_method;
  const std::string m_url;
  std::unique_ptr<CURL, HandleCleanup> m_handle;
  std::unique_ptr<curl_slist, ListCleanup> m_headers;
};

// A GET with an empty form body and no extra headers whose bounded reply is collected into
// reply; the transfer's result, CURLE_FAILED_INIT when there was no handle. A non-null stop ends
// it early (see StopWhen).
CURLcode FetchReply(const std::string& url, const JobLimits& limits, std::string& reply,
                    const std::atomic<bool>* stop = nullptr);
