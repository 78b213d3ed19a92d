#include "app/service_hosts.h"

#include <cstdlib>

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

}  // namespace

ServiceHosts::ServiceHosts()
    : m_addressHost(FromEnv("VEXLA_ADDRESS_HOST", kAddressHost)),
      m_downloadHost(FromEnv("VEXLA_DOWNLOAD_HOST", kDownloadHost)),
      m_webHost(FromEnv("VEXLA_WEB_HOST", kWebHost)),
      m_ipHost(FromEnv("VEXLA_IP_HOST", kIpHost)),
      m_caFile(FromEnv("VEXLA_CA_FILE", "")) {}

const ServiceHosts& ServiceHosts::Get() {
  // NOTE: deliberately never freed (see the header); a static object would be destroyed at exit.
  static const ServiceHosts* const hosts = new ServiceHosts;
  return *hosts;
}
