// The package download, step 3 of an install attempt.
#define CURL_DISABLE_DEPRECATION  // the double-based progress callback is the one used here
#include "app/package_download.h"

#include "app/download_address.h"
#include "app/install_job.h"
#include "app/service_hosts.h"
#include "app/tls_trust.h"

int DownloadPercent(double total, double now) {
  if (!(total > 0)) return -1;
  return static_cast<int>(now / (total / 90.0));
}

int DownloadProgress(void*, double dltotal, double dlnow, double, double) {
  const int percent = DownloadPercent(dltotal, dlnow);
  if (percent >= 0 && g_pInstallJob && g_pInstallJob->View()) g_pInstallJob->View()->ShowProgress(percent);
  return 0;
}

int InstallJob::DownloadPackage(const wchar_t* packagePath) {
  const NetworkLimits limits = ServiceHosts::Limits();
  m_hDownload = curl_easy_init();
  char url[kAddressChars];
  WideToUtf8(m_szOnlineUrl, url, sizeof url);
  // Created or truncated: a retry overwrites the earlier package.
  m_fpPackage = _wfopen(packagePath, L"wb");
  if (!m_hDownload || !m_fpPackage) {
    if (m_fpPackage) fclose(m_fpPackage);
    m_fpPackage = nullptr;
    if (m_hDownload) curl_easy_cleanup(m_hDownload);
    m_hDownload = nullptr;
    return CURLE_FAILED_INIT;
  }

  curl_easy_setopt(m_hDownload, CURLOPT_CUSTOMREQUEST, "GET");
  curl_easy_setopt(m_hDownload, CURLOPT_URL, url);
  curl_easy_setopt(m_hDownload, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_hDownload, CURLOPT_DEFAULT_PROTOCOL, "https");
  // The library's default writer appends each block to the file.
  curl_easy_setopt(m_hDownload, CURLOPT_WRITEDATA, m_fpPackage);
  curl_easy_setopt(m_hDownload, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(m_hDownload, CURLOPT_CONNECTTIMEOUT, limits.downloadConnectSeconds);
  // Certificates are verified (the library's defaults plus the configured extra authorities).
  TlsTrust::Apply(m_hDownload);
  curl_easy_setopt(m_hDownload, CURLOPT_PROGRESSFUNCTION, DownloadProgress);
  // A body that stops flowing is given up instead of holding the attempt forever.
  curl_easy_setopt(m_hDownload, CURLOPT_LOW_SPEED_LIMIT, limits.downloadLowSpeedBytes);
  curl_easy_setopt(m_hDownload, CURLOPT_LOW_SPEED_TIME, limits.downloadLowSpeedSeconds);
  curl_easy_setopt(m_hDownload, CURLOPT_NOSIGNAL, 1L);
  // Larger reads mean fewer TLS records handled per call and fewer writes to the file.
  curl_easy_setopt(m_hDownload, CURLOPT_BUFFERSIZE, 128L * 1024);
  const CURLcode result = curl_easy_perform(m_hDownload);

  curl_easy_cleanup(m_hDownload);
  m_hDownload = nullptr;
  fclose(m_fpPackage);
  m_fpPackage = nullptr;
  return result;
}
