#include "app/service_hosts.h"

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace {

// The vendor's production hosts.
constexpr const char* kAddressHost = "api.mervox.com";
constexpr const char* kDownloadHost = "download.mervox.com";
constexpr const char* kWebHost = "www.mervox.com";
constexpr const char* kIpHost = "whois.pconline.com.cn";

std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : std::string(fallback);
}

std::mutex g_limitsMutex;
bool g_limitsLoaded = false;
NetworkLimits g_limits;

}  // namespace

ServiceHosts::ServiceHosts()
    : m_addressHost(FromEnv("VEXLA_ADDRESS_HOST", kAddressHost)),
      m_downloadHost(FromEnv("VEXLA_DOWNLOAD_HOST", kDownloadHost)),
      m_webHost(FromEnv("VEXLA_WEB_HOST", kWebHost)),
      m_ipHost(FromEnv("VEXLA_IP_HOST", kIpHost)),
      m_caFile(FromEnv("VEXLA_CA_FILE", "")) {}

const ServiceHosts& ServiceHosts::Get() {
  static const ServiceHosts hosts;
  return hosts;
}

bool ServiceHosts::ParseLimits(const std::string& text, NetworkLimits& limits) {
  NetworkLimits out = limits;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(pos, end - pos);
    pos = end + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = item.substr(0, eq);
    long value = 0;
    const char* first = item.data() + eq + 1;
    const char* last = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < 0) return false;
    if (key == "connect") out.requestConnectSeconds = value;
    else if (key == "total") out.requestTotalSeconds = value;
    else if (key == "download-connect") out.downloadConnectSeconds = value;
    else if (key == "lowspeed") out.downloadLowSpeedSeconds = value;
    else if (key == "installer") out.installerTimeoutMs = static_cast<unsigned>(value);
    else return false;
  }
  limits = out;
  return true;
}

NetworkLimits ServiceHosts::Limits() {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  if (!g_limitsLoaded) {
    g_limitsLoaded = true;
    if (const char* text = std::getenv("VEXLA_TEST_LIMITS")) ParseLimits(text, g_limits);
  }
  return g_limits;
}

void ServiceHosts::SetLimitsForTesting(const NetworkLimits& limits) {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  g_limitsLoaded = true;
  g_limits = limits;
}
