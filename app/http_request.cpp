#include "app/http_request.h"

#include <cstring>

#include "app/curl_library.h"
#include "app/install_log.h"
#include "app/system_proxy.h"
#include "app/tls_trust.h"

namespace {

CURL* NewHandle() {
  CurlLibrary::Prepare();
  return curl_easy_init();
}

// More hops than any of the vendor's hosts needs; a loop ends here at once. (This libcurl follows
// without end by default, and the package download has no overall time limit to stop it.)
constexpr long kMaxRedirects = 10;

int StopRequested(void* clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(clientp)->load() ? 1 : 0;
}

}  // namespace

size_t AppendToBuffer(char* data, size_t size, size_t count, void* userdata) {
  auto* reply = static_cast<std::string*>(userdata);
  const size_t n = size * count;
  if (reply->size() + n > kReplyLimit) return 0;
  reply->append(data, n);
  return n;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t length = strlen(prefix);
  if (text.size() < length) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < length; ++i) {
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

HttpRequest::HttpRequest(const char* method, const std::string& url)
    : m_method(method), m_url(url), m_handle(NewHandle()) {
  CURL* handle = m_handle.get();
  if (!handle) return;
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A request begun over TLS never goes on in the clear: a redirect to http fails it. (An
  // address without a scheme is https, the default below.)
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, StartsWithNoCase(url, "http://") ? "http,https" : "https");
  curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "https");
  // Requests run on worker threads; a time-out must not be delivered as a signal.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  TlsTrust::Apply(handle);
  // NOTE: no proxy option is set otherwise, so libcurl follows https_proxy, http_proxy and
  // no_proxy by itself (read at each transfer). Only Windows has settings of its own to hand on.
  SystemProxy::Apply(handle, url);
}

HttpRequest::~HttpRequest() {
  // The handle refers to the header list, so it goes first.
  m_handle.reset();
  m_headers.reset();
}

void HttpRequest::LimitDuration(const JobLimits& limits) {
  if (!m_handle) return;
  curl_easy_setopt(m_handle.get(), CURLOPT_CONNECTTIMEOUT, limits.requestConnectSeconds);
  curl_easy_setopt(m_handle.get(), CURLOPT_TIMEOUT, limits.requestTotalSeconds);
}

void HttpRequest::AddHeader(const char* line) {
  if (!m_handle) return;
  curl_slist* list = curl_slist_append(m_headers.get(), line);
  if (!list) return;  // the old list is still whole and still set
  m_headers.release();
  m_headers.reset(list);
  curl_easy_setopt(m_handle.get(), CURLOPT_HTTPHEADER, list);
}

void HttpRequest::CollectReply(std::string& reply) {
  if (!m_handle) return;
  curl_easy_setopt(m_handle.get(), CURLOPT_WRITEFUNCTION, AppendToBuffer);
  curl_easy_setopt(m_handle.get(), CURLOPT_WRITEDATA, &reply);
}

void HttpRequest::StopWhen(const std::atomic<bool>* stop) {
  if (!m_handle || !stop) return;
  curl_easy_setopt(m_handle.get(), CURLOPT_XFERINFOFUNCTION, StopRequested);
  curl_easy_setopt(m_handle.get(), CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
  curl_easy_setopt(m_handle.get(), CURLOPT_NOPROGRESS, 0L);
}

CURLcode HttpRequest::Perform() {
  if (!m_handle) {
    LogLine("%s %s: no transfer handle", m_method.c_str(), m_url.c_str());
    return CURLE_FAILED_INIT;
  }
  const CURLcode result = curl_easy_perform(m_handle.get());
  long status = 0;
  curl_off_t received = 0, micros = 0;
  curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(m_handle.get(), CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(m_handle.get(), CURLINFO_TOTAL_TIME_T, &micros);
  LogLine("%s %s: %s, HTTP %ld, %lld bytes received in %lld ms", m_method.c_str(), m_url.c_str(),
          result == CURLE_OK ? "done" : curl_easy_strerror(result), status, static_cast<long long>(received),
          static_cast<long long>(micros / 1000));
  return result;
}

CURLcode FetchReply(const std::string& url, const JobLimits& limits, std::string& reply,
                    const std::atomic<bool>* stop) {
  HttpRequest request("GET", url);
  if (!request.Valid()) return CURLE_FAILED_INIT;
  request.LimitDuration(limits);
  curl_easy_setopt(request.Handle(), CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(request.Handle(), CURLOPT_POSTFIELDS, "");
  request.CollectReply(reply);
  request.StopWhen(stop);
  return request.Perform();
}
