#define CURL_DISABLE_DEPRECATION  // the double-based progress callback is the one used here
#include "app/package_download.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "app/product.h"
#include "app/text_conversion.h"
#include "app/view_link.h"
#include "port/win32.h"

namespace {

// Opens (and truncates) the package file. The body arrives a TLS record (16 KiB) at a time; a
// large stream buffer makes one write of many.
FILE* OpenPackageFile(const wchar_t* path) {
  FILE* file = _wfopen(path, L"wb");
  if (file) setvbuf(file, nullptr, _IOFBF, 1 << 20);
  return file;
}

std::string Trim(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The value of a "Name: value" header line when the name matches (ignoring case).
bool HeaderValue(const std::string& line, const char* name, std::string& value) {
  const size_t length = strlen(name);
  if (line.size() <= length || line[length] != ':' || !StartsWithNoCase(line, name)) return false;
  value = Trim(line.substr(length + 1));
  return true;
}

// The first byte of a "bytes first-last/total" range, or -1.
int64_t RangeStart(const std::string& contentRange) {
  if (!StartsWithNoCase(contentRange, "bytes ")) return -1;
  char* end = nullptr;
  const long long first = strtoll(contentRange.c_str() + 6, &end, 10);
  return end && *end == '-' ? first : -1;
}

}  // namespace

bool PackageDownload::Open(const wchar_t* url, const wchar_t* packagePath, const JobLimits& limits,
                           const PackageHash& expected) {
  char address[kAddressChars];
  WideToUtf8(url, address, sizeof address);
  auto request = std::make_unique<HttpRequest>("GET", address);
  std::unique_ptr<FILE, FileClose> file(OpenPackageFile(packagePath));
  if (!request->Valid() || !file) return false;

  CURL* handle = request->Handle();
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
  // A proxy's answer to CONNECT is not a reply of the download host.
  curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.downloadConnectSeconds);
  curl_easy_setopt(handle, CURLOPT_PROGRESSFUNCTION, DownloadProgress);
  // A body that stops flowing is given up (and resumed) instead of holding the attempt forever.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.downloadLowSpeedBytes);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.downloadLowSpeedSeconds);
  // Larger reads mean fewer TLS records handled per call and fewer writes to the file.
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 128L * 1024);
  m_request = std::move(request);
  m_file = std::move(file);
  m_path = packagePath;
  m_limits = limits;
  m_expected = expected;
  m_hash.Reset();
  m_held = 0;
  m_validator.clear();
  m_restarts = 0;
  return true;
}

DownloadReport PackageDownload::Perform(ViewLink& link) {
  DownloadReport report;
  if (!m_request || !m_file) return report;
  ProgressMeter meter(link);
  m_meter = &meter;
  curl_easy_setopt(m_request->Handle(), CURLOPT_PROGRESSDATA, &meter);

  for (int retry = 0;; ++retry) {
    m_lastTry = retry >= m_limits.downloadRetries;
    // Without a validator a part could come from another version of the package: ask for all.
    const int64_t from = m_held > 0 && !m_validator.empty() ? m_held : 0;
    CURLcode result = Request(from);
    // A 206 for a part not asked for leaves nothing usable from this request.
    if (result == CURLE_OK && m_wrongPart) result = CURLE_RANGE_ERROR;
    report.requests.push_back({from, m_reply.status, m_reply.received, result});
    report.result = result;
    report.status = m_reply.status;
    if (link.IsCut() || m_lastTry || !CutShort(result)) break;
    if (link.WaitForCut(std::chrono::milliseconds(m_limits.RetryBackoffMs(retry)))) break;
  }
  // The last reply a 5xx whose body was not kept: the download failed.
  if (report.result == CURLE_OK && m_discard) report.result = CURLE_HTTP_RETURNED_ERROR;
  if (report.result == CURLE_OK) meter.Complete();

  m_meter = nullptr;
  m_request.reset();
  // A file that cannot be completed on disk is not the package.
  FILE* file = m_file.release();
  if ((!file || fclose(file) != 0) && report.result == CURLE_OK) report.result = CURLE_WRITE_ERROR;
  report.bytes = m_held;
  report.restarts = m_restarts;
  if (report.result == CURLE_OK) {
    const Sha256::Digest digest = m_hash.Final();
    switch (m_expected.GetState()) {
      case PackageHash::State::Valid:
        report.hash = m_expected.Matches(digest) ? HashCheck::Matched : HashCheck::Mismatched;
        break;
      case PackageHash::State::Malformed: report.hash = HashCheck::Malformed; break;
      case PackageHash::State::Absent: report.hash = HashCheck::NotExpected; break;
    }
  }
  return report;
}

CURLcode PackageDownload::Request(int64_t from) {
  CURL* handle = m_request->Handle();
  m_reply = Reply();
  m_from = from;
  m_discard = false;
  m_wrongPart = false;
  m_meter->SetBase(from);
  m_meter->SetCounting(true);
  std::string range;
  m_headers.reset();
  if (from > 0) {
    range = std::to_string(from) + "-";
    // The part is wanted only from the same version of the package; otherwise the server sends
    // all of it.
    m_headers.reset(curl_slist_append(nullptr, ("If-Range: " + m_validator).c_str()));
    if (!m_headers) return CURLE_OUT_OF_MEMORY;
  }
  curl_easy_setopt(handle, CURLOPT_RANGE, from > 0 ? range.c_str() : nullptr);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_headers.get());
  return m_request->Perform();
}

bool PackageDownload::CutShort(CURLcode result) const {
  if (m_discard || m_wrongPart) return true;
  switch (result) {
    case CURLE_PARTIAL_FILE:  // closed before the announced length
    case CURLE_RECV_ERROR:    // reset
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    case CURLE_OPERATION_TIMEDOUT:
      // The stall bound once a reply had begun; a connection never made is not retried.
      return m_reply.status != 0;
    default:
      return false;
  }
}

size_t PackageDownload::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* download = static_cast<PackageDownload*>(self);
  Reply& reply = download->m_reply;
  const size_t n = size * count;
  const std::string line(data, n);
  if (line.compare(0, 5, "HTTP/") == 0) {
    // A new reply (after a redirect or an interim 1xx): only its own headers count.
    const size_t space = line.find(' ');
    reply = Reply();
    reply.status = space == std::string::npos ? 0 : strtol(line.c_str() + space + 1, nullptr, 10);
    return n;
  }
  std::string value;
  if (HeaderValue(line, "ETag", value)) reply.etag = value;
  else if (HeaderValue(line, "Last-Modified", value)) reply.lastModified = value;
  else if (HeaderValue(line, "Content-Range", value)) reply.contentRange = value;
  else if (HeaderValue(line, "Location", value)) reply.location = !value.empty();
  else if (Trim(line).empty()) {
    const bool interim = reply.status < 200 || (reply.status >= 300 && reply.status < 400 && reply.location);
    if (!interim && !download->StartBody()) return 0;
  }
  return n;
}

bool PackageDownload::StartBody() {
  const long status = m_reply.status;
  if (status == 206) {
    if (RangeStart(m_reply.contentRange) == m_held) {
      m_meter->SetBase(m_held);
      return true;
    }
    m_discard = m_wrongPart = true;
    m_meter->SetCounting(false);
    return true;
  }
  if (status >= 500 && !m_lastTry) {
    m_discard = true;
    m_meter->SetCounting(false);
    return true;
  }
  // Any other reply is the whole of what the server has for the address: it replaces the file.
  m_meter->SetBase(0);
  if (m_held > 0 && !StartOver()) return false;
  m_validator.clear();
  if (status >= 200 && status < 300) {
    // If-Range takes a strong ETag only.
    const bool strong = !m_reply.etag.empty() && m_reply.etag.compare(0, 2, "W/") != 0;
    m_validator = strong ? m_reply.etag : m_reply.lastModified;
  }
  return true;
}

bool PackageDownload::StartOver() {
  // Reopening truncates; the transfer writes through this object, so the new stream is used at once.
  m_file.reset(OpenPackageFile(m_path.c_str()));
  m_hash.Reset();
  m_held = 0;
  ++m_restarts;
  return m_file != nullptr;
}

size_t PackageDownload::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* download = static_cast<PackageDownload*>(self);
  const size_t n = size * count;
  download->m_reply.received += static_cast<int64_t>(n);
  if (download->m_discard) return n;
  if (!download->m_file || fwrite(data, 1, n, download->m_file.get()) != n) return 0;
  // Without an announced hash there is nothing to compare with: no time is spent on one.
  if (download->m_expected.IsValid()) download->m_hash.Update(data, n);
  download->m_held += static_cast<int64_t>(n);
  return n;
}
