#include "app/http_request.h"

#include "app/tls_trust.h"

size_t AppendToBuffer(char* data, size_t size, size_t count, void* userdata) {
  auto* reply = static_cast<std::string*>(userdata);
  const size_t n = size * count;
  if (reply->size() + n > kReplyLimit) return 0;
  reply->append(data, n);
  return n;
}

HttpRequest::HttpRequest(const char* method, const std::string& url) : m_handle(curl_easy_init()) {
  CURL* handle = m_handle.get();
  if (!handle) return;
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "https");
  // Requests run on worker threads; a time-out must not be delivered as a signal.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  TlsTrust::Apply(handle);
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

CURLcode HttpRequest::Perform() { return m_handle ? curl_easy_perform(m_handle.get()) : CURLE_FAILED_INIT; }

CURLcode FetchReply(const std::string& url, const JobLimits& limits, std::string& reply) {
  HttpRequest request("GET", url);
  if (!request.Valid()) return CURLE_FAILED_INIT;
  request.LimitDuration(limits);
  curl_easy_setopt(request.Handle(), CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(request.Handle(), CURLOPT_POSTFIELDS, "");
  request.CollectReply(reply);
  return request.Perform();
}
