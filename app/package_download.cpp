#define CURL_DISABLE_DEPRECATION  // the double-based progress callback is the one used here
#include "app/package_download.h"

#include "app/product.h"
#include "app/text_conversion.h"
#include "app/view_link.h"
#include "port/win32.h"

int DownloadPercent(double total, double now) {
  if (!(total > 0)) return -1;
  return static_cast<int>(now / (total / 90.0));
}

int DownloadProgress(void* clientp, double dltotal, double dlnow, double, double) {
  auto* link = static_cast<ViewLink*>(clientp);
  if (!link) return 0;
  if (link->IsCut()) return 1;
  const int percent = DownloadPercent(dltotal, dlnow);
  if (percent >= 0) link->ShowProgress(percent);
  return 0;
}

bool PackageDownload::Open(const wchar_t* url, const wchar_t* packagePath, const JobLimits& limits) {
  char address[kAddressChars];
  WideToUtf8(url, address, sizeof address);
  auto request = std::make_unique<HttpRequest>("GET", address);
  std::unique_ptr<FILE, FileClose> file(_wfopen(packagePath, L"wb"));
  if (!request->Valid() || !file) return false;

  CURL* handle = request->Handle();
  // The library's default writer appends each block to the file.
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, file.get());
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.downloadConnectSeconds);
  curl_easy_setopt(handle, CURLOPT_PROGRESSFUNCTION, DownloadProgress);
  // A body that stops flowing is given up instead of holding the attempt forever.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.downloadLowSpeedBytes);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.downloadLowSpeedSeconds);
  // Larger reads mean fewer TLS records handled per call and fewer writes to the file.
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 128L * 1024);
  m_request = std::move(request);
  m_file = std::move(file);
  return true;
}

CURLcode PackageDownload::Perform(ViewLink& link) {
  if (!m_request || !m_file) return CURLE_FAILED_INIT;
  curl_easy_setopt(m_request->Handle(), CURLOPT_PROGRESSDATA, &link);
  CURLcode result = m_request->Perform();
  m_request.reset();
  // The last blocks may still sit in the stream's buffer, so a full disk can first show at close:
  // a package that was not written whole is a failed transfer, never one to run.
  if (std::fclose(m_file.release()) != 0 && result == CURLE_OK) result = CURLE_WRITE_ERROR;
  return result;
}
